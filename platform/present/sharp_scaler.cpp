// Area scaling of the page: an output pixel takes the colours of the page pixels under it in
// proportion to how much of it each covers, which at a whole multiple is nearest-neighbour exactly
// and above one leaves only a pixel's last fraction blended, and below one keeps every column.
#include "platform/present/sharp_scaler.h"

#include <algorithm>
#include <cstring>

#include "platform/present/vector_instructions.h"

namespace korvane {

namespace {

// The page pixel whose area holds the output pixel's centre, for nearest-neighbour scaling.
AxisMap::Pixel nearest_pixel(int output, int output_size, int source_size) {
    AxisMap::Pixel p;
    p.first = source_pixel(output, output_size, source_size);
    return p;
}

// In units of 1/source_size of an output pixel (source pixel i covers [i*output_size,
// (i+1)*output_size), output pixel x covers [x*source_size, (x+1)*source_size)), the shares are
// whole numbers; rounding their running sum keeps the 256ths adding up to 256 exactly.
AxisMap::Pixel covered_pixel(int output, int output_size, int source_size) {
    const std::int64_t n = output_size, s = source_size;
    const std::int64_t start = output * s, end = start + s;
    AxisMap::Pixel p;
    p.first = static_cast<int>(start / n);
    p.taps = 0;
    std::int64_t done = 0;
    int given = 0;
    for (std::int64_t i = p.first; i * n < end && p.taps < AxisMap::most_taps; ++i) {
        done = std::min(end, (i + 1) * n) - start;
        const int share = static_cast<int>((256 * done + s / 2) / s) - given;
        p.weight[p.taps++] = static_cast<std::uint16_t>(share);
        given += share;
    }
    while (p.taps > 1 && p.weight[p.taps - 1] == 0) --p.taps;
    return p;
}

// Four colours mixed in shares of 256ths adding up to 256.
std::uint32_t mix_taps(const std::uint32_t* colours, const std::uint16_t* weight, int taps) {
    std::uint32_t even = 0x00800080u, odd = 0x00800080u;
    for (int t = 0; t < taps; ++t) {
        even += (colours[t] & 0x00FF00FFu) * weight[t];
        odd += (colours[t] >> 8 & 0x00FF00FFu) * weight[t];
    }
    return (even >> 8 & 0x00FF00FFu) | (odd & 0xFF00FF00u);
}

#ifdef KORVANE_HAVE_SHUFFLE
// Each block of 16 output bytes is one shuffle of the 16 page bytes from its first column.
[[gnu::target("ssse3")]] void widen_blocks(const std::uint8_t* source, const int* starts,
                                           const std::array<std::uint8_t, 16>* patterns,
                                           std::size_t blocks, std::uint8_t* out) {
    for (std::size_t b = 0; b < blocks; ++b) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + starts[b]));
        const __m128i pattern =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(patterns[b].data()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * b),
                         _mm_shuffle_epi8(bytes, pattern));
    }
}

// out = mix_taps of the page pixels under each output column, eight columns at once: each tap's
// pixels taken from the sixteen page pixels from the group's first column by two 32-bit shuffles,
// and multiplied by their shares in 16-bit lanes, which hold the sum exactly as a channel's
// shares add up to 256 (at most 255 * 256 + 128). Against looking up and mixing each column on
// its own, 900x400 took 116-122 us instead of 485 (487 gathering the pixels rather than
// shuffling them, as gathers are slow on some processors; 135-147 working out each tap's
// shuffle pattern and blend from the first tap's instead of keeping them).
[[gnu::target("avx2")]] void filter_columns(const std::uint32_t* pixels,
                                            const SharpScaler::ColumnGroup* groups,
                                            std::size_t count, int taps, std::uint32_t* out) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i half = _mm256_set1_epi16(128);
    for (std::size_t g = 0; g < count; ++g) {
        const SharpScaler::ColumnGroup& group = groups[g];
        const std::uint32_t* from = pixels + group.start;
        const __m256i near = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        const __m256i far = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 8));
        __m256i low = half, high = half;
        for (int t = 0; t < taps; ++t) {
            const __m256i column =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group.column[t].data()));
            const __m256i under =
                _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(near, column),
                                   _mm256_permutevar8x32_epi32(far, column), column);
            const auto* share = reinterpret_cast<const __m256i*>(group.share[t].data());
            low = _mm256_add_epi16(low, _mm256_mullo_epi16(_mm256_unpacklo_epi8(under, zero),
                                                           _mm256_loadu_si256(share)));
            high = _mm256_add_epi16(high, _mm256_mullo_epi16(_mm256_unpackhi_epi8(under, zero),
                                                             _mm256_loadu_si256(share + 1)));
        }
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + 8 * g),
            _mm256_packus_epi16(_mm256_srli_epi16(low, 8), _mm256_srli_epi16(high, 8)));
    }
}

// Each block of eight output pixels is one 32-bit shuffle of the eight page pixels from its
// first, or of the eight edges from there where the pattern's top bit is set. The pattern is
// bytes, a quarter the size of 32-bit entries, widened with their sign: the shuffle reads each
// entry's low three bits, the blend the top bit of each of its bytes.
[[gnu::target("avx2")]] void spread_blocks(const std::uint32_t* source, const std::uint32_t* edges,
                                           const int* starts,
                                           const std::array<std::uint8_t, 8>* patterns,
                                           std::size_t blocks, std::uint32_t* out) {
    for (std::size_t b = 0; b < blocks; ++b) {
        const __m256i pattern = _mm256_cvtepi8_epi32(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(patterns[b].data())));
        __m256i pixels = _mm256_permutevar8x32_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + starts[b])), pattern);
        if (edges != nullptr) {
            const __m256i mixed = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(edges + starts[b])), pattern);
            pixels = _mm256_blendv_epi8(pixels, mixed, pattern);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * b), pixels);
    }
}

// edges[i] = mix(pixels[i], pixels[i + 1], share i) for the page's width, eight at once in the
// one-multiply form of mix_rows (see row_mixing.cpp), each edge's share in its own lanes.
[[gnu::target("avx2")]] void mix_edges(const std::uint32_t* pixels,
                                       const std::array<std::int16_t, 32>* shares,
                                       std::uint32_t* edges) {
    for (int x = 0; x < page_width; x += 8) {
        const __m256i pa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + x));
        const __m256i pb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + x + 1));
        const auto* share = reinterpret_cast<const __m256i*>(shares[x / 8].data());
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(edges + x),
            mix_eight(pa, pb, _mm256_loadu_si256(share), _mm256_loadu_si256(share + 1)));
    }
}

// Twice across: eight page pixels become sixteen output pixels, each doubled. With `weight`
// below 256 the pixels are first mixed with `b`'s in the one-multiply form of mix_rows (see
// row_mixing.cpp), and mixing before doubling gives what doubling first would. Mixing as it
// stores lets the mix run while the stores wait: a 1280x960 picture took 92 us instead of 134
// mixed into a row and then spread, and 167 widened to 1280 columns before mixing.
[[gnu::target("avx2")]] void double_row(const std::uint32_t* a, const std::uint32_t* b,
                                        std::uint32_t weight, std::uint32_t* out) {
    const __m256i share = _mm256_set1_epi16(static_cast<short>(weight * 128));
    const __m256i low_half = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i high_half = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
    for (int x = 0; x < page_width; x += 8) {
        __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
        if (weight < 256) {
            const __m256i pb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
            pixels = mix_eight(pixels, pb, share, share);
        }
        auto* to = reinterpret_cast<__m256i*>(out + 2 * x);
        _mm256_storeu_si256(to, _mm256_permutevar8x32_epi32(pixels, low_half));
        _mm256_storeu_si256(to + 1, _mm256_permutevar8x32_epi32(pixels, high_half));
    }
}
#endif

}  // namespace

AxisMap::AxisMap(int output_size, int source_size, bool blend) {
    pixels_.resize(output_size);
    first_showing_.assign(source_size + 1, output_size);
    for (int x = 0; x < output_size; ++x) {
        pixels_[x] = blend ? covered_pixel(x, output_size, source_size)
                           : nearest_pixel(x, output_size, source_size);
        plain_ = plain_ && pixels_[x].taps == 1;
    }
    // Walking back, each page pixel's first output pixel; one no output pixel shows takes the next.
    for (int x = output_size - 1; x >= 0; --x) {
        for (int t = 0; t < pixels_[x].taps; ++t) first_showing_[pixels_[x].first + t] = x;
    }
    for (int i = source_size - 1; i >= 0; --i) {
        first_showing_[i] = std::min(first_showing_[i], first_showing_[i + 1]);
    }
    end_showing_.assign(source_size, 0);
    for (int x = 0; x < output_size; ++x) {
        for (int t = 0; t < pixels_[x].taps; ++t) end_showing_[pixels_[x].first + t] = x + 1;
    }
}

Viewport picture_viewport(int output_width, int output_height, bool square_pixels,
                          ScalingMode mode) {
    if (mode != ScalingMode::integer) return letterbox(output_width, output_height, square_pixels);
    const int base_height = square_pixels ? page_height : 480;
    const int multiple = std::min(output_width / page_width, output_height / base_height);
    // An output too small for even one whole multiple shows the picture fitted, as sharp does,
    // rather than a picture larger than the output, which no row of it could hold.
    if (multiple < 1) return letterbox(output_width, output_height, square_pixels);
    Viewport v;
    v.width = page_width * multiple;
    v.height = base_height * multiple;
    v.x = (output_width - v.width) / 2;
    v.y = (output_height - v.height) / 2;
    return v;
}

SharpScaler::SharpScaler(ConversionWay way)
    : way_(conversion_way_available(way) ? way : ConversionWay::table) {}

void SharpScaler::fit(int width, int height, bool square_pixels, ScalingMode mode) {
    width_ = width;
    height_ = height;
    viewport_ = picture_viewport(width, height, square_pixels, mode);
    // Below a third of the page's size an output pixel would mix more than four page pixels; no
    // window is that small, and a picture that small is left to nearest-neighbour.
    const bool blend = mode != ScalingMode::nearest;
    columns_ = AxisMap(viewport_.width, page_width, blend && 3 * viewport_.width >= page_width);
    rows_ = AxisMap(viewport_.height, page_height, blend && 3 * viewport_.height >= page_height);
    spread_ = viewport_.width >= page_width;
    int last_edge = -1;
    for (int x = 0; x < viewport_.width && spread_; ++x) {
        if (columns_[x].taps == 1) continue;
        spread_ = columns_[x].taps == 2 && columns_[x].first != last_edge;
        last_edge = columns_[x].first;
    }
    doubled_ = spread_ && columns_.plain() && viewport_.width == 2 * page_width;
    // Page rows and edges are read up to a block's width past the page's last pixel.
    const int widened_width =
        spread_ ? page_width + 2 * static_cast<int>(spread_block) : viewport_.width;
    for (auto& row : widened_) row.assign(widened_width, 0);
    for (auto& row : edges_) row.assign(spread_ ? widened_width : 0, 0);
    mixed_.assign(spread_ ? widened_width : 0, 0);
    mixed_edges_.assign(spread_ ? widened_width : 0, 0);
    spread_pixels_.assign(spread_ ? viewport_.width : 0, 0);
    widened_row_.fill(-1);
    column_source_.resize(viewport_.width);
    column_bytes_.resize(viewport_.width);
    blended_.clear();
    mix_weights_.clear();
    many_tap_columns_.clear();
    for (int x = 0; x < viewport_.width; ++x) {
        const AxisMap::Pixel& p = columns_[x];
        column_source_[x] = static_cast<std::uint16_t>(p.first);
        if (p.taps > 2) many_tap_columns_.push_back(x);
        if (p.taps != 2) continue;
        const auto known = std::find(mix_weights_.begin(), mix_weights_.end(), p.weight[0]);
        if (known == mix_weights_.end()) mix_weights_.push_back(p.weight[0]);
        blended_.push_back(
            {x, p.first,
             static_cast<int>(std::find(mix_weights_.begin(), mix_weights_.end(), p.weight[0]) -
                              mix_weights_.begin())});
    }
    const std::size_t blocks = column_source_.size() / block;
    block_start_.resize(blocks);
    block_pattern_.resize(blocks);
    blocks_fit_ = true;
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::uint16_t* columns = &column_source_[b * block];
        block_start_[b] = columns[0];
        blocks_fit_ = blocks_fit_ && columns[block - 1] - columns[0] < static_cast<int>(block);
        for (std::size_t i = 0; i < block; ++i) {
            block_pattern_[b][i] = static_cast<std::uint8_t>(columns[i] - columns[0]);
        }
    }
    fit_spreading();
    fit_column_groups();
    colours_known_ = false;
}

void SharpScaler::fit_spreading() {
    spread_start_.clear();
    spread_pattern_.clear();
    edge_weight_.assign(spread_ ? page_width : 0, 0);
    any_edges_ = false;
    if (!spread_) return;
    for (int x = 0; x < viewport_.width; ++x) {
        if (columns_[x].taps == 1) continue;
        edge_weight_[columns_[x].first] = columns_[x].weight[0];
        any_edges_ = true;
    }
    for (std::size_t b = 0; (b + 1) * spread_block <= column_source_.size(); ++b) {
        const int first = columns_[static_cast<int>(b * spread_block)].first;
        std::array<std::uint8_t, spread_block> pattern{};
        for (std::size_t i = 0; i < spread_block; ++i) {
            const AxisMap::Pixel& c = columns_[static_cast<int>(b * spread_block + i)];
            pattern[i] =
                static_cast<std::uint8_t>((c.first - first) | (c.taps == 2 ? from_edge : 0));
        }
        spread_start_.push_back(first);
        spread_pattern_.push_back(pattern);
    }
    // Lanes 0-15 are what unpacking the low bytes of each 128-bit half gives, pixels 0, 1, 4 and
    // 5 of eight, four channels each; lanes 16-31 the high bytes', pixels 2, 3, 6 and 7.
    edge_shares_.assign(page_width / spread_block, {});
    constexpr int lane_pixel[8] = {0, 1, 4, 5, 2, 3, 6, 7};
    for (std::size_t g = 0; g < edge_shares_.size(); ++g) {
        for (int lane = 0; lane < 32; ++lane) {
            const std::uint16_t weight = edge_weight_[g * spread_block + lane_pixel[lane / 4]];
            edge_shares_[g][lane] = static_cast<std::int16_t>(weight * 128);
        }
    }
}

void SharpScaler::fit_column_groups() {
    column_groups_.clear();
    column_taps_ = 1;
    page_row_.clear();
    if (spread_) return;
    for (int x = 0; x < columns_.size(); ++x)
        column_taps_ = std::max(column_taps_, columns_[x].taps);
    constexpr int lane_pixel[8] = {0, 1, 4, 5, 2, 3, 6, 7};
    column_groups_.resize(static_cast<std::size_t>(columns_.size()) / 8);
    for (std::size_t g = 0; g < column_groups_.size(); ++g) {
        ColumnGroup& group = column_groups_[g];
        group.start = columns_[static_cast<int>(8 * g)].first;
        for (int i = 0; i < 8; ++i) {
            const int first = columns_[static_cast<int>(8 * g) + i].first - group.start;
            // Every tap, even a column's unused ones, among the sixteen pixels from the start.
            if (first + column_taps_ > 16) {
                column_groups_.clear();
                return;
            }
            for (int t = 0; t < AxisMap::most_taps; ++t) {
                const int column = std::min(first + t, 15);
                group.column[t][i] =
                    static_cast<std::uint32_t>(column) | (column > 7 ? 0x80808080u : 0);
            }
        }
        for (int t = 0; t < AxisMap::most_taps; ++t) {
            for (int lane = 0; lane < 32; ++lane) {
                const AxisMap::Pixel& c = columns_[static_cast<int>(8 * g) + lane_pixel[lane / 4]];
                group.share[t][lane] = t < c.taps ? c.weight[t] : 0;
            }
        }
    }
    page_row_.assign(page_width + 16, 0);
}

void SharpScaler::use_colours(const std::array<std::uint32_t, 16>& colours) {
    if (colours_known_ && colours == colours_) return;
    colours_known_ = true;
    colours_ = colours;
    palette_ = PaletteConversion(colours, way_);
    mix_table_.resize(mix_weights_.size() * 256);
    for (std::size_t m = 0; m < mix_weights_.size(); ++m) {
        for (int a = 0; a < 16; ++a) {
            for (int b = 0; b < 16; ++b) {
                mix_table_[m * 256 + a * 16 + b] = mix(colours[a], colours[b], mix_weights_[m]);
            }
        }
    }
}

const std::uint32_t* SharpScaler::widened_row(const Page& page, int page_row, int slot) {
    std::vector<std::uint32_t>& out = widened_[slot];
    if (widened_row_[slot] == page_row) return out.data();
    widened_row_[slot] = page_row;
    const std::uint8_t* source = &page[static_cast<std::size_t>(page_row) * page_width];
    const std::size_t width = column_source_.size();
    std::size_t x = 0;
#ifdef KORVANE_HAVE_SHUFFLE
    if (!column_groups_.empty() && way_ == ConversionWay::wide_shuffle) {
        palette_.convert(source, page_row_.data(), page_width);
        filter_columns(page_row_.data(), column_groups_.data(), column_groups_.size(), column_taps_,
                       out.data());
        for (x = column_groups_.size() * 8; x < width; ++x) {
            const AxisMap::Pixel& p = columns_[static_cast<int>(x)];
            out[x] = mix_taps(&page_row_[p.first], p.weight.data(), p.taps);
        }
        return out.data();
    }
    if (blocks_fit_ && way_ != ConversionWay::table) {
        std::memcpy(source_.data(), source, page_width);
        widen_blocks(source_.data(), block_start_.data(), block_pattern_.data(),
                     block_start_.size(), column_bytes_.data());
        x = block_start_.size() * block;
    }
#endif
    for (; x < width; ++x) column_bytes_[x] = source[column_source_[x]];
    palette_.convert(column_bytes_.data(), out.data(), width);
    for (const BlendedColumn& c : blended_) {
        out[c.x] =
            mix_table_[c.mix * 256 + (source[c.first] & 15) * 16 + (source[c.first + 1] & 15)];
    }
    for (const int x : many_tap_columns_) {
        const AxisMap::Pixel& p = columns_[x];
        std::array<std::uint32_t, AxisMap::most_taps> under{};
        for (int t = 0; t < p.taps; ++t) under[t] = colours_[source[p.first + t] & 15];
        out[x] = mix_taps(under.data(), p.weight.data(), p.taps);
    }
    return out.data();
}

const std::uint32_t* SharpScaler::converted_row(const Page& page, int page_row, int slot) {
    std::vector<std::uint32_t>& out = widened_[slot];
    if (widened_row_[slot] == page_row) return out.data();
    widened_row_[slot] = page_row;
    palette_.convert(&page[static_cast<std::size_t>(page_row) * page_width], out.data(),
                     page_width);
    if (!any_edges_) return out.data();
    std::vector<std::uint32_t>& edges = edges_[slot];
#ifdef KORVANE_HAVE_SHUFFLE
    if (way_ == ConversionWay::wide_shuffle) {
        mix_edges(out.data(), edge_shares_.data(), edges.data());
        return out.data();
    }
#endif
    for (int i = 0; i < page_width; ++i) edges[i] = mix(out[i], out[i + 1], edge_weight_[i]);
    return out.data();
}

void SharpScaler::mix_page_rows(const std::array<const std::uint32_t*, AxisMap::most_taps>& under,
                                const AxisMap::Pixel& row, std::uint32_t* out) const {
    if (row.taps == 2) {
        mix_rows(under[0], under[1], out, page_width, row.weight[0], way_);
        return;
    }
    for (int x = 0; x < page_width; ++x) {
        std::array<std::uint32_t, AxisMap::most_taps> column{};
        for (int t = 0; t < row.taps; ++t) column[t] = under[t][x];
        out[x] = mix_taps(column.data(), row.weight.data(), row.taps);
    }
}

void SharpScaler::spread_row(const std::uint32_t* page_pixels, const std::uint32_t* edges,
                             std::uint32_t* out) const {
    std::size_t x = 0;
#ifdef KORVANE_HAVE_SHUFFLE
    if (way_ == ConversionWay::wide_shuffle) {
        spread_blocks(page_pixels, any_edges_ ? edges : nullptr, spread_start_.data(),
                      spread_pattern_.data(), spread_start_.size(), out);
        x = spread_start_.size() * spread_block;
    }
#endif
    for (; x < column_source_.size(); ++x) {
        const AxisMap::Pixel& c = columns_[static_cast<int>(x)];
        out[x] = c.taps == 1 ? page_pixels[c.first] : edges[c.first];
    }
}

// Mixing page rows before spreading them across gives what spreading first would, as each output
// pixel of a row is a copy of one page pixel's or one edge's mix down the rows, and the mix goes a
// channel at a time.
void SharpScaler::scale_spread_rows(const Page& page, int from, int to, std::uint32_t* first_row,
                                    std::ptrdiff_t pitch) {
    for (int y = from; y < to; ++y) {
        const AxisMap::Pixel& p = rows_[y];
        auto* out = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(first_row) +
                                                     (y - from) * pitch);
        std::array<const std::uint32_t*, AxisMap::most_taps> under{}, edges{};
        for (int t = 0; t < p.taps; ++t) {
            const int slot = (p.first + t) % AxisMap::most_taps;
            under[t] = converted_row(page, p.first + t, slot);
            edges[t] = edges_[slot].data();
        }
#ifdef KORVANE_HAVE_SHUFFLE
        if (p.taps <= 2 && doubled_ && way_ == ConversionWay::wide_shuffle) {
            double_row(under[0], under[p.taps - 1], p.taps == 1 ? 256 : p.weight[0], out);
            continue;
        }
#endif
        // A page row is spread once into a row that stays in the cache and copied to each output
        // row showing it whole; a mixed row is spread there too. Spreading straight into the
        // output spread each page row up to seven times and wrote a large window's memory at
        // half the library copy's pace: 3840x2160 took 1390-1540 us instead of 740-800 (in
        // strips of 64 rows, 759 instead of 515).
        const int shown = p.taps == 1 ? p.first : -1;
        if (shown < 0 || spread_row_shows_ != shown) {
            if (shown < 0) {
                mix_page_rows(under, p, mixed_.data());
                if (any_edges_) mix_page_rows(edges, p, mixed_edges_.data());
            }
            spread_row(shown < 0 ? mixed_.data() : under[0],
                       shown < 0 ? mixed_edges_.data() : edges[0], spread_pixels_.data());
            spread_row_shows_ = shown;
        }
        std::memcpy(out, spread_pixels_.data(), spread_pixels_.size() * sizeof(std::uint32_t));
    }
}

void SharpScaler::scale_rows(const Page& page, const std::array<std::uint32_t, 16>& colours,
                             int from, int to, std::uint32_t* pixels, std::ptrdiff_t pitch) {
    from = std::max(from, 0);
    std::uint32_t* first =
        reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) +
                                         (viewport_.y + from) * pitch) +
        viewport_.x;
    scale_rows_into(page, colours, from, to, first, pitch);
}

void SharpScaler::scale_rows_into(const Page& page, const std::array<std::uint32_t, 16>& colours,
                                  int from, int to, std::uint32_t* first_row,
                                  std::ptrdiff_t pitch) {
    from = std::max(from, 0);
    auto row_at = [&](int y) {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(first_row) +
                                                (y - from) * pitch);
    };
    // The page may have changed since the last call: nothing widened then is kept.
    widened_row_.fill(-1);
    spread_row_shows_ = -1;
    use_colours(colours);
    const std::size_t bytes = sizeof(std::uint32_t) * static_cast<std::size_t>(viewport_.width);
    to = std::min(to, rows_.size());
    if (spread_) {
        scale_spread_rows(page, from, to, first_row, pitch);
        return;
    }
    for (int y = from; y < to; ++y) {
        const AxisMap::Pixel& p = rows_[y];
        std::uint32_t* out = row_at(y);
        if (p.taps == 1) {
            std::memcpy(out, widened_row(page, p.first, p.first % AxisMap::most_taps), bytes);
            continue;
        }
        std::array<const std::uint32_t*, AxisMap::most_taps> under{};
        for (int t = 0; t < p.taps; ++t) {
            under[t] = widened_row(page, p.first + t, (p.first + t) % AxisMap::most_taps);
        }
        if (p.taps == 2) {
            mix_rows(under[0], under[1], out, viewport_.width, p.weight[0], way_);
            continue;
        }
        for (int x = 0; x < viewport_.width; ++x) {
            std::array<std::uint32_t, AxisMap::most_taps> column{};
            for (int t = 0; t < p.taps; ++t) column[t] = under[t][x];
            out[x] = mix_taps(column.data(), p.weight.data(), p.taps);
        }
    }
}

// Each output pixel mixes, down its row's page rows, the mixes across its column's page columns
// of their colours, rounding each mix to 8 bits a channel.
void SharpScaler::scale_rows_reference(const Page& page,
                                       const std::array<std::uint32_t, 16>& colours, int from,
                                       int to, std::uint32_t* pixels, std::ptrdiff_t pitch) const {
    for (int y = std::max(from, 0); y < std::min(to, rows_.size()); ++y) {
        const AxisMap::Pixel& r = rows_[y];
        std::uint32_t* out =
            reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) +
                                             (viewport_.y + y) * pitch) +
            viewport_.x;
        for (int x = 0; x < viewport_.width; ++x) {
            const AxisMap::Pixel& c = columns_[x];
            std::array<std::uint32_t, AxisMap::most_taps> across{};
            for (int t = 0; t < r.taps; ++t) {
                std::array<std::uint32_t, AxisMap::most_taps> under{};
                const std::uint8_t* row = &page[static_cast<std::size_t>(r.first + t) * page_width];
                for (int u = 0; u < c.taps; ++u) under[u] = colours[row[c.first + u] & 15];
                across[t] = mix_taps(under.data(), c.weight.data(), c.taps);
            }
            out[x] = mix_taps(across.data(), r.weight.data(), r.taps);
        }
    }
}

void SharpScaler::fill_border(std::uint32_t border, std::uint32_t* pixels,
                              std::ptrdiff_t pitch) const {
    const Viewport& v = viewport_;
    for (int y = 0; y < height_; ++y) {
        std::uint32_t* row =
            reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) + y * pitch);
        if (y < v.y || y >= v.y + v.height) {
            std::fill(row, row + width_, border);
            continue;
        }
        std::fill(row, row + v.x, border);
        std::fill(row + v.x + v.width, row + width_, border);
    }
}

}  // namespace korvane

// Area scaling of the page: an output pixel takes the colours of the page pixels under it in
// proportion to how much of it each covers, which at a whole multiple is nearest-neighbour exactly
// and above one leaves only a pixel's last fraction blended, and below one keeps every column.
#include "platform/present/sharp_scaler.h"

#include <algorithm>

#include "platform/present/row_mixing.h"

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

void SharpScaler::fit(int width, int height, bool square_pixels, ScalingMode mode) {
    width_ = width;
    height_ = height;
    viewport_ = picture_viewport(width, height, square_pixels, mode);
    // Below a third of the page's size an output pixel would mix more than four page pixels; no
    // window is that small, and a picture that small is left to nearest-neighbour.
    const bool blend = mode != ScalingMode::nearest;
    columns_ = AxisMap(viewport_.width, page_width, blend && 3 * viewport_.width >= page_width);
    rows_ = AxisMap(viewport_.height, page_height, blend && 3 * viewport_.height >= page_height);
    mixed_columns_.clear();
    column_entry_.resize(viewport_.width);
    for (int x = 0; x < viewport_.width; ++x) {
        const AxisMap::Pixel& c = columns_[x];
        if (c.taps == 1) {
            column_entry_[x] = c.first;
            continue;
        }
        const bool same = !mixed_columns_.empty() && mixed_columns_.back().first == c.first &&
                          mixed_columns_.back().weight == c.weight;
        if (!same) mixed_columns_.push_back(c);
        column_entry_[x] = page_width + static_cast<int>(mixed_columns_.size()) - 1;
    }
    const std::size_t entries = page_width + mixed_columns_.size();
    for (auto& row : entries_) row.assign(entries, 0);
    mixed_.assign(entries, 0);
}

// The entries the columns being scaled show: their page pixels, then their mixed columns.
void SharpScaler::choose_entries(int left, int right) {
    const AxisMap::Pixel& last = columns_[right - 1];
    needed_[0] = {columns_[left].first, last.first + last.taps};
    needed_[1] = {page_width, page_width};
    for (int x = left; x < right; ++x) {
        if (column_entry_[x] < page_width) continue;
        if (needed_[1].first == needed_[1].end) needed_[1].first = column_entry_[x];
        needed_[1].end = column_entry_[x] + 1;
    }
}

// A page row's entries, only those needed; each mixed column covers page pixels among those.
const std::uint32_t* SharpScaler::page_row_entries(const Page& page, int page_row) {
    const int slot = page_row % AxisMap::most_taps;
    std::vector<std::uint32_t>& out = entries_[slot];
    if (entries_row_[slot] == page_row) return out.data();
    entries_row_[slot] = page_row;
    const auto [first, end] = needed_[0];
    palette_.convert(&page[static_cast<std::size_t>(page_row) * page_width + first],
                     out.data() + first, static_cast<std::size_t>(end - first));
    for (int e = needed_[1].first; e < needed_[1].end; ++e) {
        const AxisMap::Pixel& c = mixed_columns_[e - page_width];
        out[e] = mix_taps(&out[c.first], c.weight.data(), c.taps);
    }
    return out.data();
}

// Output columns left..right-1 take their entries.
void SharpScaler::spread(const std::uint32_t* entries, std::uint32_t* out, int left,
                         int right) const {
    for (int x = left; x < right; ++x) out[x - left] = entries[column_entry_[x]];
}

void SharpScaler::scale_rows(const Page& page, const std::array<std::uint32_t, 16>& colours,
                             int from, int to, std::uint32_t* pixels, std::ptrdiff_t pitch) {
    scale_area(page, colours, from, to, 0, viewport_.width, pixels, pitch);
}

void SharpScaler::scale_area(const Page& page, const std::array<std::uint32_t, 16>& colours,
                             int from, int to, int left, int right, std::uint32_t* pixels,
                             std::ptrdiff_t pitch) {
    from = std::max(from, 0);
    left = std::max(left, 0);
    std::uint32_t* first =
        reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) +
                                         (viewport_.y + from) * pitch) +
        viewport_.x + left;
    scale_area_into(page, colours, from, to, left, right, first, pitch);
}

// Mixing down before spreading across gives the same pixels as spreading each page row and
// mixing the spread rows, as each output column's pixel is a mix of the same entries either
// way; it mixes a row of entries (the page's width and the mixed columns) rather than the
// output's width.
void SharpScaler::scale_area_into(const Page& page, const std::array<std::uint32_t, 16>& colours,
                                  int from, int to, int left, int right, std::uint32_t* first,
                                  std::ptrdiff_t pitch) {
    from = std::max(from, 0);
    to = std::min(to, rows_.size());
    left = std::max(left, 0);
    right = std::min(right, viewport_.width);
    if (left >= right) return;
    // The page or the colours may have changed since the last call: nothing converted then is
    // kept.
    entries_row_.fill(-1);
    palette_ = PaletteConversion(colours);
    choose_entries(left, right);
    for (int y = from; y < to; ++y) {
        const AxisMap::Pixel& r = rows_[y];
        auto* out = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(first) +
                                                     (y - from) * pitch);
        std::array<const std::uint32_t*, AxisMap::most_taps> under{};
        for (int t = 0; t < r.taps; ++t) under[t] = page_row_entries(page, r.first + t);
        if (r.taps == 1) {
            spread(under[0], out, left, right);
            continue;
        }
        for (const auto& [e, end] : needed_) {
            if (r.taps == 2) {
                mix_rows(under[0] + e, under[1] + e, mixed_.data() + e, end - e, r.weight[0]);
                continue;
            }
            for (int x = e; x < end; ++x) {
                std::array<std::uint32_t, AxisMap::most_taps> column{};
                for (int t = 0; t < r.taps; ++t) column[t] = under[t][x];
                mixed_[x] = mix_taps(column.data(), r.weight.data(), r.taps);
            }
        }
        spread(mixed_.data(), out, left, right);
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

// Scaling by whole rows: a distinct source row is widened as palette bytes (sixteen columns a
// shuffle where the processor has one) and converted straight into the window; a row that shows
// the same source row again is a copy of the one above.
#include "platform/sdl/picture_scaler.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
// Scales a page of palette bytes into a window in two steps. Fitting works out, for one output
// size, which source row and column each viewport pixel comes from; scaling then walks the output
// from top to bottom using those maps. Fitting must therefore come first, and again whenever the
// output size or pixel shape changes. The row buffers are members that are overwritten for each
// converted row, so one scaler cannot serve two calls at once.
#define KORVANE_HAVE_SHUFFLE 1
#endif

namespace korvane {

void PictureScaler::fit(int width, int height, bool square_pixels) {
    width_ = width;
    height_ = height;
    viewport_ = letterbox(width, height, square_pixels);
    source_row_.resize(viewport_.height);
    for (int y = 0; y < viewport_.height; ++y) {
        source_row_[y] = source_pixel(y, viewport_.height, page_height);
    }
    source_column_.resize(viewport_.width);
    for (int x = 0; x < viewport_.width; ++x) {
        source_column_[x] = source_pixel(x, viewport_.width, page_width);
    }
    // The division drops a last part block of fewer than 16 columns, which is widened by lookup
    // instead.
    const std::size_t blocks = source_column_.size() / block;
    block_start_.resize(blocks);
    block_pattern_.resize(blocks);
    blocks_fit_ = true;
    for (std::size_t b = 0; b < blocks; ++b) {
        const int* columns = &source_column_[b * block];
        block_start_[b] = columns[0];
        // One load covers offsets 0 to 15, so a block from column 100 to 115 fits and one to 116
        // does not. Source columns never decrease, so checking the last is enough; a single misfit
        // rules out the shuffle for the whole width.
        blocks_fit_ = blocks_fit_ && columns[block - 1] - columns[0] < static_cast<int>(block);
        for (std::size_t i = 0; i < block; ++i) {
            // An offset too large for the shuffle may be stored here, but then blocks_fit_ is
            // false and the patterns go unused.
            block_pattern_[b][i] = static_cast<std::uint8_t>(columns[i] - columns[0]);
        }
    }
    widened_.resize(viewport_.width);
}

void PictureScaler::widen_by_lookup(std::size_t from) {
    for (std::size_t x = from; x < widened_.size(); ++x) widened_[x] = source_[source_column_[x]];
}

#ifdef KORVANE_HAVE_SHUFFLE
namespace {

// Each block of 16 output bytes is one shuffle of the 16 source bytes from its first column.
[[gnu::target("ssse3")]] void widen_blocks(const std::uint8_t* source, const int* starts,
                                           const std::array<std::uint8_t, 16>* patterns,
                                           std::size_t blocks, std::uint8_t* out) {
    for (std::size_t b = 0; b < blocks; ++b) {
        // The load takes 16 bytes even when the block needs fewer, so near the end of the row it
        // reads into the spare room behind it.
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + starts[b]));
        const __m128i pattern =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(patterns[b].data()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * b),
                         _mm_shuffle_epi8(bytes, pattern));
    }
}

}  // namespace
#endif

// At a width of 1000, 62 blocks fill 992 bytes and the lookup fills the last 8.
void PictureScaler::widen_by_shuffle() {
#ifdef KORVANE_HAVE_SHUFFLE
    widen_blocks(source_.data(), block_start_.data(), block_pattern_.data(), block_start_.size(),
                 widened_.data());
    widen_by_lookup(block_start_.size() * block);
#else
    widen_by_lookup(0);
#endif
}

void PictureScaler::convert_row(const std::uint8_t* source, const PaletteConversion& palette,
                                std::uint32_t* out) {
    // At equal widths each column maps to itself, so the page's bytes can be converted without
    // widening.
    if (viewport_.width == page_width) {
        palette.convert(source, out, page_width);
        return;
    }
    // Without a shuffle, one pass that looks up each output pixel is faster than two.
    if (palette.way() == ConversionWay::table) {
        for (std::size_t x = 0; x < source_column_.size(); ++x) {
            out[x] = palette.colour(source[source_column_[x]]);
        }
        return;
    }
    // The copy gives the block loads their spare room; reading the page directly could run past
    // its end on the last row. Both widening functions read this copy.
    std::memcpy(source_.data(), source, page_width);
    if (blocks_fit_) {
        widen_by_shuffle();
    } else {
        widen_by_lookup(0);
    }
    palette.convert(widened_.data(), out, widened_.size());
}

void PictureScaler::scale_into(const Page& page, const PaletteConversion& palette,
                               std::uint32_t border, std::uint32_t* pixels, std::ptrdiff_t pitch) {
    auto row_at = [&](int y) {
        // The pitch counts bytes and may exceed the visible width, so the step is taken on a byte
        // pointer.
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) +
                                                y * pitch);
    };
    const Viewport& v = viewport_;
    for (int y = 0; y < height_; ++y) {
        std::uint32_t* row = row_at(y);
        if (y < v.y || y >= v.y + v.height) {
            std::fill(row, row + width_, border);
            continue;
        }
        const int source_y = source_row_[y - v.y];
        // The first test keeps the index from going below zero. The row above is already complete,
        // borders included, so the whole row is copied. With 350 source rows on 960, output rows 0
        // to 2 share source row 0: one conversion, two copies.
        if (y > v.y && source_row_[y - v.y - 1] == source_y) {
            std::memcpy(row, row_at(y - 1), sizeof(std::uint32_t) * width_);
            continue;
        }
        std::fill(row, row + v.x, border);
        convert_row(&page[static_cast<std::size_t>(source_y) * page_width], palette, row + v.x);
        std::fill(row + v.x + v.width, row + width_, border);
    }
}

}  // namespace korvane

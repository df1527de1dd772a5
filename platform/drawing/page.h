// A page of the graphics display: its pixels, and what is known of each row so that clears and
// copies touch only what was drawn.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "platform/raster.h"

namespace korvane {

inline constexpr int page_width = 640;
inline constexpr int page_height = 350;

// One palette index a pixel, row after row. Every pixel of row y outside columns
// row_first(y)..row_last(y) has the colour row_rest(y) (an empty range when first is past last).
// The pixels are written only through draw, which widens the ranges by the box its drawing
// reports, and through the clears, copies and scroll here, so the ranges never leave out a pixel
// that may differ from its row's colour.
class alignas(64) Page {
  public:
    static constexpr std::size_t pixel_count = std::size_t{page_width} * page_height;

    Page() {
        guard_band_before_.fill(guard_byte);
        guard_band_after_.fill(guard_byte);
        pixels_.fill(0);
        forget_rows(0, page_height, 0);
    }

    const std::uint8_t& operator[](std::size_t index) const { return pixels_[index]; }
    const std::uint8_t* data() const { return pixels_.data(); }
    const std::uint8_t* begin() const { return pixels_.data(); }
    const std::uint8_t* end() const { return pixels_.data() + pixel_count; }
    static constexpr std::size_t size() { return pixel_count; }
    int row_first(int y) const { return rows_first_[y]; }
    int row_last(int y) const { return rows_last_[y]; }
    int row_rest(int y) const { return rows_rest_[y]; }
    // The pixels the drawings on this page have visited so far, the measure of their cost.
    std::uint64_t visited_pixels() const { return visited_; }
    // The pixels only: two pages that look alike are equal whatever their rows know.
    friend bool operator==(const Page& a, const Page& b) { return a.pixels_ == b.pixels_; }

    // Runs draw(view) on the pixels; draw returns the box of what it may have changed, and the
    // rows there are widened by it.
    template <typename Draw>
    void draw(Draw&& draw) {
        widen(draw(raster::View{pixels_.data(), page_width, page_height, page_width, &visited_}));
    }

    // Every pixel this colour, and every row knows it.
    void fill(std::uint8_t colour) { fill_rows(0, page_height - 1, colour); }
    // Rows top..bottom (on the page) in one colour.
    void fill_rows(int top, int bottom, std::uint8_t colour);
    // This page becomes a copy of `from`, copying only what either page drew on rows they agree on.
    void copy_from(const Page& from);
    // The rows move up by `rows`; those freed at the bottom become colour 0.
    void scroll_up(int rows);

    // In debug builds a band of known bytes lies either side of the pixels, so that a store
    // before or past them is seen; in other builds the bands are empty and always intact.
    bool guard_bands_intact() const;

  private:
    void widen(const raster::Box& box);
    void forget_rows(int from, int to, std::uint8_t colour);

    static constexpr std::uint8_t guard_byte = 0xA5;
#ifdef NDEBUG
    static constexpr std::size_t guard_bytes = 0;
#else
    static constexpr std::size_t guard_bytes = 4096;
#endif
    std::array<std::uint8_t, guard_bytes> guard_band_before_;
    std::array<std::uint8_t, pixel_count> pixels_;
    std::array<std::uint8_t, guard_bytes> guard_band_after_;
    std::array<std::int16_t, page_height> rows_first_;
    std::array<std::int16_t, page_height> rows_last_;
    std::array<std::uint8_t, page_height> rows_rest_;
    std::uint64_t visited_ = 0;
};

inline void Page::widen(const raster::Box& box) {
    if (box.empty()) return;
    assert(box.left >= 0 && box.right < page_width && box.top >= 0 && box.bottom < page_height);
    const auto left = static_cast<std::int16_t>(box.left);
    const auto right = static_cast<std::int16_t>(box.right);
    const auto top = static_cast<std::size_t>(box.top);
    const auto bottom = static_cast<std::size_t>(box.bottom);
    std::int16_t* const first = rows_first_.data();
    std::int16_t* const last = rows_last_.data();
    // Eight rows at a time, which the compiler turns into one vector step each, where the plain
    // form is the row-by-row loop below (the line benchmark 219 to 151 ns, the City frame 13.4
    // to 12.8 us: tall strokes and a box's upright edges widen many rows).
    std::size_t y = top;
    for (; y + 8 <= bottom + 1; y += 8) {
        for (std::size_t k = 0; k < 8; ++k) first[y + k] = std::min(first[y + k], left);
        for (std::size_t k = 0; k < 8; ++k) last[y + k] = std::max(last[y + k], right);
    }
    for (; y <= bottom; ++y) {
        first[y] = std::min(first[y], left);
        last[y] = std::max(last[y], right);
    }
}

}  // namespace korvane

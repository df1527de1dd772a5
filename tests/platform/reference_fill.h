// The flood fill the fast fills are checked against, the raster module's plain pixel-by-pixel
// search, and the repeatable pseudo-random numbers their test pictures are drawn with.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/machine.h"

namespace korvane::testing {

// The plain pixel-by-pixel fill of the raster module on a copy of the page.
inline Page reference_fill(const Page& original, int x, int y, std::uint8_t paint,
                           std::uint8_t border) {
    Page page = original;
    if (page[static_cast<std::size_t>(y) * page_width + x] == border) return page;
    page.draw([&](const raster::View& view) {
        return raster::flood_fill_by_pixel(view, x, y, paint, border);
    });
    return page;
}

class Lcg {
  public:
    explicit Lcg(std::uint32_t seed) : state_(seed) {}
    int next(int range) {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(range));
    }

  private:
    std::uint32_t state_;
};

}  // namespace korvane::testing

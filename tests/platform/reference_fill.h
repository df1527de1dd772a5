// The flood fill the fast fills are checked against: a plain pixel-by-pixel search, and the
// repeatable pseudo-random numbers their test pictures are drawn with.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "platform/machine.h"

namespace korvane::testing {

// Every pixel reachable from the seed through pixels that are not the border colour, four ways.
inline Page reference_fill(Page page, int x, int y, std::uint8_t paint, std::uint8_t border) {
    if (page[y * page_width + x] == border) return page;
    std::vector<bool> seen(page.size(), false);
    std::deque<std::pair<int, int>> queue{{x, y}};
    seen[y * page_width + x] = true;
    while (!queue.empty()) {
        const auto [px, py] = queue.front();
        queue.pop_front();
        page[py * page_width + px] = paint;
        const std::pair<int, int> next[] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
        for (const auto& [nx, ny] : next) {
            if (nx < 0 || nx >= page_width || ny < 0 || ny >= page_height) continue;
            const int i = ny * page_width + nx;
            if (seen[i] || page[i] == border) continue;
            seen[i] = true;
            queue.emplace_back(nx, ny);
        }
    }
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

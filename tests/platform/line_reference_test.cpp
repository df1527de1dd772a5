// Lines against a plain step-by-step walk that tests every pixel against the page: the line is
// clipped once, on entry, and walked unchecked from its first visible step, so short and long
// lines at and across every edge and corner, and far ends, must come out the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"
#include "support/test_backend.h"

namespace korvane::testing {
namespace {

// Walks the major axis from the end with the smaller major coordinate; at step k the minor
// coordinate is the start's plus k * d_minor / d_major rounded, halves away from the start. Only
// the steps whose major coordinate is on the page are visited, so far ends cost nothing.
void reference_line(std::vector<std::uint8_t>& page, std::int64_t x1, std::int64_t y1,
                    std::int64_t x2, std::int64_t y2, std::uint8_t colour) {
    const bool x_major = std::abs(x2 - x1) >= std::abs(y2 - y1);
    std::int64_t u1 = x_major ? x1 : y1, v1 = x_major ? y1 : x1;
    std::int64_t u2 = x_major ? x2 : y2, v2 = x_major ? y2 : x2;
    if (u1 > u2) {
        std::swap(u1, u2);
        std::swap(v1, v2);
    }
    const std::int64_t du = u2 - u1, dv = std::abs(v2 - v1), v_step = v2 >= v1 ? 1 : -1;
    const std::int64_t u_size = x_major ? page_width : page_height;
    for (std::int64_t k = std::max(std::int64_t{0}, -u1); k <= std::min(du, u_size - 1 - u1); ++k) {
        const std::int64_t q = du == 0 ? 0 : (2 * k * dv + du) / (2 * du);
        const std::int64_t u = u1 + k, v = v1 + v_step * q;
        const std::int64_t x = x_major ? u : v, y = x_major ? v : u;
        if (x >= 0 && x < page_width && y >= 0 && y < page_height) {
            page[y * page_width + x] = colour;
        }
    }
}

constexpr std::uint8_t ink = 12;

// Lines go on page 1: a row written past either end of it would show on page 0 or in the text
// cells, which must stay as they were.
class LineReference : public ::testing::Test {
  protected:
    void SetUp() override {
        install_test_backend();
        set_screen(9, 1, 0);
        cells_ = machine().display.cells;
    }

    Page& page() { return machine().display.pages[1]; }

    // Far ends are whole numbers as floats have them.
    void both_ways(long x1, long y1, long x2, long y2) {
        const auto fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1),
                   fx2 = static_cast<float>(x2), fy2 = static_cast<float>(y2);
        draw_line(fx1, fy1, fx2, fy2, ink);
        reference_line(expected_, std::lround(fx1), std::lround(fy1), std::lround(fx2),
                       std::lround(fy2), ink);
    }

    // Compares and clears the rows from top to bottom, clipped to the page.
    void check_rows(long top, long bottom, const char* what) {
        top = std::clamp(top, 0L, long{page_height});
        bottom = std::clamp(bottom + 1, 0L, long{page_height});
        if (top >= bottom) return;
        const auto from = static_cast<std::size_t>(top * page_width),
                   count = static_cast<std::size_t>((bottom - top) * page_width);
        if (std::memcmp(&page()[from], &expected_[from], count) != 0) {
            const auto at = static_cast<std::size_t>(
                std::mismatch(page().begin(), page().end(), expected_.begin()).first -
                page().begin());
            ADD_FAILURE() << what << ": first differing pixel at " << at % page_width << ","
                          << at / page_width;
            ++failures_;
        }
        fill_box(0, static_cast<float>(top), page_width - 1, static_cast<float>(bottom - 1), 0);
        std::memset(&expected_[from], 0, count);
    }

    void check_page(const char* what) {
        check_rows(0, page_height - 1, what);
        const Page& other = machine().display.pages[0];
        EXPECT_TRUE(std::all_of(other.begin(), other.end(), [](auto p) { return p == 0; }))
            << what << ": drawn past the top of page 1";
        EXPECT_EQ(std::memcmp(machine().display.cells.data(), cells_.data(), sizeof cells_), 0)
            << what << ": drawn past its bottom";
    }

    std::vector<std::uint8_t> expected_ = std::vector<std::uint8_t>(Page::size(), 0);
    decltype(DisplayState::cells) cells_;
    int failures_ = 0;
};

TEST_F(LineReference, ShortLinesInEveryDirectionAtEveryEdgeAndCorner) {
    // Starts either side of each edge and corner; ends up to 20 pixels away in every direction,
    // so lines touch, cross and miss the page. Each line is compared on its own, so no other
    // line can hide a missing end.
    std::vector<long> xs, ys;
    for (long d = -2; d <= 2; ++d) {
        xs.insert(xs.end(), {d, page_width - 1 + d, 320 + d});
        ys.insert(ys.end(), {d, page_height - 1 + d, 175 + d});
    }
    for (const long x : xs) {
        for (const long y : ys) {
            for (long dx = -20; dx <= 20; ++dx) {
                for (long dy = -20; dy <= 20; ++dy) {
                    both_ways(x, y, x + dx, y + dy);
                    check_rows(std::min(y, y + dy), std::max(y, y + dy), "short line");
                }
            }
            check_page("short lines");
            if (failures_ > 5) return;
        }
    }
}

TEST_F(LineReference, LongAndFarLinesAcrossThePage) {
    // Level, upright and slanted lines from near the page to far outside, through it or past it.
    std::uint32_t state = 3;
    const auto next = [&state](long range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<long>((state >> 8) % static_cast<std::uint32_t>(range));
    };
    const long reaches[] = {700, 3000, 1000000, 100000000};
    for (int i = 0; i < 20000 && failures_ <= 5; ++i) {
        const long reach = reaches[i % 4];
        const long x1 = next(1400) - 380, y1 = next(1100) - 375;
        long x2 = next(2 * reach) - reach + 320, y2 = next(2 * reach) - reach + 175;
        if (i % 3 == 0) y2 = y1;
        if (i % 3 == 1) x2 = x1;
        both_ways(x1, y1, x2, y2);
        check_rows(std::min(y1, y2), std::max(y1, y2), "long line");
    }
    check_page("long lines");
}

}  // namespace
}  // namespace korvane::testing

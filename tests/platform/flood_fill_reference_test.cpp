// Flood fills over whole pages of scattered border pixels, against a plain pixel-by-pixel fill:
// the fast fill passes marks a word at a time and finds run ends eight pixels at a time, so runs
// that cross 64-pixel words, touch the page's edges or meet already painted pixels must come out
// the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "platform/machine.h"
#include "platform/page_picture.h"
#include "platform/platform.h"
#include "platform/reference_fill.h"
#include "support/test_backend.h"

namespace korvane::testing {
namespace {

struct Scatter {
    const char* what;
    std::uint32_t seed;
    int border_percent;  // of the pixels
    int other_percent;   // pixels already in the paint colour or another one
};

// Sparse borders leave one big region with many holes; dense ones cut it into narrow runs and
// pockets, so seeds fall on every bit position of a word.
const Scatter scatters[] = {{"sparse", 1, 5, 10},
                            {"a third", 2, 33, 20},
                            {"dense, near the percolation edge", 3, 40, 0},
                            {"much already painted", 4, 20, 60}};

TEST(FloodFillReference, ScatteredBordersFillExactlyTheReachablePixels) {
    constexpr std::uint8_t paint = 2, border = 15;
    for (const Scatter& s : scatters) {
        SCOPED_TRACE(s.what);
        install_test_backend();
        set_screen(9);
        Page& page = machine().display.pages[0];
        std::uint32_t state = s.seed;
        for (int y = 0; y < page_height; ++y) {
            for (int x = 0; x < page_width; ++x) {
                state = state * 1664525u + 1013904223u;
                const int roll = static_cast<int>((state >> 8) % 100);
                set_pixel(
                    page, x, y,
                    roll < s.border_percent
                        ? border
                        : (roll < s.border_percent + s.other_percent ? (roll % 2 ? paint : 5) : 0));
            }
        }
        for (const auto& [x, y] : {std::pair{320, 175}, {0, 0}, {639, 349}, {63, 100}, {64, 101}}) {
            if (page[y * page_width + x] == border) set_pixel(page, x, y, 0);
            const Page expected = reference_fill(page, x, y, paint, border);
            flood_fill(static_cast<float>(x), static_cast<float>(y), paint, border);
            int differing = 0;
            for (std::size_t i = 0; i < page.size(); ++i) differing += page[i] != expected[i];
            EXPECT_EQ(differing, 0) << "seed " << x << "," << y;
        }
    }
}

TEST(FloodFillReference, AFullPageFillsFromAnyCorner) {
    install_test_backend();
    set_screen(9);
    flood_fill(639, 0, 3, 15);
    const Page& page = machine().display.pages[0];
    int painted = 0;
    for (const auto pixel : page) painted += pixel == 3;
    EXPECT_EQ(painted, page_width * page_height);
}

}  // namespace
}  // namespace korvane::testing

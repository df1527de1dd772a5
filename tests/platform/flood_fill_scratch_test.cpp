// Flood fills one after another on pictures of border lines and outlines, against a plain
// pixel-by-pixel fill: the fast fill keeps its marks between fills and tells rows of one fill from
// the last by a stamp, and passes border runs eight pixels at a time, so long borders at every
// alignment, colours a bit away from the border's, fills in the border's own colour and the
// stamp's wrap must all come out the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/machine.h"
#include "platform/page_picture.h"
#include "platform/platform.h"
#include "platform/reference_fill.h"
#include "support/test_backend.h"

namespace korvane::testing {
namespace {

constexpr std::uint8_t wall = 15;
// One bit away from the border's colour: a byte test that looks at too few bits takes them for it.
constexpr std::uint8_t near_border[] = {7, 11, 13, 14};

// Long border lines and box outlines in every length and at every offset within a word, over a
// ground that has pixels one bit away from the border.
void draw_lines_and_outlines(Page& page, Lcg& random) {
    page.fill(0);
    for (int y = 0; y < page_height; ++y) {
        for (int x = 0; x < page_width; ++x) {
            const int roll = random.next(100);
            if (roll < 3) set_pixel(page, x, y, near_border[roll % 4]);
        }
    }
    for (int i = 0; i < 120; ++i) {
        const int x = random.next(page_width), y = random.next(page_height);
        const int length = 1 + random.next(300);
        const bool across = random.next(2) == 0;
        for (int k = 0; k < length; ++k) {
            const int px = across ? x + k : x, py = across ? y : y + k;
            if (px < page_width && py < page_height) set_pixel(page, px, py, wall);
        }
    }
    for (int i = 0; i < 40; ++i) {
        const int left = random.next(page_width - 1), top = random.next(page_height - 1);
        const int right = std::min(page_width - 1, left + 1 + random.next(200));
        const int bottom = std::min(page_height - 1, top + 1 + random.next(120));
        for (int x = left; x <= right; ++x) {
            set_pixel(page, x, top, wall);
            set_pixel(page, x, bottom, wall);
        }
        for (int y = top; y <= bottom; ++y) {
            set_pixel(page, left, y, wall);
            set_pixel(page, right, y, wall);
        }
    }
}

class FloodFillScratch : public ::testing::Test {
  protected:
    void SetUp() override {
        install_test_backend();
        set_screen(9);
    }

    Page& page() { return machine().display.pages[0]; }

    // Many fills in a row on the same picture, each against the reference from the page as the
    // fills before it left it; a border of -1 is the paint's own colour.
    void fill_one_after_another(Lcg& random, int fills) {
        for (int i = 0; i < fills; ++i) {
            const int x = random.next(page_width), y = random.next(page_height);
            const bool in_border_colour = i % 5 == 4;
            const auto paint = static_cast<std::uint8_t>(in_border_colour ? wall : 1 + i % 6);
            const Page expected = reference_fill(page(), x, y, paint, wall);
            flood_fill(static_cast<float>(x), static_cast<float>(y), paint,
                       in_border_colour ? -1 : wall);
            EXPECT_EQ(differing_pixels(page(), expected), 0)
                << "fill " << i << " from " << x << "," << y << " in " << int{paint};
        }
    }
};

TEST_F(FloodFillScratch, FillsOneAfterAnotherOverLinesAndOutlines) {
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        Lcg random(seed);
        draw_lines_and_outlines(page(), random);
        fill_one_after_another(random, 25);
    }
}

// The outline of a box in the border colour.
void draw_wall_outline(Page& page, int left, int top, int right, int bottom) {
    for (int x = left; x <= right; ++x) {
        set_pixel(page, x, top, wall);
        set_pixel(page, x, bottom, wall);
    }
    for (int y = top; y <= bottom; ++y) {
        set_pixel(page, left, y, wall);
        set_pixel(page, right, y, wall);
    }
}

TEST_F(FloodFillScratch, ABorderRunAtEveryOffsetWithinAWord) {
    // A box whose top and bottom edges start and end at each offset, inside a frame: the fills
    // inside and around it seed the rows of its edges, so the word-at-a-time pass over the
    // marks and the search past the border must stop at the edge's exact end.
    for (int left = 100; left < 116; ++left) {
        for (int width = 1; width < 40; ++width) {
            page().fill(0);
            const int right = left + width, top = 20, bottom = 24;
            draw_wall_outline(page(), left, top, right, bottom);
            draw_wall_outline(page(), 90, 17, right + 3, 27);
            for (const auto& [x, y] : {std::pair{left + 1, 22}, {91, 18}}) {
                if (x >= right) continue;
                const Page expected = reference_fill(page(), x, y, 4, wall);
                flood_fill(static_cast<float>(x), static_cast<float>(y), 4, wall);
                ASSERT_EQ(differing_pixels(page(), expected), 0)
                    << "box from " << left << " to " << right << ", seed " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace korvane::testing

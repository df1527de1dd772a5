// Flood fills in the border's own colour, as the scenery pictures fill, against a plain
// pixel-by-pixel fill: such a fill keeps no marks and looks back at the row a span came from only
// past its parent's ends, so outlines, mazes, spirals, combs that turn the fill round again and
// again, regions on every page edge, one-pixel gaps and fills one after another must all paint
// exactly the reachable pixels, and every pixel painted must lie in its row's drawn columns (the
// pictures are drawn pixel by pixel, so the rows know exactly the columns drawn by hand).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/page_picture.h"
#include "platform/platform.h"
#include "platform/reference_fill.h"
#include "support/test_backend.h"

namespace korvane::testing {
namespace {

constexpr std::uint8_t border = 6;

void set(Page& page, int x, int y, std::uint8_t colour) {
    if (x >= 0 && x < page_width && y >= 0 && y < page_height) set_pixel(page, x, y, colour);
}

// Every pixel from `colour_at`, which is called row by row; only pixels other than 0 are set, on
// a page first cleared, so the rows know exactly the columns drawn.
template <typename Colour>
void paint_all(Page& page, Colour colour_at) {
    page.fill(0);
    for (int y = 0; y < page_height; ++y) {
        for (int x = 0; x < page_width; ++x) {
            const auto colour = static_cast<std::uint8_t>(colour_at());
            if (colour != 0) set_pixel(page, x, y, colour);
        }
    }
}

void draw_outline(Page& page, int left, int top, int right, int bottom) {
    for (int x = left; x <= right; ++x) {
        set(page, x, top, border);
        set(page, x, bottom, border);
    }
    for (int y = top; y <= bottom; ++y) {
        set(page, left, y, border);
        set(page, right, y, border);
    }
}

// A ground of colour 0 with a few pixels in other colours, which a fill crosses like any other.
void draw_ground(Page& page, Lcg& random) {
    paint_all(page, [&] { return random.next(50) == 0 ? 1 + random.next(5) : 0; });
}

// Overlapping box outlines, some cut open by a one-pixel gap, and long lines.
void draw_outlines(Page& page, Lcg& random) {
    draw_ground(page, random);
    for (int i = 0; i < 60; ++i) {
        const int left = random.next(page_width) - 20, top = random.next(page_height) - 20;
        const int right = left + 2 + random.next(200), bottom = top + 2 + random.next(120);
        draw_outline(page, left, top, right, bottom);
        if (random.next(2) == 0) set(page, left + 1 + random.next(right - left - 1), top, 0);
        if (random.next(2) == 0) set(page, right, top + 1 + random.next(bottom - top - 1), 0);
    }
    for (int i = 0; i < 40; ++i) {
        const int x = random.next(page_width), y = random.next(page_height);
        const bool across = random.next(2) == 0;
        for (int k = random.next(400); k >= 0; --k)
            set(page, across ? x + k : x, across ? y : y + k, border);
    }
}

// A maze of one-pixel corridors carved from solid border, so every corridor bends and branches.
void draw_maze(Page& page, Lcg& random) {
    page.fill(border);
    constexpr int columns = page_width / 2, rows = page_height / 2;
    std::vector<bool> carved(columns * rows, false);
    std::vector<std::pair<int, int>> path{{random.next(columns), random.next(rows)}};
    carved[path.back().second * columns + path.back().first] = true;
    set(page, 2 * path.back().first, 2 * path.back().second, 0);
    while (!path.empty()) {
        const auto [cx, cy] = path.back();
        std::pair<int, int> options[4];
        int count = 0;
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = cx + dx, ny = cy + dy;
            if (nx >= 0 && nx < columns && ny >= 0 && ny < rows && !carved[ny * columns + nx]) {
                options[count++] = {nx, ny};
            }
        }
        if (count == 0) {
            path.pop_back();
            continue;
        }
        const auto [nx, ny] = options[random.next(count)];
        carved[ny * columns + nx] = true;
        set(page, cx + nx, cy + ny, 0);  // the wall between the two cells
        set(page, 2 * nx, 2 * ny, 0);
        path.emplace_back(nx, ny);
    }
    // A few walls knocked through, so the corridors also meet in loops.
    for (int i = 0; i < 300; ++i) set(page, random.next(page_width), random.next(page_height), 0);
}

// Square spirals with one-pixel walls and one-pixel lanes, wound both ways.
void draw_spirals(Page& page, Lcg& random) {
    draw_ground(page, random);
    for (int s = 0; s < 3; ++s) {
        const int cx = 100 + random.next(440), cy = 60 + random.next(230);
        int x = cx, y = cy, length = 2;
        const int turn = random.next(2) == 0 ? 1 : -1;
        int dx = 1, dy = 0;
        for (int leg = 0; leg < 120; ++leg) {
            for (int k = 0; k < length; ++k) {
                set(page, x, y, border);
                x += dx;
                y += dy;
            }
            const int ndx = -dy * turn, ndy = dx * turn;
            dx = ndx;
            dy = ndy;
            if (leg % 2 == 1) length += 2;
        }
    }
}

// Combs of border teeth from every page edge, open at alternate ends, so one region snakes up
// and down and left and right and the fill turns back into the row it came from at every tooth.
void draw_combs(Page& page, Lcg& random) {
    draw_ground(page, random);
    const int step = 2 + random.next(3);
    for (int x = step; x < page_width / 2; x += step) {
        const bool from_top = (x / step) % 2 == 0;
        for (int y = from_top ? 0 : 2; y < (from_top ? page_height / 2 - 2 : page_height / 2);
             ++y) {
            set(page, x, y, border);
        }
    }
    for (int y = page_height / 2 + step; y < page_height; y += step) {
        const bool from_left = (y / step) % 2 == 0;
        for (int x = from_left ? 0 : 1 + random.next(3); x < page_width - (from_left ? 1 : 0);
             ++x) {
            set(page, x, y, border);
        }
    }
    for (int x = page_width / 2 + 1; x < page_width; x += step) {
        for (int y = 0; y < page_height / 2; ++y) {
            if ((y + x) % 7 != 0) set(page, x, y, border);
        }
    }
}

// Scattered border pixels near the percolation edge: ragged regions touch every edge of the page.
void draw_scatter(Page& page, Lcg& random) {
    paint_all(page, [&] { return random.next(100) < 38 ? border : (random.next(9) == 0 ? 3 : 0); });
}

struct Picture {
    const char* what;
    void (*draw)(Page&, Lcg&);
};

const Picture pictures[] = {{"outlines with gaps", draw_outlines},
                            {"maze", draw_maze},
                            {"spirals", draw_spirals},
                            {"combs from every edge", draw_combs},
                            {"scatter", draw_scatter}};

int first_row_breaking_its_range(const Page& page) {
    for (int y = 0; y < page_height; ++y) {
        for (int x = 0; x < page_width; ++x) {
            const bool drawn = x >= page.row_first(y) && x <= page.row_last(y);
            if (!drawn && page[y * page_width + x] != page.row_rest(y)) return y;
        }
    }
    return -1;
}

class FloodFillBorderColour : public ::testing::Test {
  protected:
    void SetUp() override {
        install_test_backend();
        set_screen(9);
    }

    Page& page() { return machine().display.pages[0]; }

    // A fill in the border's colour from (x, y), given as -1 or as the colour itself.
    void fill_and_compare(int x, int y, bool border_as_default) {
        const Page expected = reference_fill(page(), x, y, border, border);
        flood_fill(static_cast<float>(x), static_cast<float>(y), border,
                   border_as_default ? -1 : border);
        ASSERT_EQ(differing_pixels(page(), expected), 0) << "seed " << x << "," << y;
        ASSERT_EQ(first_row_breaking_its_range(page()), -1) << "seed " << x << "," << y;
    }
};

TEST_F(FloodFillBorderColour, FillsOneAfterAnotherOnEveryPicture) {
    // The corners, the page's middle and spots at the ends of a word, then random seeds, some on
    // border pixels (which fill nothing); each fill leaves the page the next one starts from.
    const std::pair<int, int> fixed_seeds[] = {{0, 0},     {639, 0}, {0, 349},  {639, 349},
                                               {320, 175}, {63, 1},  {64, 348}, {1, 174}};
    for (const Picture& picture : pictures) {
        for (const std::uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(::testing::Message() << picture.what << ", seed " << seed);
            Lcg random(seed);
            picture.draw(page(), random);
            int fills = 0;
            for (const auto& [x, y] : fixed_seeds) fill_and_compare(x, y, ++fills % 2 == 0);
            for (int i = 0; i < 12; ++i) {
                fill_and_compare(random.next(page_width), random.next(page_height), i % 2 == 0);
            }
        }
    }
}

TEST_F(FloodFillBorderColour, ASeedOnTheBorderPaintsNothing) {
    Lcg random(7);
    draw_outlines(page(), random);
    const Page before = page();
    for (int x = 0; x < page_width; ++x) {
        for (int y = 0; y < page_height; y += 37) {
            if (page()[y * page_width + x] != border) continue;
            flood_fill(static_cast<float>(x), static_cast<float>(y), border, border);
        }
    }
    EXPECT_EQ(differing_pixels(page(), before), 0);
    EXPECT_EQ(first_row_breaking_its_range(page()), -1);
}

TEST_F(FloodFillBorderColour, AnEmptyPageFillsWhole) {
    // One span a row, and every row looked back at from the one below: nothing is left over.
    flood_fill(317, 201, border, border);
    EXPECT_EQ(differing_pixels(page(), reference_fill(Page{}, 317, 201, border, border)), 0);
    EXPECT_EQ(std::count(page().begin(), page().end(), border), page_width * page_height);
}

}  // namespace
}  // namespace korvane::testing

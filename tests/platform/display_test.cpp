// The graphics display: modes and pages, clears, colours, the pen, lines, boxes, ellipses, arcs,
// flood fills and page copies, pinned pixel by pixel on small regions.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/page_picture.h"
#include "platform/platform.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

using testing::active_pixel;
using testing::count_colour;
using testing::page_is_blank;
using testing::picture;

// Draws on a test machine's pages and compares the resulting pixels with small text pictures,
// pixel counts or a second way of computing the shape. Each test starts in mode 9 with a new
// backend, and the drawing calls work on the active page held in the machine's display state,
// which also keeps the pen, colours, cursor and a change counter. Cases that draw several shapes
// clear the page between them, because the counts cover the whole page. Far and huge coordinates
// are checked for both the right pixels and a bounded number of visited pixels.
constexpr float nan_value = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
// The height of a circle as a share of its width, about 0.729: a radius of 45 columns gives 45 *
// 0.729 = 32.8, so 33 rows.
constexpr float circle_aspect = 4.0f / 3.0f * 350.0f / 640.0f;
constexpr float half_turn = std::numbers::pi_v<float>;
constexpr float full_turn = 2 * std::numbers::pi_v<float>;

class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        backend_ = &testing::install_test_backend();
        // Mode 9 has pages to draw on; in mode 0 the drawing calls leave both pages blank.
        set_screen(9);
    }

    static DisplayState& display() { return machine().display; }
    // Returns a reference to the live page, so a test that wants to compare two drawings must copy
    // it into a Page before it clears the screen.
    static Page& active_page() { return display().pages[display().active_page]; }

    testing::TestBackend* backend_ = nullptr;
};

int count_in_column(int x, int colour) {
    int n = 0;
    for (int y = 0; y < page_height; ++y) n += active_pixel(x, y) == colour ? 1 : 0;
    return n;
}

// ---- Lines -------------------------------------------------------------------------------------

struct LineCase {
    const char* name;
    float x1, y1, x2, y2;
    int colour;
    int width, height;  // the region from (0, 0) that is compared
    // One character a pixel and a line break after each row: a dot for colour 0, otherwise the
    // colour as a hexadecimal digit, so 10 is a and 15 is f.
    const char* expected;
};

// Ends are rounded to whole pixels before the line is walked, with halves going to the even
// neighbour. The reversed cases expect the same picture as their partners, which fixes how a tie
// between two pixels is settled whichever end is given first.
const LineCase line_cases[] = {
    {"single point", 2, 1, 2, 1, 4, 5, 3, ".....\n..4..\n.....\n"},
    {"both ends round to one pixel", 1.6f, 1.4f, 2.4f, 0.6f, 4, 5, 3, ".....\n..4..\n.....\n"},
    {"horizontal, both ends drawn", 1, 1, 4, 1, 2, 6, 3, "......\n.2222.\n......\n"},
    {"vertical, both ends drawn", 1, 0, 1, 2, 2, 3, 4, ".2.\n.2.\n.2.\n...\n"},
    {"shallow: a half step rounds away from the left end", 0, 0, 4, 2, 15, 5, 3,
     "f....\n.ff..\n...ff\n"},
    {"shallow, given right to left", 4, 2, 0, 0, 15, 5, 3, "f....\n.ff..\n...ff\n"},
    {"shallow rising", 0, 2, 4, 0, 15, 5, 3, "...ff\n.ff..\nf....\n"},
    {"shallow rising, given right to left", 4, 0, 0, 2, 15, 5, 3, "...ff\n.ff..\nf....\n"},
    {"steep: a half step rounds away from the top end", 0, 0, 1, 3, 10, 2, 4, "a.\na.\n.a\n.a\n"},
    {"steep, given bottom to top", 1, 3, 0, 0, 10, 2, 4, "a.\na.\n.a\n.a\n"},
    {"diagonal", 0, 0, 2, 2, 3, 3, 3, "3..\n.3.\n..3\n"},
    {"halves to even: 0.5 to 0, 3.5 to 4, 1.5 to 2", 0.5f, 1.5f, 3.5f, 1.5f, 7, 6, 3,
     "......\n......\n77777.\n"},
    {"halves to even: 1.5 and 2.5 both to 2", 1.5f, 0.5f, 2.5f, 0.5f, 7, 5, 2, "..7..\n.....\n"},
    {"-0.5 rounds to 0, on the page", -0.5f, -0.5f, -0.5f, -0.5f, 9, 2, 2, "9.\n..\n"},
    {"-1.5 rounds to -2, off the page", -1.5f, 0, -1.5f, 0, 9, 2, 2, "..\n..\n"},
    {"entering from off the page at the top left", -2, -2, 2, 2, 5, 4, 4,
     "5...\n.5..\n..5.\n....\n"},
    {"NaN end draws nothing", 0, 0, nan_value, 2, 5, 3, 3, "...\n...\n...\n"},
    {"infinite end draws nothing", 0, 0, infinity, 0, 5, 3, 3, "...\n...\n...\n"},
};

TEST_F(DisplayTest, LinesArePinnedPixelByPixel) {
    for (const LineCase& c : line_cases) {
        SCOPED_TRACE(c.name);
        clear_screen();
        draw_line(c.x1, c.y1, c.x2, c.y2, c.colour);
        EXPECT_EQ(picture(0, 0, c.width, c.height), c.expected);
        // Background and line colour together must make up all 224000 pixels, so a pixel of a
        // third colour anywhere on the page fails the case.
        EXPECT_EQ(count_colour(active_page(), 0) + count_colour(active_page(), c.colour),
                  page_width * page_height)
            << "nothing is drawn outside the region but the line";
    }
}

// The pixels of a line on an unbounded plane, by the classic error-term walk from the left (or
// top) end, a tie stepping the minor axis.
std::set<std::pair<long, long>> reference_line(long x1, long y1, long x2, long y2) {
    // The walk takes one step at a time along the longer axis, u, and v follows the shorter one.
    // This gives one pixel for each u and leaves no gaps.
    const bool x_major = std::labs(x2 - x1) >= std::labs(y2 - y1);
    long u1 = x_major ? x1 : y1, v1 = x_major ? y1 : x1, u2 = x_major ? x2 : y2,
         v2 = x_major ? y2 : x2;
    // Starting from the smaller u makes the result independent of the order of the ends; v has to
    // be swapped with it to keep the points together.
    if (u1 > u2) {
        std::swap(u1, u2);
        std::swap(v1, v2);
    }
    const long du = u2 - u1, dv = std::labs(v2 - v1), step = v2 >= v1 ? 1 : -1;
    std::set<std::pair<long, long>> pixels;
    // The error is scaled by 2 * du to stay in whole numbers. For (0,0) to (4,2), du is 4, dv is 2
    // and the error starts at 0, so v steps at once: the pixels are (0,0), (1,1), (2,1), (3,2),
    // (4,2), as in the shallow case of the table.
    long error = 2 * dv - du, v = v1;
    for (long u = u1; u <= u2; ++u) {
        pixels.insert(x_major ? std::pair{u, v} : std::pair{v, u});
        // Zero is the exact tie, and including it makes the line step away from its starting end;
        // a plain greater-than would give other pixels for slopes such as one half.
        if (error >= 0) {
            v += step;
            error -= 2 * du;
        }
        error += 2 * dv;
    }
    return pixels;
}

TEST_F(DisplayTest, ClippedLinesKeepExactlyTheirPixelsOnThePage) {
    // A fixed seed gives the same lines on each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(7);
    // The ranges reach 3000 pixels beyond each side of the 640 by 350 page, so many lines are cut
    // at one or both ends and some miss it altogether.
    std::uniform_int_distribution<long> far_x(-3000, 3640), far_y(-3000, 3350);
    for (int i = 0; i < 400; ++i) {
        const long x1 = far_x(random), y1 = far_y(random), x2 = far_x(random), y2 = far_y(random);
        SCOPED_TRACE(::testing::PrintToString(std::vector{x1, y1, x2, y2}));
        clear_screen();
        draw_line(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                  static_cast<float>(y2), 12);
        int expected = 0;
        for (const auto& [x, y] : reference_line(x1, y1, x2, y2)) {
            // The reference has no page edges, so its pixels off the page are dropped here; what
            // remains must match the clipped line exactly, not merely a line between the two
            // clipped points.
            if (x < 0 || x >= page_width || y < 0 || y >= page_height) continue;
            ++expected;
            ASSERT_EQ(active_pixel(static_cast<int>(x), static_cast<int>(y)), 12) << x << "," << y;
        }
        // The loop has found each expected pixel lit; an equal total then rules out extra ones.
        ASSERT_EQ(count_colour(active_page(), 12), expected);
    }
}

TEST_F(DisplayTest, LinesAreTheSameInBothDirections) {
    // Fractional ends are used on purpose, so that rounding as well as the walk must treat both
    // directions alike. The ranges go 50 pixels past the page to include clipped lines.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(-50, 690), y(-50, 400);
    for (int i = 0; i < 300; ++i) {
        const float x1 = x(random), y1 = y(random), x2 = x(random), y2 = y(random);
        clear_screen();
        draw_line(x1, y1, x2, y2, 6);
        const Page forward = active_page();
        clear_screen();
        draw_line(x2, y2, x1, y1, 6);
        ASSERT_TRUE(forward == active_page()) << x1 << "," << y1 << " " << x2 << "," << y2;
    }
}

TEST_F(DisplayTest, HugeLinesDrawOnlyTheirPartOnThePage) {
    draw_line(320, 175, 1e30f, 175, 3);
    // Columns 320 to 639 make 320 pixels, one a column.
    EXPECT_EQ(count_colour(active_page(), 3), 320);
    EXPECT_EQ(active_pixel(320, 175), 3);
    EXPECT_EQ(active_pixel(639, 175), 3);

    clear_screen();
    draw_line(-1e30f, -1e30f, 1e30f, 1e30f, 3);
    // The line is the diagonal where x equals y, so it enters at (0,0), leaves at (349,349) and
    // lights one pixel in each row.
    EXPECT_EQ(count_colour(active_page(), 3), page_height);
    EXPECT_EQ(active_pixel(349, 349), 3);

    // A far end keeps the slope of its line: one row in three, with no rounding ties.
    clear_screen();
    draw_line(0, 0, 3e9f, 1e9f, 3);
    for (int column = 0; column < page_width; ++column) {
        // This is column / 3 rounded to the nearest row in whole numbers: column 1 gives 5 / 6 = 0
        // and column 2 gives 7 / 6 = 1. A third never ends in one half, so the rule for ties plays
        // no part.
        ASSERT_EQ(active_pixel(column, (2 * column + 3) / 6), 3) << column;
    }
    EXPECT_EQ(count_colour(active_page(), 3), page_width);

    // The same slope from a point on the page towards a far end.
    clear_screen();
    draw_line(320, 175, 3e30f, 1e30f, 3);
    for (int column = 320; column < page_width; ++column) {
        // The rounding is the same, but counted from the near end; if clipping moved that end or
        // bent the slope, the rows would drift along the 320 columns.
        ASSERT_EQ(active_pixel(column, 175 + (2 * (column - 320) + 3) / 6), 3) << column;
    }
    EXPECT_EQ(count_colour(active_page(), 3), 320);

    clear_screen();
    draw_line(100, -1e30f, 100, 1e30f, 3);
    EXPECT_EQ(count_in_column(100, 3), page_height);
    EXPECT_EQ(count_colour(active_page(), 3), page_height);

    clear_screen();
    // The first line stays left of column 0 for its whole length, although its rows span the page,
    // and the second runs past the right edge.
    draw_line(-1000, -1000, -10, 5000, 3);
    draw_line(700, -1e30f, 700, 1e30f, 3);
    EXPECT_TRUE(page_is_blank(display().active_page));
}

TEST_F(DisplayTest, FarAndHugeShapesCostNoMoreThanThePage) {
    // The page counts the pixels its drawing visits, so the test measures work instead of time and
    // does not depend on the speed of the machine.
    const std::uint64_t before = active_page().visited_pixels();
    for (int i = 0; i < 2000; ++i) {
        // The ends lie 6e38 apart, more than the largest float of about 3.4e38, so even their
        // distance overflows when it is taken in float.
        draw_line(-3e38f, 175, 3e38f, 176, 1);
        draw_line(320, 175, 1e30f, -7e29f, 2);
        draw_box(-3e38f, -3e38f, 3e38f, 3e38f, 3);
        draw_circle(320, 1e7f, 1e7f, 4);
        draw_circle(1e20f, 1e20f, 3e38f, 5);
        draw_arc(-5e6f, 175, 5e6f, 6, 0, full_turn, 0.5f);
    }
    // A line visits at most a page's width of steps, a box its four edges and an outline each
    // column and row of the page at most four times.
    constexpr std::uint64_t page_round = page_width + page_height;
    // With 640 + 350 = 990, a shape may visit 4 * 990 = 3960 pixels on average over the 12000
    // shapes. A single circle of radius 1e7 walked along its whole outline would use up a large
    // part of the total.
    EXPECT_LE(active_page().visited_pixels() - before, 2000 * 6 * 4 * page_round)
        << "2000 rounds of far shapes must not walk their full lengths";
}

// ---- Boxes -------------------------------------------------------------------------------------

TEST_F(DisplayTest, BoxesTakeTheirCornersInAnyOrder) {
    // Both diagonals of the same rectangle, each given from either end.
    const std::pair<float, float> corners[4][2] = {
        {{1, 1}, {4, 3}}, {{4, 3}, {1, 1}}, {{1, 3}, {4, 1}}, {{4, 1}, {1, 3}}};
    for (const auto& [first, second] : corners) {
        SCOPED_TRACE(::testing::PrintToString(std::vector{first, second}));
        clear_screen();
        fill_box(first.first, first.second, second.first, second.second, 5);
        EXPECT_EQ(picture(0, 0, 6, 5), "......\n.5555.\n.5555.\n.5555.\n......\n");
        clear_screen();
        draw_box(first.first, first.second, second.first, second.second, 5);
        EXPECT_EQ(picture(0, 0, 6, 5), "......\n.5555.\n.5..5.\n.5555.\n......\n");
    }
}

struct BoxCase {
    const char* name;
    bool filled;
    float x1, y1, x2, y2;
    // The part of the page to compare: its top left pixel, then its size. Boxes at the far corner
    // need a start other than (0, 0).
    int region_x, region_y, width, height;
    const char* expected;
};

// An outline that crosses the page's edge keeps only the sides that lie on the page. The box from
// (-5, -5) to (1, 1) shows parts of row 1 and column 1, and no new side is drawn along the edge
// where it is cut.
const BoxCase box_cases[] = {
    {"fill clipped at the top left", true, -5, -5, 1, 1, 0, 0, 3, 3, "55.\n55.\n...\n"},
    {"outline clipped at the top left", false, -5, -5, 1, 1, 0, 0, 3, 3, ".5.\n55.\n...\n"},
    {"outline clipped at the bottom right", false, 637, 347, 700, 400, 636, 346, 4, 4,
     "....\n.555\n.5..\n.5..\n"},
    {"fill clipped at the bottom right", true, 638, 348, 1e30f, 1e30f, 636, 346, 4, 4,
     "....\n....\n..55\n..55\n"},
    {"corners round halves to even", true, 0.5f, 0.5f, 2.5f, 1.5f, 0, 0, 4, 3,
     "555.\n555.\n555.\n"},
    {"a box of one pixel", false, 1, 1, 1, 1, 0, 0, 3, 3, "...\n.5.\n...\n"},
    {"a flat outline is one row", false, 0, 1, 2, 1, 0, 0, 3, 3, "...\n555\n...\n"},
    {"entirely off the page", true, -10, 5, -1, 9, 0, 4, 3, 7,
     "...\n...\n...\n...\n...\n...\n...\n"},
    {"NaN corner draws nothing", true, 0, 0, nan_value, 2, 0, 0, 3, 3, "...\n...\n...\n"},
};

TEST_F(DisplayTest, BoxesAreClippedAtTheEdges) {
    for (const BoxCase& c : box_cases) {
        SCOPED_TRACE(c.name);
        clear_screen();
        if (c.filled) {
            fill_box(c.x1, c.y1, c.x2, c.y2, 5);
        } else {
            draw_box(c.x1, c.y1, c.x2, c.y2, 5);
        }
        EXPECT_EQ(picture(c.region_x, c.region_y, c.width, c.height), c.expected);
    }
}

TEST_F(DisplayTest, AFillBeyondThePageCoversItWhole) {
    // 640 and 350 are one past the last column and row, so both are clipped and no pixel may be
    // missed or wrapped to the other side.
    fill_box(0, 0, 640, 350, 2);
    EXPECT_EQ(count_colour(active_page(), 2), page_width * page_height);
    fill_box(-1e30f, 3e38f, 1e30f, -3e38f, 4);
    EXPECT_EQ(count_colour(active_page(), 4), page_width * page_height);
}

// ---- Colours, the drawing colour and the pen ---------------------------------------------------

TEST_F(DisplayTest, ColoursWrapIntoThePalette) {
    set_color(13);
    // For drawing, -1 stands for the foreground, which is why 13 is set first. Other values keep
    // their low four bits: 99 is 6 * 16 + 3 and gives 3, and -2 gives 14. The two ends of the int
    // range make sure the wrap does not overflow.
    const std::pair<int, int> cases[] = {{-1, 13}, {0, 0},        {15, 15},    {16, 0},
                                         {17, 1},  {-2, 14},      {-16, 0},    {-17, 15},
                                         {99, 3},  {INT_MAX, 15}, {INT_MIN, 0}};
    for (const auto& [given, expected] : cases) {
        SCOPED_TRACE(given);
        fill_box(0, 0, 0, 0, given);
        EXPECT_EQ(active_pixel(0, 0), expected);
        EXPECT_EQ(display().drawing_colour, expected);
    }
}

TEST_F(DisplayTest, SetColorWrapsAndLeavesTheDrawingColour) {
    draw_line(0, 0, 1, 1, 3);
    // Values wrap here too: -3 + 16 = 13 and 18 - 16 = 2.
    set_color(-3, 18);
    EXPECT_EQ(display().foreground, 13);
    EXPECT_EQ(display().background, 2);
    EXPECT_EQ(display().drawing_colour, 3) << "set_color does not touch the drawing colour";
    set_screen(9);
    EXPECT_EQ(display().drawing_colour, 13) << "set_screen takes the foreground";
    EXPECT_EQ(display().foreground, 13) << "set_screen keeps the foreground";
}

struct PenCase {
    const char* name;
    std::function<void()> draw;
    float pen_x, pen_y;
    int drawing_colour;
};

// A line or box leaves the pen at its second point and a circle, arc or fill at its centre or
// start. The position is kept as given, neither rounded nor clipped, as 5.5 and -100 show, while
// the colour is kept wrapped, so 21 is stored as 5. The 11 of the second case is the foreground
// set by the test that runs these.
std::vector<PenCase> pen_cases() {
    return {
        {"line", [] { draw_line(1, 2, 30, 40, 6); }, 30, 40, 6},
        {"line in the foreground", [] { draw_line(1, 2, 30, 40); }, 30, 40, 11},
        {"box", [] { draw_box(50, 60, 5, 6, 21); }, 5, 6, 5},
        {"fill", [] { fill_box(50, 60, 5.5f, 6.25f, 4); }, 5.5f, 6.25f, 4},
        {"circle", [] { draw_circle(100, 90, 10, 2); }, 100, 90, 2},
        {"arc", [] { draw_arc(70, 80, 10, 9, 0, 1, 0.5f); }, 70, 80, 9},
        {"flood fill", [] { flood_fill(12, 13, 14, 15); }, 12, 13, 14},
        {"flood fill off the page", [] { flood_fill(-12, 13, 1); }, -12, 13, 1},
        {"line off the page", [] { draw_line(-9, -9, -100, -50, 8); }, -100, -50, 8},
        {"circle of negative radius", [] { draw_circle(7, 8, -1, 10); }, 7, 8, 10},
    };
}

TEST_F(DisplayTest, EveryPrimitiveSetsTheDrawingColourAndMovesThePen) {
    // Mode 0 draws no pixels, yet the pen and drawing colour must move just as in mode 9.
    for (int mode : {9, 0}) {
        for (const PenCase& c : pen_cases()) {
            SCOPED_TRACE(std::string(c.name) + (mode == 0 ? " in text mode" : ""));
            set_screen(mode);
            set_color(11);
            c.draw();
            EXPECT_EQ(display().last_x, c.pen_x);
            EXPECT_EQ(display().last_y, c.pen_y);
            EXPECT_EQ(display().drawing_colour, c.drawing_colour);
        }
    }
}

TEST_F(DisplayTest, TextModeHasNoPageToDrawOn) {
    set_screen(0);
    draw_line(0, 0, 639, 349, 4);
    fill_box(0, 0, 639, 349, 4);
    draw_circle(320, 175, 50, 4);
    draw_arc(320, 175, 50, 4, 0, 3, 1);
    flood_fill(320, 175, 4);
    EXPECT_TRUE(page_is_blank(0));
    EXPECT_TRUE(page_is_blank(1));
}

// ---- Circles and arcs --------------------------------------------------------------------------

// Checks that the outline's four extreme pixels are lit and nothing lies outside its bounding box.
void expect_extremes(int cx, int cy, int a, int b, int colour) {
    EXPECT_EQ(active_pixel(cx + a, cy), colour) << "right";
    EXPECT_EQ(active_pixel(cx - a, cy), colour) << "left";
    EXPECT_EQ(active_pixel(cx, cy - b), colour) << "top";
    EXPECT_EQ(active_pixel(cx, cy + b), colour) << "bottom";
    // Counts the colour inside the box and compares it with the whole page, so the caller must
    // draw in a colour that appears nowhere else and keep the box on the page.
    int inside = 0;
    for (int y = cy - b; y <= cy + b; ++y) {
        for (int x = cx - a; x <= cx + a; ++x) inside += active_pixel(x, y) == colour ? 1 : 0;
    }
    EXPECT_EQ(inside, count_colour(machine().display.pages[machine().display.active_page], colour))
        << "pixels outside the bounding box";
}

TEST_F(DisplayTest, CircleExtremesAreExact) {
    const float radii[] = {1, 2, 3, 10, 12.5f, 13.7f, 25, 45, 100, 174};
    for (float r : radii) {
        SCOPED_TRACE(r);
        clear_screen();
        draw_circle(320, 175, r, 14);
        // The height comes from the unrounded radius: 13.7 is 14 across, and 13.7 * 0.729 = 9.99
        // gives 10 down. The width of 12.5 is a tie and goes to the even 12.
        expect_extremes(320, 175, round_int(r), round_int(r * circle_aspect), 14);
    }
}

TEST_F(DisplayTest, SmallCirclesArePinned) {
    draw_circle(2, 1, 0, 14);
    EXPECT_EQ(picture(0, 0, 5, 3), ".....\n..e..\n.....\n") << "radius 0 is one pixel";
    clear_screen();
    draw_circle(2, 1, 0.4f, 14);
    EXPECT_EQ(picture(0, 0, 5, 3), ".....\n..e..\n.....\n") << "radius 0.4 rounds to 0";
    clear_screen();
    draw_circle(2, 1, 1, 14);
    EXPECT_EQ(picture(0, 0, 5, 3), "..e..\n.e.e.\n..e..\n");
    clear_screen();
    draw_circle(2, 1, 2, 14);
    // The half height is 2 * 0.729 = 1.46, which rounds to 1, so the circle is five pixels wide
    // but three high.
    EXPECT_EQ(picture(0, 0, 5, 3), ".eee.\ne...e\n.eee.\n");
    clear_screen();
    draw_circle(2, 1, -1, 14);
    draw_circle(2, 1, nan_value, 14);
    draw_circle(nan_value, 1, 3, 14);
    draw_arc(2, 1, 3, 14, nan_value, 1, 1);
    draw_arc(2, 1, 3, 14, 0, 1, infinity);
    EXPECT_TRUE(page_is_blank(0)) << "negative and non-finite radii, centres and angles";
}

TEST_F(DisplayTest, TheRadarRimIsThirtyThreeHigh) {
    draw_circle(50, 40, 45, 10);
    expect_extremes(50, 40, 45, 33, 10);
}

TEST_F(DisplayTest, OutlinesAreClosed) {
    // A fill from the centre must not leak out of any outline.
    const float aspects[] = {0.1f, 0.3f, circle_aspect, 1, 2, 3.5f, 4, 10};
    for (float aspect : aspects) {
        // Small radii are taken one by one, because there a single wrong step opens a gap; larger
        // ones go by 13. The last is 163, which keeps the outline on the page even when the radius
        // runs along the rows.
        for (float r = 1; r < 175; r += r < 20 ? 1 : 13) {
            SCOPED_TRACE(::testing::PrintToString(std::vector{aspect, r}));
            clear_screen();
            draw_arc(320, 175, r, 15, 0, full_turn, aspect);
            flood_fill(320, 175, 2, 15);
            // These three points lie outside the outline, in the corner and above and to the left
            // of the centre; paint on one of them means that the fill got out.
            ASSERT_EQ(active_pixel(0, 0), 0);
            ASSERT_EQ(active_pixel(320, 0), 0);
            ASSERT_EQ(active_pixel(0, 175), 0);
        }
    }
}

TEST_F(DisplayTest, AFullArcInTheCircleAspectIsTheCircle) {
    for (float r : {1.0f, 7.0f, 20.0f, 45.0f, 150.0f}) {
        SCOPED_TRACE(r);
        clear_screen();
        draw_circle(300, 170, r, 9);
        const Page circle = active_page();
        clear_screen();
        draw_arc(300, 170, r, 9, 0, full_turn, circle_aspect);
        EXPECT_TRUE(circle == active_page());
    }
}

struct AspectCase {
    float r, aspect;
    int across, down;  // the semi-axes in whole pixels
};

TEST_F(DisplayTest, ArcAspectSquashesOneAxis) {
    const AspectCase cases[] = {
        {20, 3.5f, 6, 20},  // 20 / 3.5 = 5.7
        {30, 3.5f, 9, 30},  // 8.6
        {20, 0.1f, 20, 2},  //
        {10, 4, 2, 10},     // 2.5 rounds to even
        {10, 1, 10, 10},    //
        {14, 0.5f, 14, 7},  //
        {9, 0, 9, 0},       // flat: one row
    };
    for (const AspectCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector{c.r, c.aspect}));
        clear_screen();
        draw_arc(320, 175, c.r, 12, 0, full_turn, c.aspect);
        expect_extremes(320, 175, c.across, c.down, 12);
    }
    clear_screen();
    draw_arc(320, 175, 10, 12, 0, full_turn, -0.5f);
    EXPECT_TRUE(page_is_blank(0)) << "a negative aspect makes a negative radius";
}

// Both corners belong to the rectangle, and x1 and y1 must be the smaller values; otherwise the
// loops do not run and the count is 0.
int count_in(int colour, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) n += active_pixel(x, y) == colour ? 1 : 0;
    }
    return n;
}

TEST_F(DisplayTest, ArcsRunCounterClockwiseFromStartToEnd) {
    // A quarter from +x to straight up: only the upper right.
    draw_arc(100, 100, 20, 4, 0, half_turn / 2, 1);
    EXPECT_EQ(active_pixel(120, 100), 4);
    // Rows grow downwards on the page while angles turn upwards, so a quarter turn from (120, 100)
    // ends at row 80.
    EXPECT_EQ(active_pixel(100, 80), 4);
    EXPECT_EQ(count_in(4, 100, 80, 120, 100), count_colour(active_page(), 4));

    // From 3 through 0: the lower half of a flat hull, its two ends and nothing above the row of
    // its centre.
    clear_screen();
    // An end smaller than the start makes the arc pass through the full turn: from 3 by way of the
    // bottom to 0. At angle 3 the point is only 2 * sin 3 = 0.28 rows above the centre, which
    // rounds to the centre's row, so nothing shows above it.
    draw_arc(400, 197, 20, 6, 3, 0, 0.1f);
    EXPECT_EQ(active_pixel(420, 197), 6);
    EXPECT_EQ(active_pixel(380, 197), 6);
    EXPECT_EQ(active_pixel(400, 199), 6);
    EXPECT_EQ(count_in(6, 370, 190, 430, 196), 0);
    EXPECT_EQ(count_in(6, 380, 197, 420, 199), count_colour(active_page(), 6));

    // The two halves of the radar's own-ship symbol close the upright ellipse between them.
    clear_screen();
    draw_arc(50, 40, 10, 12, 1.5f, 5, 4);
    // The second arc begins where the first ends and the other way round; if either left out an
    // end pixel or strayed from the full outline, the comparison below would fail.
    draw_arc(50, 40, 10, 12, 5, 1.5f, 4);
    const Page halves = active_page();
    clear_screen();
    draw_arc(50, 40, 10, 12, 0, full_turn, 4);
    EXPECT_TRUE(halves == active_page());
}

TEST_F(DisplayTest, ArcAnglesAreBroughtIntoOneTurn) {
    struct Equivalent {
        float start, end, same_start, same_end;
    };
    // Whole turns are added or taken away until an angle lies within one turn, each end by itself.
    // In the last case -20 needs four turns and becomes 5.13, while -18 needs three and becomes
    // 0.85, so the arc runs through angle 0.
    const Equivalent cases[] = {
        {7, 8, 7 - full_turn, 8 - full_turn},
        {-1, 1, full_turn - 1, 1},
        {full_turn, half_turn / 2, 0, half_turn / 2},
        {-20, -18, -20 + 4 * full_turn, -18 + 3 * full_turn},
    };
    for (const Equivalent& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector{c.start, c.end}));
        clear_screen();
        draw_arc(320, 175, 60, 7, c.start, c.end, 0.8f);
        const Page given = active_page();
        // Without this check, two blank pages would also compare equal.
        EXPECT_GT(count_colour(given, 7), 0);
        clear_screen();
        draw_arc(320, 175, 60, 7, c.same_start, c.same_end, 0.8f);
        EXPECT_TRUE(given == active_page());
    }
}

TEST_F(DisplayTest, AHugeCircleShowsItsTopAcrossThePage) {
    // The top of a circle of radius about 1.4 million, centred far below the page.
    const float r = 1371300.0f;
    // 1371300 * 0.729 is about 999906, so with the centre at row 1000000 the top comes to lie near
    // row 94. The two assertions below make sure that it is on the page before pixels are read
    // there.
    const int down = round_int(r * circle_aspect);
    const int top = 1000000 - down;
    ASSERT_GE(top, 0);
    ASSERT_LT(top, 340);
    draw_circle(320, 1000000, r, 11);
    EXPECT_EQ(active_pixel(320, top), 11);
    // At 320 columns from its middle, a curve this flat has dropped by less than 0.03 of a pixel,
    // so it can take up at most two neighbouring rows.
    EXPECT_EQ(count_in(11, 0, top, 639, top + 1), count_colour(active_page(), 11));
    for (int column = 0; column < page_width; ++column) {
        ASSERT_GE(count_in(11, column, top, column, top + 1), 1) << column;
    }
}

// ---- Flood fill --------------------------------------------------------------------------------

TEST_F(DisplayTest, FloodFillStopsAtItsBorder) {
    draw_box(10, 10, 20, 20, 4);
    flood_fill(15, 15, 2, 4);
    // The box is 11 pixels a side: 9 * 9 = 81 inside and 121 - 81 = 40 on the border.
    EXPECT_EQ(count_colour(active_page(), 2), 81);
    EXPECT_EQ(count_colour(active_page(), 4), 40);
    EXPECT_EQ(picture(9, 9, 4, 4), "....\n.444\n.422\n.422\n");
}

TEST_F(DisplayTest, AFillCrossesOtherColoursAndStopsOnlyAtTheBorder) {
    draw_box(10, 10, 30, 30, 4);
    draw_line(12, 20, 28, 20, 1);  // another colour: filled over
    draw_line(20, 11, 20, 29, 2);  // the paint colour already, splitting the box in two
    flood_fill(12, 12, 2, 4);
    // The inside is 19 by 19, and the splitting line counts as painted already. A fill that took
    // its own paint for a wall would leave the lower right half empty.
    EXPECT_EQ(count_colour(active_page(), 2), 19 * 19);
    EXPECT_EQ(count_colour(active_page(), 1), 0);
}

TEST_F(DisplayTest, FloodFillGoesAroundHoles) {
    draw_box(10, 10, 30, 30, 4);
    fill_box(13, 13, 16, 16, 4);  // a solid island
    draw_box(20, 20, 27, 27, 4);  // a ring, whose inside is not reached
    flood_fill(11, 29, 3, 4);
    // The island covers 4 * 4 = 16 pixels and the ring with its inside 8 * 8 = 64, both out of
    // reach of the paint.
    EXPECT_EQ(count_colour(active_page(), 3), 19 * 19 - 16 - 64);
    EXPECT_EQ(count_in(0, 21, 21, 26, 26), 36);
}

TEST_F(DisplayTest, FloodFillFollowsAWindingPassage) {
    // Walls hang from the top and stand on the bottom in turn, so the region winds up and down.
    draw_box(0, 0, 120, 100, 15);
    for (int x = 10; x < 120; x += 10) {
        const bool from_top = (x / 10) % 2 == 1;
        // Odd walls leave rows 96 to 99 open at the bottom and even walls rows 1 to 4 at the top,
        // so the fill has to turn back at each wall to reach the next passage.
        draw_line(static_cast<float>(x), from_top ? 0 : 5, static_cast<float>(x),
                  from_top ? 95 : 100, 15);
    }
    // Counted before the fill, while the open pixels still have colour 0; afterwards this is the
    // number that must carry the paint.
    const int open = count_in(0, 1, 1, 119, 99);
    flood_fill(5, 50, 9, 15);
    EXPECT_EQ(count_colour(active_page(), 9), open);
}

TEST_F(DisplayTest, FloodFillBorderMinusOneIsThePaint) {
    draw_circle(130, 50, 25, 14);
    // No border is given, so the paint colour itself stops the fill, and the circle is drawn in
    // that colour to hold it.
    flood_fill(130, 50, 14);
    int inside = 0;
    for (int y = 25; y <= 75; ++y) inside += count_in(14, 130, y, 130, y);
    // The half height is 25 * 0.729 = 18.2, so 18: rows 32 to 68 make 37 pixels, the two on the
    // outline included.
    EXPECT_EQ(inside, 2 * 18 + 1) << "the centre column is solid from top to bottom";
    EXPECT_EQ(active_pixel(0, 0), 0);
}

TEST_F(DisplayTest, FloodFillStartsOnlyOnTheRegion) {
    draw_box(10, 10, 20, 20, 4);
    // A start is rounded like other coordinates before it is tested: 19.5 goes to the even 20,
    // which is the right wall of the box.
    const struct {
        const char* name;
        float x, y;
    } starts[] = {{"left of the page", -1, 5},
                  {"right of the page", 640, 5},
                  {"below the page", 5, 350},
                  {"NaN", nan_value, 5},
                  {"far away", -1e30f, 1e30f},
                  {"on the border", 10, 15},
                  {"rounded onto the border", 19.5f, 15}};
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        flood_fill(start.x, start.y, 3, 4);
        EXPECT_EQ(count_colour(active_page(), 3), 0);
    }
}

TEST_F(DisplayTest, FillingTheWholePageIsFast) {
    // Each pixel painted once, and a search or two a row; a paint of its own is also unmarked
    // once, where the border's own colour needs no marks.
    const struct {
        int paint, border;
        std::uint64_t passes;
    } fills[] = {{3, 15, 2}, {15, 15, 1}};
    for (const auto& fill : fills) {
        SCOPED_TRACE(fill.paint);
        const std::uint64_t before = active_page().visited_pixels();
        for (int i = 0; i < 50; ++i) {
            clear_screen();
            flood_fill(0, 0, fill.paint, fill.border);
        }
        EXPECT_EQ(count_colour(active_page(), fill.paint), page_width * page_height);
        // The page has 224000 pixels, so a fill may visit 449400 with a paint of its own and
        // 225400 with the border's colour; the extra 1400 is four for each row.
        EXPECT_LE(active_page().visited_pixels() - before,
                  50 * (fill.passes * page_width * page_height + 4 * page_height));
    }
}

// ---- Pages -------------------------------------------------------------------------------------

TEST_F(DisplayTest, CopyPageShowsAFrameWhenItLandsOnTheShownPage) {
    // Page 1 is drawn on while page 0 is shown, so the box stays hidden until the copy.
    set_screen(9, 1, 0);
    fill_box(3, 3, 5, 5, 7);
    copy_page(1, 0);
    EXPECT_TRUE(display().pages[0] == display().pages[1]);
    EXPECT_EQ(backend_->frames, 1);

    fill_box(0, 0, 0, 0, 2);
    copy_page(0, 1);  // onto the hidden page
    // The pixel was just drawn in colour 2, so a 0 shows that the copy to the hidden page was made
    // even though no frame was shown.
    EXPECT_EQ(testing::pixel_at(1, 0, 0), 0);
    EXPECT_EQ(backend_->frames, 1);

    copy_page(1, 2);
    copy_page(-1, 0);
    EXPECT_EQ(backend_->frames, 1) << "no such page";

    set_screen(0);
    copy_page(1, 0);
    EXPECT_EQ(backend_->frames, 1) << "text mode shows no pages";
}

TEST_F(DisplayTest, ANewModeClearsEverything) {
    set_color(14, 1);
    set_screen(9, 1, 1);
    fill_box(0, 0, 639, 349, 5);
    copy_page(1, 0);
    draw_line(1, 2, 3, 4, 6);
    locate(5, 7);
    // Taken before the mode changes, because the counter must go on rising and not be reset along
    // with the rest.
    const auto changes = display().changes;
    set_screen(0);
    EXPECT_TRUE(page_is_blank(0));
    EXPECT_TRUE(page_is_blank(1));
    for (const TextCell& cell : display().cells) {
        ASSERT_EQ(cell.character, ' ');
        ASSERT_EQ(cell.foreground, 14);
        ASSERT_EQ(cell.background, 1);
    }
    EXPECT_EQ(display().active_page, 0);
    EXPECT_EQ(display().visual_page, 0);
    EXPECT_EQ(display().cursor_row, 1);
    EXPECT_EQ(display().cursor_column, 1);
    // The pen returns to the middle of the 640 by 350 page, not to a corner.
    EXPECT_EQ(display().last_x, 320);
    EXPECT_EQ(display().last_y, 175);
    EXPECT_EQ(display().drawing_colour, 14);
    EXPECT_GT(display().changes, changes);
}

TEST_F(DisplayTest, TheSameModeOnlyChangesPages) {
    set_screen(9, 1, 0);
    // The drawing goes to page 1, which the next set_screen makes the shown page; its 100 pixels
    // must survive, as must the cursor and the pen.
    fill_box(0, 0, 9, 9, 5);
    draw_line(21, 22, 23, 24, 6);
    locate(5, 7);
    set_screen(9, 0, 1);
    EXPECT_EQ(count_colour(display().pages[1], 5), 100);
    EXPECT_EQ(display().cursor_row, 5);
    EXPECT_EQ(display().last_x, 23);
    EXPECT_EQ(display().active_page, 0);
    EXPECT_EQ(display().visual_page, 1);
}

struct PageCase {
    const char* name;
    std::function<void()> call;
    int active, visual;
};

TEST_F(DisplayTest, PageRules) {
    // A call with a page or mode that does not exist is dropped as a whole, so those cases expect
    // the 0 and 1 the loop sets up. When only the mode is given, the same mode keeps its pages and
    // a new mode sets both to 0.
    const PageCase cases[] = {
        {"both pages", [] { set_screen(9, 1, 0); }, 1, 0},
        {"an active page alone is also shown", [] { set_screen(9, 1); }, 1, 1},
        {"no pages keeps them", [] { set_screen(9); }, 0, 1},
        {"no such active page", [] { set_screen(9, 2); }, 0, 1},
        {"no such visual page", [] { set_screen(9, 0, -1); }, 0, 1},
        {"no such mode", [] { set_screen(7, 1, 0); }, 0, 1},
        {"a new mode with pages given", [] { set_screen(0, 1, 0); }, 1, 0},
        {"a new mode without pages", [] { set_screen(0); }, 0, 0},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the starting pages for each case, and brings the display back to mode 9 after a
        // case that went to text mode.
        set_screen(9, 0, 1);
        c.call();
        EXPECT_EQ(display().active_page, c.active);
        EXPECT_EQ(display().visual_page, c.visual);
    }
}

TEST_F(DisplayTest, AnUnknownModeChangesNothing) {
    fill_box(0, 0, 9, 9, 5);
    draw_line(21, 22, 23, 24, 6);
    // Mode 1 is not supported: the call must return before it clears the page or resets the
    // drawing colour to the foreground.
    set_screen(1);
    EXPECT_EQ(display().mode, 9);
    EXPECT_EQ(count_colour(display().pages[0], 5), 100);
    EXPECT_EQ(display().drawing_colour, 6);
}

TEST_F(DisplayTest, ClearScreenClearsTheActivePageOrTheCells) {
    set_screen(9, 1, 0);
    fill_box(0, 0, 639, 349, 5);
    copy_page(1, 0);
    locate(3, 3);
    clear_screen();
    EXPECT_TRUE(page_is_blank(1));
    // The shown page keeps the copied frame, so a program can clear and redraw the hidden page
    // without a blank moment on the screen.
    EXPECT_EQ(count_colour(display().pages[0], 5), page_width * page_height);
    EXPECT_EQ(display().cursor_row, 1);
    EXPECT_EQ(display().cursor_column, 1);

    set_screen(0);
    print_text("hello");
    // Changed after the text is printed, so the cells can only have these colours if clearing
    // writes them anew.
    set_color(9, 4);
    clear_screen();
    EXPECT_EQ(display().cursor_column, 1);
    for (const TextCell& cell : display().cells) {
        ASSERT_EQ(cell.character, ' ');
        ASSERT_EQ(cell.foreground, 9);
        ASSERT_EQ(cell.background, 4);
    }
}

TEST_F(DisplayTest, ChangesAreCountedForAWindowToRedraw) {
    // The order matters: the fixture starts in mode 9, so the first call is a real change to text
    // mode and the second brings back the pages that the later drawing calls need.
    const std::function<void()> changes[] = {
        [] { set_screen(0); },   [] { set_screen(9); },           [] { set_screen(9, 0, 1); },
        [] { clear_screen(); },  [] { draw_line(0, 0, 5, 5); },   [] { fill_box(0, 0, 5, 5); },
        [] { copy_page(0, 1); }, [] { flood_fill(100, 100, 3); },
    };
    for (const auto& change : changes) {
        const auto before = display().changes;
        change();
        // Only growth is required, not a step of one, so a call may raise the counter more than
        // once.
        EXPECT_GT(display().changes, before);
    }
}

// A window looks at the shown picture again only when it may have changed: drawing on the hidden
// page, clearing it or copying onto it counts as a change but not as one to what is shown.
TEST_F(DisplayTest, ChangesToWhatIsShownAreCountedApart) {
    struct Case {
        const char* what;
        std::function<void()> change;
        bool shown;
    };
    const Case cases[] = {
        {"a line on the hidden page", [] { draw_line(0, 0, 5, 5); }, false},
        {"a fill on the hidden page", [] { flood_fill(100, 100, 3); }, false},
        {"a clear of the hidden page", [] { clear_screen(); }, false},
        {"text on the hidden page", [] { print_text("A"); }, false},
        {"a copy onto the hidden page", [] { copy_page(0, 1); }, false},
        {"a copy onto the shown page", [] { copy_page(1, 0); }, true},
        {"the hidden page shown", [] { set_screen(9, 1, 1); }, true},
        {"a box on the shown page", [] { fill_box(0, 0, 5, 5); }, true},
        {"text on the shown page", [] { print_line("A"); }, true},
        {"a clear of the shown page", [] { clear_screen(); }, true},
        {"text mode", [] { set_screen(0); }, true},
        {"text cells", [] { print_text("A"); }, true},
        {"a clear of the cells", [] { clear_screen(); }, true},
    };
    set_screen(9, 1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = display().changes;
        const auto shown_before = display().shown_changes;
        c.change();
        EXPECT_GT(display().changes, before);
        EXPECT_EQ(display().shown_changes > shown_before, c.shown);
    }
}

}  // namespace
}  // namespace korvane

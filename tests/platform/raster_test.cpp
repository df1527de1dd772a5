// The raster module on tiny bitmaps, pixel by pixel: inclusive ends, clipping at every edge, the
// rounding of lines, the extremes of ellipses and arcs, fills around holes; and the fast forms
// (kept outlines, the span fills) against the plain ones beside them.
#include "platform/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "platform/reference_fill.h"

namespace korvane::raster {
namespace {

// A bitmap with its rows further apart than its width, so a store past a row's end shows in the
// gap, which must stay as it was.
class Bitmap {
  public:
    // The tests here paint with colours 1 to 5, so any store in the gap changes it. A test
    // painting with 9 could not see such a store.
    static constexpr Pixel gap = 9;

    // Each row takes width + 3 pixels, the last three being the gap; the picture part starts as
    // colour 0.
    Bitmap(int width, int height)
        : width_(width),
          height_(height),
          pixels_(static_cast<std::size_t>((width + 3) * height), 0) {
        for (int y = 0; y < height; ++y) {
            for (int x = width; x < width + 3; ++x) pixels_[index(x, y)] = gap;
        }
    }

    // Rows of '.' for 0 and hex digits for other colours, '\n' after each.
    explicit Bitmap(const std::string& picture)
        : Bitmap(static_cast<int>(picture.find('\n')),
                 static_cast<int>(std::count(picture.begin(), picture.end(), '\n'))) {
        // The width is the place of the first '\n' and the height the number of them, so the last
        // row needs its '\n' too and all rows must be equally long. ".1..\n1...\n....\n" makes a
        // bitmap 4 wide and 3 high.
        int x = 0, y = 0;
        for (const char c : picture) {
            if (c == '\n') {
                ++y;
                x = 0;
                continue;
            }
            // A character that is neither '.' nor a hex digit makes std::stoi throw.
            pixels_[index(x++, y)] =
                static_cast<Pixel>(c == '.' ? 0 : std::stoi(std::string(1, c), nullptr, 16));
        }
    }

    // The view points into this bitmap's own pixels and counter, so it must not outlive the
    // bitmap. The count adds up over all views taken from it.
    View view() { return {pixels_.data(), width_, height_, width_ + 3, &visited_}; }

    std::string picture() const {
        std::string text;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const Pixel p = pixels_[index(x, y)];
                // The mask keeps the index within the sixteen digits: a stray 18 would show as
                // '2'.
                text += p == 0 ? '.' : "0123456789abcdef"[p & 15];
            }
            text += '\n';
        }
        return text;
    }

    // The gap also catches a store just left of a row's start, as that lands at the end of the row
    // above. Only the first row has no gap before it.
    bool gaps_intact() const {
        for (int y = 0; y < height_; ++y) {
            for (int x = width_; x < width_ + 3; ++x) {
                if (pixels_[index(x, y)] != gap) return false;
            }
        }
        return true;
    }

    std::uint64_t visited() const { return visited_; }
    // Gaps are compared along with the picture, but not the visit counts, which may differ between
    // two ways of drawing the same thing.
    bool operator==(const Bitmap& other) const { return pixels_ == other.pixels_; }

  private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * (width_ + 3) + x); }

    int width_, height_;
    std::vector<Pixel> pixels_;
    std::uint64_t visited_ = 0;
};

// `drawn` is the box the call must return, its right and bottom edges included. An empty box means
// that nothing was drawn.
struct LineCase {
    const char* what;
    Coord x1, y1, x2, y2;
    const char* expected;
    Box drawn;
};

// The expected rows follow from rounding the exact height at each column. From (0, 0) to (7, 2),
// column 1 is at 0.29 and stays on row 0, column 2 at 0.57 goes to row 1, and column 6 at 1.71 to
// row 2. From (-3, -1) to (10, 3), column 0 is at -0.08 and so on row 0: the rounding follows the
// whole line, not a new one begun at the edge.
const LineCase line_cases[] = {
    {"a shallow line, halves away from the start",
     0,
     0,
     7,
     2,
     "11......\n..1111..\n......11\n........\n........\n",
     {0, 0, 7, 2}},
    {"the same line given from its other end",
     7,
     2,
     0,
     0,
     "11......\n..1111..\n......11\n........\n........\n",
     {0, 0, 7, 2}},
    {"a half step goes to the far row",
     0,
     0,
     2,
     1,
     "1.......\n.11.....\n........\n........\n........\n",
     {0, 0, 2, 1}},
    {"a steep line walks its rows",
     1,
     0,
     2,
     4,
     ".1......\n.1......\n..1.....\n..1.....\n..1.....\n",
     {1, 0, 2, 4}},
    {"both ends past the edges, clipped on entry",
     -3,
     -1,
     10,
     3,
     "11......\n..1111..\n......11\n........\n........\n",
     {0, 0, 7, 2}},
    {"a level line across the whole view",
     -2,
     4,
     20,
     4,
     "........\n........\n........\n........\n11111111\n",
     {0, 4, 7, 4}},
    {"an upright line on the last column",
     7,
     -9,
     7,
     2,
     ".......1\n.......1\n.......1\n........\n........\n",
     {7, 0, 7, 2}},
    {"one point, both ends the same",
     4,
     3,
     4,
     3,
     "........\n........\n........\n....1...\n........\n",
     {4, 3, 4, 3}},
    {"a diagonal through the corner",
     -1,
     -1,
     5,
     5,
     "1.......\n.1......\n..1.....\n...1....\n....1...\n",
     {0, 0, 4, 4}},
    {"a line wholly outside",
     -5,
     -5,
     -1,
     10,
     "........\n........\n........\n........\n........\n",
     {}},
    {"a line passing above the view",
     -4,
     -1,
     12,
     -3,
     "........\n........\n........\n........\n........\n",
     {}},
};

TEST(Raster, LinesPixelByPixel) {
    for (const LineCase& c : line_cases) {
        SCOPED_TRACE(c.what);
        Bitmap bitmap(8, 5);
        const Box drawn = line(bitmap.view(), c.x1, c.y1, c.x2, c.y2, 1);
        EXPECT_EQ(bitmap.picture(), c.expected);
        EXPECT_TRUE(bitmap.gaps_intact());
        EXPECT_EQ(drawn.empty(), c.drawn.empty());
        // An empty box is only asked to be empty; its coordinates may be anything.
        if (!c.drawn.empty()) {
            EXPECT_EQ(drawn.left, c.drawn.left);
            EXPECT_EQ(drawn.top, c.drawn.top);
            EXPECT_EQ(drawn.right, c.drawn.right);
            EXPECT_EQ(drawn.bottom, c.drawn.bottom);
        }
    }
}

// The first line passes through the 8 columns of the view and the second through its 5 rows, hence
// 8 + 5 visits. Walking in from the given start would take a billion steps before the first pixel.
TEST(Raster, LinesVisitOnlyTheirStepsInTheView) {
    Bitmap bitmap(8, 5);
    line(bitmap.view(), -1000000000, 2, 1000000000, 2, 3);
    line(bitmap.view(), 3, -1000000000, 4, 1000000000, 3);
    EXPECT_EQ(bitmap.visited(), 8u + 5u);
}

TEST(Raster, SpansAndBoxesClipToTheView) {
    Bitmap bitmap(6, 4);
    span(bitmap.view(), 0, 4, -3, 2);  // either order
    span(bitmap.view(), 5, 0, 5, 2);   // below the view
    fill_rect(bitmap.view(), {4, 1, 9, 2}, 3);
    // Only the parts of the outline that lie in the view appear: its top on row 2 and its right
    // side on column 2. The left side at column -1 and the bottom at row 6 are dropped, not moved
    // to the view's edge.
    outline_rect(bitmap.view(), {-1, 2, 2, 6}, 4);
    EXPECT_EQ(bitmap.picture(), "22222.\n....33\n444.33\n..4...\n");
    EXPECT_TRUE(bitmap.gaps_intact());
}

// (cx, cy) is the centre, a and b the semi-axes across and down. Without an arc the whole ellipse
// is drawn.
struct EllipseCase {
    const char* what;
    int width, height;
    Coord cx, cy, a, b;
    std::optional<Arc> arc;
    const char* expected;
};

constexpr double quarter_turn = std::numbers::pi / 2;

// Angles are in radians from the right-hand side, turning upwards, so 0 to a quarter turn is the
// upper right quarter. With a start past the end, as from three quarters to one quarter, the arc
// runs on through 0 and gives the right half. Semi-axes 3 and 2 around (3, 2) reach columns 0 and
// 6 and rows 0 and 4, which just fills the 7 by 5 bitmap.
const EllipseCase ellipse_cases[] = {
    {"its four extremes exact", 7, 5, 3, 2, 3, 2, std::nullopt,
     "..111..\n11...11\n1.....1\n11...11\n..111..\n"},
    {"the upper right quarter, both ends included", 7, 5, 3, 2, 3, 2, Arc{0, quarter_turn},
     "...11..\n.....11\n......1\n.......\n.......\n"},
    {"through 0 when the start is past the end", 7, 5, 3, 2, 3, 2,
     Arc{3 * quarter_turn, quarter_turn}, "...11..\n.....11\n......1\n.....11\n...11..\n"},
    {"cut by the left edge", 7, 5, 0, 2, 3, 2, std::nullopt,
     "11.....\n..11...\n...1...\n..11...\n11.....\n"},
    {"no width: an upright line", 3, 5, 1, 2, 0, 2, std::nullopt, ".1.\n.1.\n.1.\n.1.\n.1.\n"},
    {"no height: a level line", 5, 3, 2, 1, 2, 0, std::nullopt, ".....\n11111\n.....\n"},
    {"no size: one pixel, whatever the arc", 3, 3, 1, 1, 0, 0, Arc{1, 2}, "...\n.1.\n...\n"},
    {"wholly outside", 4, 4, 10, 10, 3, 2, std::nullopt, "....\n....\n....\n....\n"},
};

TEST(Raster, EllipsesAndArcsPixelByPixel) {
    for (const EllipseCase& c : ellipse_cases) {
        SCOPED_TRACE(c.what);
        for (const bool kept : {false, true}) {
            Bitmap bitmap(c.width, c.height);
            // The store is new and empty for each drawing, so this covers an outline's first use;
            // the next test covers its later ones.
            PrivateCache<Outlines> outlines;
            ellipse(bitmap.view(), c.cx, c.cy, c.a, c.b, 1, c.arc, kept ? &outlines : nullptr);
            EXPECT_EQ(bitmap.picture(), c.expected) << (kept ? "kept outline" : "worked out");
            EXPECT_TRUE(bitmap.gaps_intact());
        }
    }
}

TEST(Raster, KeptOutlinesMatchTheOnesWorkedOut) {
    // Every pair of semi-axes up to 14, whole and as arcs, drawn again from the kept outline and
    // after others have pushed it out.
    PrivateCache<Outlines> outlines;
    // The last arc starts past its end and so runs through 0. Arcs change fastest in the loops
    // below, so three drawings in a row share their semi-axes, and an outline kept for one arc
    // must not be drawn as it is for another.
    const std::optional<Arc> arcs[] = {std::nullopt, Arc{0.3, 2.9}, Arc{5.5, 0.7}};
    for (int round = 0; round < 2; ++round) {
        for (Coord a = 0; a <= 14; ++a) {
            for (Coord b = 0; b <= 14; ++b) {
                for (const auto& arc : arcs) {
                    // Around (15, 16) a semi-axis of 14 reaches columns 1 to 29 and rows 2 to 30,
                    // so clipping never hides a difference.
                    Bitmap fresh(32, 32), kept(32, 32);
                    ellipse(fresh.view(), 15, 16, a, b, 5, arc, nullptr);
                    ellipse(kept.view(), 15, 16, a, b, 5, arc, &outlines);
                    ASSERT_TRUE(kept == fresh) << a << " x " << b << ", round " << round;
                }
            }
        }
    }
}

// The fill starts at (x, y) and spreads with `paint` until it meets `border`; every other colour
// is painted over.
struct FillCase {
    const char* what;
    const char* before;
    Coord x, y;
    Pixel paint, border;
    const char* after;
};

// Pixels join only along their sides: in the corner case (0, 0) touches (1, 1) only diagonally, so
// the fill stays at one pixel. Pixels already of the paint's colour don't stop it, as the pixel at
// (2, 0) beyond the 3 is reached. When paint and border are the same, the new pixels must not be
// taken for border before the region is full.
const FillCase fill_cases[] = {
    {"inside a ring", "......\n.1111.\n.1..1.\n.1111.\n......\n", 2, 2, 3, 1,
     "......\n.1111.\n.1331.\n.1111.\n......\n"},
    {"around a ring, to every edge", "......\n.1111.\n.1..1.\n.1111.\n......\n", 0, 0, 3, 1,
     "333333\n311113\n31..13\n311113\n333333\n"},
    {"through a gap in the ring", "......\n.1111.\n.1....\n.1111.\n", 0, 0, 2, 1,
     "222222\n211112\n212222\n211112\n"},
    {"never across a corner", ".1..\n1...\n....\n", 0, 0, 2, 1, "21..\n1...\n....\n"},
    {"across pixels already of the paint", ".3.1..\n...1..\n1111..\n", 0, 0, 3, 1,
     "3331..\n3331..\n1111..\n"},
    {"in the border's own colour", "......\n.1111.\n.1..1.\n.1111.\n......\n", 3, 2, 1, 1,
     "......\n.1111.\n.1111.\n.1111.\n......\n"},
    {"the border's colour around a hole", ".....\n.111.\n.1.1.\n.111.\n", 0, 0, 1, 1,
     "11111\n11111\n11.11\n11111\n"},
};

TEST(Raster, FillsPixelByPixel) {
    for (const FillCase& c : fill_cases) {
        SCOPED_TRACE(c.what);
        Bitmap bitmap(c.before), plain(c.before);
        PrivateCache<FillScratch> scratch;
        flood_fill(bitmap.view(), c.x, c.y, c.paint, c.border, scratch);
        // The plain fill is held to the same picture, because the next test uses it as the
        // reference.
        flood_fill_by_pixel(plain.view(), c.x, c.y, c.paint, c.border);
        EXPECT_EQ(bitmap.picture(), c.after);
        EXPECT_EQ(plain.picture(), c.after) << "the plain fill";
        EXPECT_TRUE(bitmap.gaps_intact());
    }
}

TEST(Raster, SpanFillsMatchThePlainFillOnScatteredBitmaps) {
    // Bitmaps of several widths, so runs end on and off the 64-pixel words of the marks, one
    // scratch for all of them, fills one after another on each.
    PrivateCache<FillScratch> scratch;
    korvane::testing::Lcg random(17);
    for (const int width : {7, 8, 9, 63, 64, 65, 130}) {
        for (int round = 0; round < 20; ++round) {
            Bitmap bitmap(width, 23);
            for (int y = 0; y < 23; ++y) {
                for (int x = 0; x < width; ++x) {
                    const int roll = random.next(100);
                    // One pixel at a time, about 30 in 100 become border and 6 in 100 colour 2, so
                    // regions are ragged and some already hold a paint used below.
                    if (roll < 30) span(bitmap.view(), y, x, x, 1);
                    if (roll >= 30 && roll < 36) span(bitmap.view(), y, x, x, 2);
                }
            }
            // The copy has its own pixels, so the two fills work apart from the same start. Later
            // fills build on earlier ones, and a difference would carry on.
            Bitmap plain = bitmap;
            for (int fill = 0; fill < 6; ++fill) {
                const Coord x = random.next(width), y = random.next(23);
                // The six paints are 2, 3, 1, 3, 2, 1. Painting with 1, the border colour, turns a
                // region into border for the fills after it.
                const auto paint = static_cast<Pixel>(fill % 3 == 2 ? 1 : 2 + fill % 2);
                // A row of the picture is width + 1 characters long because of its '\n'. Starts on
                // a border pixel are passed over.
                if (bitmap.picture()[static_cast<std::size_t>(y * (width + 1) + x)] == '1')
                    continue;
                flood_fill(bitmap.view(), x, y, paint, 1, scratch);
                flood_fill_by_pixel(plain.view(), x, y, paint, 1);
                ASSERT_EQ(bitmap.picture(), plain.picture())
                    << "width " << width << ", round " << round << ", fill " << fill;
                ASSERT_TRUE(bitmap.gaps_intact());
            }
        }
    }
}

}  // namespace
}  // namespace korvane::raster

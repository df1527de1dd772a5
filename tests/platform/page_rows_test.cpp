// What the pages know of their rows: after any mix of drawing, text, clears, copies and mode
// changes, every pixel outside a row's drawn columns has the row's colour, so clears and copies
// that touch only the drawn columns leave the very pages a full clear or copy would.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/page_picture.h"
#include "platform/platform.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

// The first row whose pixels outside its drawn columns are not all its colour, or -1.
int first_row_breaking_its_range(const Page& page) {
    // Only pixels outside the drawn range are compared, so a range wider than the drawing passes
    // and one too narrow fails. When row_first(y) is above row_last(y), no column counts as drawn
    // and the whole row must hold row_rest(y).
    for (int y = 0; y < page_height; ++y) {
        const std::uint8_t* row = &page[y * page_width];
        for (int x = 0; x < page_width; ++x) {
            const bool drawn = x >= page.row_first(y) && x <= page.row_last(y);
            if (!drawn && row[x] != page.row_rest(y)) return y;
        }
    }
    return -1;
}

// Each test gets a new fixture, so each one starts the same seeded sequence of operations. They
// all act on the pages of the one global machine, which SetUp prepares afresh.
class PageRowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::install_test_backend();
        // From here drawing goes to page 1, where the later tests look for it.
        set_screen(9, 1, 0);
    }

    // The range passes all four edges of a page. Of its 800 units 350 fall on a row, so many
    // shapes are cut or miss the page altogether.
    float coordinate() { return std::uniform_real_distribution<float>(-80, 720)(random_); }
    int colour() { return std::uniform_int_distribution<int>(0, 15)(random_); }
    // n must be at least 1, as the distribution needs its lower bound no higher than its upper
    // one.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    std::string random_macro() {
        static constexpr const char* moves[] = {"u", "d", "l", "r", "e", "f", "g", "h"};
        std::string text = "bm" + std::to_string(pick(640)) + "," + std::to_string(pick(350));
        // One angle in three is off the quarter turns: a 3 and then a 0 from pick give 3 * 90 +
        // 17, written "ta287".
        text += "ta" + std::to_string(pick(4) * 90 + (pick(3) == 0 ? 17 : 0));
        text += 's' + std::to_string(pick(12));
        for (int i = 0; i < 12; ++i) text += moves[pick(8)] + std::to_string(pick(40));
        if (pick(3) == 0) text += 'p' + std::to_string(colour()) + "," + std::to_string(colour());
        return text;
    }

    // A move by (x, y) needs its sign written, or it goes to (x, y).
    static std::string with_sign(int v) {
        // Zero gets a sign too: "+0" is still a move by nothing, where a bare "0" would be a
        // position.
        const std::string digits = std::to_string(v);
        return v < 0 ? digits : '+' + digits;
    }

    // A row of skyline windows, strokes of a pixel or two, from a pen at or past an edge.
    std::string window_row() {
        // The values lie on both sides of each edge: column 639 and row 349 are the last on the
        // page, 640 and 350 the first past it. The counts given to pick below must match the
        // lengths of these arrays.
        static constexpr int xs[] = {-3, -1, 0, 1, 318, 636, 638, 639, 640};
        static constexpr int ys[] = {-1, 0, 1, 175, 348, 349, 350};
        std::string text = 's' + std::to_string(4 * pick(3)) + "ta" + std::to_string(pick(4) * 90);
        text += "bm" + std::to_string(xs[pick(9)]) + "," + std::to_string(ys[pick(7)]);
        for (int i = 0; i < 6; ++i) {
            const std::string dx = with_sign(pick(7) - 3), dy = with_sign(pick(3) - 1);
            text += "bm" + dx + "," + dy;
            text += "m+" + std::to_string(pick(3)) + ",+0";
        }
        return text;
    }

    // One of the operations that write pages, at random.
    void random_operation() {
        // The colour is taken before the operation is chosen, even for those that don't use it. A
        // new case also needs a higher count in pick(14), or it is never reached.
        const int c = colour();
        switch (pick(14)) {
            case 0:
                draw_line(coordinate(), coordinate(), coordinate(), coordinate(), c);
                break;
            case 1:
                // 5e9 is beyond the largest 32-bit int, 2147483647, so this line's ends cannot
                // simply be converted to int before clipping.
                draw_line(coordinate(), 5e9f, coordinate(), -5e9f, c);
                break;
            case 2:
                draw_box(coordinate(), coordinate(), coordinate(), coordinate(), c);
                break;
            case 3:
                fill_box(coordinate(), coordinate(), coordinate(), coordinate(), c);
                break;
            case 4:
                fill_box(-10, coordinate(), 700, coordinate(), c);
                break;  // whole rows
            case 5:
                // The radius runs from 0 to 299, so a circle of no size is among them.
                draw_circle(coordinate(), coordinate(), static_cast<float>(pick(300)), c);
                break;
            case 6:
                draw_arc(coordinate(), coordinate(), static_cast<float>(pick(100)), c, 1, 5,
                         static_cast<float>(pick(4) + 1) / 2);
                break;
            case 7:
                flood_fill(coordinate(), coordinate(), c, colour());
                break;
            case 8:
                draw_macro(random_macro());
                break;
            case 9:
                set_color(c);
                locate(pick(25) + 1, pick(80) + 1);
                print_line("scrolls " + std::to_string(c));  // from the bottom row, a scroll
                break;
            case 10:
                // Half of these copies have the same page as source and target, which must keep
                // the rows right as well.
                copy_page(pick(2), pick(2));
                break;
            case 11:
                set_screen(9, pick(2), pick(2));
                break;
            case 12:
                // A clear comes about once in 56 steps, so drawings pile up on each other between
                // clears.
                if (pick(4) == 0) clear_screen();
                break;
            case 13:
                draw_macro(window_row());
                break;
        }
    }

    // The fixed seed makes a step named in a failure come round again in the same build.
    std::mt19937 random_{20261222};
};

TEST_F(PageRowsTest, EveryRowKeepsItsRangeThroughAnyMixOfOperations) {
    for (int step = 0; step < 1500; ++step) {
        random_operation();
        // Both pages are checked after every step, since a copy or a change of page can touch the
        // one not being drawn on. The first failure ends the test, so the step it names is the one
        // that broke the rule.
        for (int p = 0; p < 2; ++p) {
            ASSERT_EQ(first_row_breaking_its_range(machine().display.pages[p]), -1)
                << "page " << p << " after step " << step;
        }
    }
}

TEST_F(PageRowsTest, NoOperationWritesPastEitherEndOfAPage) {
#ifdef NDEBUG
    GTEST_SKIP() << "only debug builds put guard bands around the pages";
#endif
    for (int step = 0; step < 1500; ++step) {
        random_operation();
        for (int p = 0; p < 2; ++p) {
            ASSERT_TRUE(machine().display.pages[p].guard_bands_intact())
                << "page " << p << " after step " << step;
        }
    }
}

// The first batch starts on page 0 or page 1 by turns and the second on page 1, though an
// operation within a batch may switch pages. A batch can also be empty, as pick(6) may give 0.
TEST_F(PageRowsTest, ACopyLeavesEqualPagesWhateverWasDrawnOnEither) {
    for (int round = 0; round < 300; ++round) {
        set_screen(9, round % 2, 0);
        for (int i = pick(6); i > 0; --i) random_operation();
        set_screen(9, 1, 0);
        for (int i = pick(6); i > 0; --i) random_operation();
        copy_page(1, 0);
        ASSERT_TRUE(machine().display.pages[0] == machine().display.pages[1]) << "round " << round;
    }
}

TEST_F(PageRowsTest, WholeRowsFilledHoldOnlyTheirColour) {
    for (int round = 0; round < 300; ++round) {
        for (int i = pick(6); i > 0; --i) random_operation();
        // top may be below bottom or equal to it: fill_box takes its corners in either order, and
        // the check sorts them with min and max.
        const int top = pick(page_height), bottom = pick(page_height);
        const int c = colour();
        // A random operation may have left another page active, so page 1 is chosen again before
        // the fill.
        set_screen(9, 1, 0);
        fill_box(0, static_cast<float>(top), 640, static_cast<float>(bottom), c);
        const Page& page = machine().display.pages[1];
        for (int y = std::min(top, bottom); y <= std::max(top, bottom); ++y) {
            for (int x = 0; x < page_width; ++x) {
                ASSERT_EQ(page[y * page_width + x], c) << "(" << x << ", " << y << ")";
            }
        }
    }
}

TEST_F(PageRowsTest, PixelsSetByHandAreCopiedOnceTheRowsAreToldOfThem) {
    Page& drawn = machine().display.pages[1];
    testing::set_pixel(drawn, 456, 123, 9);
    copy_page(1, 0);
    EXPECT_EQ(machine().display.pages[0][123 * page_width + 456], 9);
    // Page 0 still holds the 9 from the first copy. The second copy must overwrite it although
    // page 1 no longer has any drawn pixel there.
    drawn.fill(4);
    copy_page(1, 0);
    EXPECT_TRUE(machine().display.pages[0] == drawn) << "a filled page is one colour on every row";
}

}  // namespace
}  // namespace korvane

// The turtle drawing language: every command, prefixes, numbers, the pen, colour, unit and turn
// carried between strings, fills, odd input and the cost of long strings.
#include <gtest/gtest.h>

#include <cmath>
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

using testing::active_pixel;
using testing::count_colour;

struct Segment {
    float x1, y1, x2, y2;
    int colour = 7;
};

// The page a fresh graphics screen shows after `draw`: pen at (320, 175), foreground 7.
Page page_after(const std::function<void()>& draw) {
    testing::install_test_backend();
    set_screen(9);
    draw();
    return machine().display.pages[0];
}

Page page_of_lines(const std::vector<Segment>& lines) {
    return page_after([&] {
        for (const Segment& s : lines) draw_line(s.x1, s.y1, s.x2, s.y2, s.colour);
    });
}

struct MacroCase {
    const char* macro;
    std::vector<Segment> lines;  // what it must draw, as draw_line would
    float pen_x, pen_y;
};

void expect_macro(const MacroCase& c) {
    SCOPED_TRACE(c.macro);
    const Page drawn = page_after([&] { draw_macro(c.macro); });
    EXPECT_EQ(machine().display.last_x, c.pen_x);
    EXPECT_EQ(machine().display.last_y, c.pen_y);
    EXPECT_TRUE(drawn == page_of_lines(c.lines)) << "not the expected lines";
}

TEST(MacroTest, MovesInTheEightDirections) {
    const MacroCase cases[] = {
        {"u10", {{320, 175, 320, 165}}, 320, 165},
        {"d10", {{320, 175, 320, 185}}, 320, 185},
        {"l10", {{320, 175, 310, 175}}, 310, 175},
        {"r10", {{320, 175, 330, 175}}, 330, 175},
        {"e10", {{320, 175, 330, 165}}, 330, 165},
        {"f10", {{320, 175, 330, 185}}, 330, 185},
        {"g10", {{320, 175, 310, 185}}, 310, 185},
        {"h10", {{320, 175, 310, 165}}, 310, 165},
        {"u", {{320, 175, 320, 174}}, 320, 174},    // a count defaults to 1
        {"r0", {{320, 175, 320, 175}}, 320, 175},   // a point
        {"u-5", {{320, 175, 320, 180}}, 320, 180},  // a negative count goes back
        {"r+5", {{320, 175, 325, 175}}, 325, 175},  //
        {"r5u5", {{320, 175, 325, 175}, {325, 175, 325, 170}}, 325, 170},
        {"R5 U 5", {{320, 175, 325, 175}, {325, 175, 325, 170}}, 325, 170},    // case and blanks
        {"r5;x%@u5", {{320, 175, 325, 175}, {325, 175, 325, 170}}, 325, 170},  // unknown bytes
    };
    for (const MacroCase& c : cases) expect_macro(c);
}

TEST(MacroTest, TheUnitIsAQuarterPixelTimesTheScale) {
    const MacroCase cases[] = {
        {"s8r5", {{320, 175, 330, 175}}, 330, 175},
        {"s2r5", {{320, 175, 322.5f, 175}}, 322.5f, 175},  // the end rounds to 322, halves to even
        {"s1r3", {{320, 175, 320.75f, 175}}, 320.75f, 175},
        {"s8s r5", {{320, 175, 325, 175}}, 325, 175},  // S alone is 4 again
        {"s-5r5", {{320, 175, 325, 175}}, 325, 175},   // a negative unit is ignored
        {"s0r5u5", {{320, 175, 320, 175}, {320, 175, 320, 175}}, 320, 175},
    };
    for (const MacroCase& c : cases) expect_macro(c);
    page_after([] { draw_macro("s2r5"); });
    EXPECT_EQ(active_pixel(322, 175), 7);
    EXPECT_EQ(active_pixel(323, 175), 0);
}

TEST(MacroTest, TurnsRotateMovesCounterClockwise) {
    const MacroCase cases[] = {
        {"ta-90u10", {{320, 175, 330, 175}}, 330, 175},
        {"ta90u10", {{320, 175, 310, 175}}, 310, 175},
        {"ta180u10", {{320, 175, 320, 185}}, 320, 185},
        {"ta270u10", {{320, 175, 330, 175}}, 330, 175},
        {"ta-450r10", {{320, 175, 320, 185}}, 320, 185},
        {"a1u10", {{320, 175, 310, 175}}, 310, 175},
        {"a2r10", {{320, 175, 310, 175}}, 310, 175},
        {"a3u10", {{320, 175, 330, 175}}, 330, 175},
        {"a5u10", {{320, 175, 310, 175}}, 310, 175},
        {"ta90a0u10", {{320, 175, 320, 165}}, 320, 165},
        {"t a 90 u10", {{320, 175, 310, 175}}, 310, 175},
        {"tx90u10", {{320, 175, 320, 165}}, 320, 165},  // T without A is skipped
        {"ta90 s8 e5", {{320, 175, 310, 165}}, 310, 165},
    };
    for (const MacroCase& c : cases) expect_macro(c);

    page_after([] { draw_macro("ta45u10"); });
    EXPECT_NEAR(machine().display.last_x, 320 - 7.0710678f, 1e-4f);
    EXPECT_NEAR(machine().display.last_y, 175 - 7.0710678f, 1e-4f);
    EXPECT_EQ(active_pixel(313, 168), 7);
}

TEST(MacroTest, QuarterTurnsDoNotDrift) {
    // Ten thousand quarter-turned moves stay on their row: right angles turn exactly.
    page_after([] {
        std::string text = "ta90";
        for (int i = 0; i < 10000; ++i) text += "bu1";
        draw_macro(text);
    });
    EXPECT_EQ(machine().display.last_x, 320 - 10000);
    EXPECT_EQ(machine().display.last_y, 175) << "no drift off the row";
}

TEST(MacroTest, PrefixesBAndN) {
    const MacroCase cases[] = {
        {"bu10", {}, 320, 165},
        {"nu10", {{320, 175, 320, 165}}, 320, 175},
        {"bnu10", {}, 320, 175},
        {"nbu10r5", {{320, 175, 325, 175}}, 325, 175},
        {"bc4u10r5", {{320, 165, 325, 165, 4}}, 325, 165},  // B waits for the next move
        {"bu10u10", {{320, 165, 320, 155}}, 320, 155},      // and lasts one move only
        {"nm100,100r5", {{320, 175, 100, 100}, {320, 175, 325, 175}}, 325, 175},
    };
    for (const MacroCase& c : cases) expect_macro(c);
}

TEST(MacroTest, MoveToAbsoluteOrBySignedOffsets) {
    const MacroCase cases[] = {
        {"m100,50", {{320, 175, 100, 50}}, 100, 50},
        {"bm 100 , 50", {}, 100, 50},
        {"BM100,50", {}, 100, 50},
        {"m+10,-5", {{320, 175, 330, 170}}, 330, 170},
        {"m-10,5", {{320, 175, 310, 180}}, 310, 180},
        {"m10,-5", {{320, 175, 10, -5}}, 10, -5},       // a sign on y alone is still absolute
        {"s8m100,50", {{320, 175, 100, 50}}, 100, 50},  // absolute moves are not scaled
        {"s8m+10,5", {{320, 175, 340, 185}}, 340, 185},
        {"ta90m+10,0", {{320, 175, 320, 165}}, 320, 165},
        {"ta90m100,50", {{320, 175, 100, 50}}, 100, 50},  // nor turned
        {"m,", {{320, 175, 0, 0}}, 0, 0},
        {"m+5,", {{320, 175, 325, 175}}, 325, 175},
        // Without its comma an M is dropped, and its prefixes with it.
        {"m10", {}, 320, 175},
        {"m", {}, 320, 175},
        {"bm10u5", {{320, 175, 320, 170}}, 320, 170},
    };
    for (const MacroCase& c : cases) expect_macro(c);
}

TEST(MacroTest, ColourCommands) {
    const MacroCase cases[] = {
        {"c4r10", {{320, 175, 330, 175, 4}}, 330, 175},
        {"c99r10", {{320, 175, 330, 175, 3}}, 330, 175},
        {"c-3r10", {{320, 175, 330, 175, 13}}, 330, 175},
        {"c-1r10", {{320, 175, 330, 175, 7}}, 330, 175},
        {"c4c r10", {{320, 175, 330, 175, 7}}, 330, 175},  // C alone is the foreground
        {"r5c2r5", {{320, 175, 325, 175, 7}, {325, 175, 330, 175, 2}}, 330, 175},
    };
    for (const MacroCase& c : cases) expect_macro(c);
}

TEST(MacroTest, AStringStartsInTheDrawingColourAndLeavesItsOwn) {
    testing::install_test_backend();
    set_screen(9);
    draw_circle(100, 100, 5, 9);
    set_color(12);
    draw_macro("bm10,10r5");
    EXPECT_EQ(active_pixel(12, 10), 9) << "the circle's colour, not the foreground";
    draw_macro("c5");
    EXPECT_EQ(machine().display.drawing_colour, 5) << "a colour command with no move after it";
    draw_macro("bm10,20r5");
    EXPECT_EQ(active_pixel(12, 20), 5);
    set_screen(9);
    draw_macro("bm10,30r5");
    EXPECT_EQ(active_pixel(12, 30), 12) << "set_screen resets the drawing colour";
}

TEST(MacroTest, ThePenComesFromAndGoesBackToTheDisplay) {
    const Page drawn = page_after([] {
        draw_line(0, 0, 100.25f, 100, 4);
        draw_macro("r10");
    });
    EXPECT_EQ(machine().display.last_x, 110.25f);
    EXPECT_TRUE(drawn == page_of_lines({{0, 0, 100.25f, 100, 4}, {100.25f, 100, 110.25f, 100, 4}}));
}

TEST(MacroTest, TurnAndUnitLastIntoTheNextString) {
    const Page drawn = page_after([] {
        draw_macro("ta90s8");
        draw_macro("u5");
    });
    EXPECT_EQ(machine().display.macro_turn, 90);
    EXPECT_EQ(machine().display.macro_scale, 8);
    EXPECT_TRUE(drawn == page_of_lines({{320, 175, 310, 175}}));
}

TEST(MacroTest, PaintFillsAtThePen) {
    struct FillCase {
        const char* macro;
        int colour, count;  // how many pixels of that colour the page holds after the fill
    };
    constexpr int whole_page = page_width * page_height;
    // The box (300,160)-(340,190) outlined in 2 with the pen inside it at (320, 175).
    const FillCase cases[] = {
        {"p4,2", 4, 39 * 29},
        {"c4p", 4, whole_page},  // the string's colour up to itself, across the outline in 2
        {"p4", 4, whole_page},   // the border defaults to the paint
        {"p4,", 4, whole_page},  //
        {"c2p", 2, 41 * 31},     // the drawing colour, bordered by itself: the inside
        {"p,2", 7, 39 * 29},     // the paint defaults to the drawing colour
        {"p20,18", 4, 39 * 29},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.macro);
        const Page drawn = page_after([&] {
            draw_box(300, 160, 340, 190, 2);
            draw_macro("bm320,175");
            machine().display.drawing_colour = 7;
            draw_macro(c.macro);
        });
        EXPECT_EQ(count_colour(drawn, c.colour), c.count);
        EXPECT_EQ(machine().display.last_x, 320);
        EXPECT_EQ(machine().display.last_y, 175);
    }
}

TEST(MacroTest, PaintLeavesTheLineColour) {
    const Page drawn = page_after([] {
        draw_box(300, 160, 340, 190, 2);
        draw_macro("c5bm320,175p4,2bm0,0r3");
    });
    EXPECT_EQ(drawn[320 + 175 * page_width], 4);
    EXPECT_EQ(drawn[3], 5);
    EXPECT_EQ(machine().display.drawing_colour, 5);
    page_after([] { draw_macro("c5p4,2"); });
    EXPECT_EQ(machine().display.drawing_colour, 4) << "the latest primitive was the fill";
}

TEST(MacroTest, TheEnemyShipOfTheSunkEnding) {
    const Page drawn = page_after([] {
        fill_box(0, 0, 640, 200, 4);
        draw_macro("ta0s4c0bm245,199e15r70u20r20f5r20d15r90f15l235r20bu5p0,0r80u50d20l10u10l");
    });
    EXPECT_EQ(machine().display.last_x, 334);
    EXPECT_EQ(machine().display.last_y, 154);
    const struct {
        int x, y, colour;
    } pixels[] = {
        {245, 199, 0}, {480, 199, 0}, {244, 199, 4}, {481, 199, 4},  // the waterline
        {300, 190, 0}, {256, 190, 0}, {250, 190, 4}, {470, 190, 0},  // the filled hull
        {350, 170, 0}, {352, 164, 4}, {376, 175, 4},                 // the raised deck
        {345, 144, 0}, {345, 143, 4}, {346, 150, 4},                 // the mast
        {335, 154, 0}, {335, 153, 4}, {334, 154, 0},                 // the post
    };
    for (const auto& p : pixels) {
        EXPECT_EQ(drawn[p.y * page_width + p.x], p.colour) << p.x << "," << p.y;
    }
}

TEST(MacroTest, HugeNumbersSaturateAndStayCheap) {
    const Page drawn = page_after([] { draw_macro("R99999999"); });
    EXPECT_EQ(count_colour(drawn, 7), 320);
    EXPECT_EQ(machine().display.last_x, 320 + 99999999.0f);

    page_after([] { draw_macro("s99999999999999999999ta33r99999999999999999999"); });
    EXPECT_TRUE(std::isfinite(machine().display.last_x));
    EXPECT_TRUE(std::isfinite(machine().display.last_y));

    // TA1 and then E30.
    const Page turned = page_after([] { draw_macro("TA1e30"); });
    EXPECT_EQ(machine().display.macro_turn, 1);
    EXPECT_GT(count_colour(turned, 7), 25);

    // Each move is clipped to the page before it is walked.
    std::string text;
    std::uint64_t moves = 0;
    for (; text.size() < 100000; moves += 2) text += "R99999999L99999999ta17 ";
    const Page long_moves = page_after([&] { draw_macro(text); });
    EXPECT_GT(long_moves.visited_pixels(), 0u);
    EXPECT_LE(long_moves.visited_pixels(), moves * (page_width + 1))
        << "a long string of long moves visits more than a page-wide line a move";
}

TEST(MacroTest, ALongStringIsLinearInItsLength) {
    // Strokes back and forth on the page, each visiting its three pixels.
    const auto visited_for = [](int repeats) {
        std::string text;
        for (int i = 0; i < repeats; ++i) text += "r2 l2 ";
        return page_after([&] { draw_macro(text); }).visited_pixels();
    };
    const std::uint64_t short_run = visited_for(10000), long_run = visited_for(100000);
    EXPECT_EQ(short_run, 10000u * 6);
    EXPECT_EQ(long_run, 10 * short_run) << "ten times the text, other than ten times the work";
}

TEST(MacroTest, AnyBytesAreSafe) {
    testing::install_test_backend();
    set_screen(9);
    std::mt19937 random(3);
    const std::string alphabet = "udlrefghmbncstapUDLR0123456789+-,. ;x\t\xff";
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const int length = static_cast<int>(random() % 60);
        for (int j = 0; j < length; ++j) {
            text += random() % 8 == 0 ? static_cast<char>(random() % 256)
                                      : alphabet[random() % alphabet.size()];
        }
        draw_macro(text);
        ASSERT_GE(machine().display.macro_scale, 0) << text;
        ASSERT_GE(machine().display.drawing_colour, 0) << text;
        ASSERT_LE(machine().display.drawing_colour, 15) << text;
    }
    int palette_pixels = 0;
    for (int colour = 0; colour < 16; ++colour) {
        palette_pixels += count_colour(machine().display.pages[0], colour);
    }
    EXPECT_EQ(palette_pixels, page_width * page_height) << "every pixel a palette colour";
}

struct CostCase {
    const char* text;
    std::size_t strokes, fills;
};

// Counted as draw_macro reads: a B keeps only the next move from drawing, whatever comes between.
const CostCase cost_cases[] = {
    {"", 0, 0},
    {"U", 1, 0},
    {"u5 d l r e f g h", 8, 0},
    {"BU", 0, 0},
    {"BUU", 0 + 1, 0},
    {"BC3S8TA45U", 0, 0},
    {"BBR5U", 1, 0},
    {"R5B", 1, 0},
    {"BP2R5", 0, 1},
    {"NU NBU", 1, 0},
    {"M10,10 BM5,5 M+3,-3", 2, 0},
    {"BM10 U", 1, 0},  // an M without its comma is dropped with its B
    {"P P5 P,3 P1,2", 0, 4},
    {"T U Q X 99", 1, 0},
    {"xyz", 0, 0},
};

TEST(MacroTest, CostCountsTheStrokesAndFillsAsDrawn) {
    for (const CostCase& c : cost_cases) {
        const MacroCost cost = macro_cost(c.text);
        EXPECT_EQ(cost.strokes, c.strokes) << c.text;
        EXPECT_EQ(cost.fills, c.fills) << c.text;
    }
}

// Many long tails one after another: the kept ones never hold more than their budget, and a tail
// too big to keep still draws as one kept would.
TEST(MacroTest, KeptTailsStayWithinTheirBudgetInBytes) {
    testing::install_test_backend();
    set_screen(9);
    const auto tail = [](int variant, std::size_t bytes) {
        std::string text(1, 'C');
        text.append(std::to_string(variant % 15 + 1));
        while (text.size() < bytes) text += variant % 2 ? "R1BU1" : "D1BL1";
        return text;
    };
    std::size_t most = 0;
    for (int i = 0; i < 40; ++i) {
        const std::size_t bytes = i % 3 == 0 ? macro_tail_budget : 300 * 1024;
        draw_macro("BM100,100" + tail(i, bytes));
        most = std::max(most, macro_tail_bytes());
        ASSERT_LE(macro_tail_bytes(), macro_tail_budget) << i;
    }
    EXPECT_GT(most, macro_tail_budget / 2) << "long tails are kept, several at once";
    const std::string big = tail(7, macro_tail_budget);
    clear_screen();
    draw_macro("BM200,100" + big);
    const Page drawn = machine().display.pages[0];
    clear_screen();
    // Pieces of whole R1BU1 steps after the colour, so no B is parted from its move.
    draw_macro("BM200,100" + big.substr(0, 2));
    for (std::size_t at = 2; at < big.size(); at += 60000) draw_macro(big.substr(at, 60000));
    EXPECT_EQ(machine().display.pages[0], drawn) << "the same strokes drawn in short pieces";
}

}  // namespace
}  // namespace korvane

// The turtle as the game runs it (commands read in one pass and kept for long tails, strokes
// sharing one preamble) against a plain reading of the language, one character at a time, that
// draws every stroke with draw_line: same pixels, same pen bits, same colour, unit and turn, over
// sweeps of strings and over the game's own pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

// ---- The plain reading -------------------------------------------------------------------------
// One character at a time, the turn's cosine and sine taken afresh for every move, every stroke
// through draw_line.

class PlainTurtle {
  public:
    explicit PlainTurtle(std::string_view text)
        : text_(text),
          x_(display().last_x),
          y_(display().last_y),
          colour_(colour_of(display().drawing_colour)) {}

    void run() {
        while (at_ < text_.size()) {
            const char c = lower(text_[at_++]);
            act(c);
        }
        display().last_x = x_;
        display().last_y = y_;
    }

  private:
    static DisplayState& display() { return machine().display; }
    static char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
    static int colour_of(int c) {
        return c == -1 ? display().foreground & 15 : ((c % 16) + 16) % 16;
    }

    void act(char c) {
        const std::string_view moves = "udlrefgh";
        const int dxs[] = {0, 0, -1, 1, 1, 1, -1, -1};
        const int dys[] = {-1, 1, 0, 0, -1, 1, 1, -1};
        if (const auto i = moves.find(c); i != std::string_view::npos) {
            const auto n = static_cast<float>(value_or(1));
            move_by(dxs[i] * n, dys[i] * n);
        } else if (c == 'b') {
            blind_ = true;
        } else if (c == 'n') {
            back_ = true;
        } else if (c == 'm') {
            move_to();
        } else if (c == 'c') {
            colour_ = colour_of(static_cast<int>(value_or(-1)));
            display().drawing_colour = colour_;
        } else if (c == 's') {
            const long quarters = value_or(4);
            if (quarters >= 0) display().macro_scale = static_cast<float>(quarters);
        } else if (c == 't') {
            if (take('a')) display().macro_turn = static_cast<float>(value_or(0));
        } else if (c == 'a') {
            display().macro_turn = static_cast<float>(value_or(0)) * 90;
        } else if (c == 'p') {
            const auto paint = static_cast<int>(value_or(colour_));
            const int border = take(',') ? static_cast<int>(value_or(-1)) : -1;
            flood_fill(x_, y_, paint, border);
        }
    }

    void move_to() {
        bool sign = false, digits = false;
        const long x = number(sign, digits);
        if (!take(',')) {
            blind_ = back_ = false;
            return;
        }
        const auto y = static_cast<float>(value_or(0));
        if (sign) {
            move_by(static_cast<float>(x), y);
        } else {
            go_to(static_cast<float>(x), y);
        }
    }

    void move_by(float dx, float dy) {
        const float unit = display().macro_scale / 4;
        const double turn = std::fmod(static_cast<double>(display().macro_turn), 360.0);
        double c = 0, s = 0;
        if (turn == std::floor(turn / 90) * 90) {
            const long quarter = ((static_cast<long>(turn) / 90) % 4 + 4) % 4;
            c = quarter == 0 ? 1 : (quarter == 2 ? -1 : 0);
            s = quarter == 1 ? 1 : (quarter == 3 ? -1 : 0);
        } else {
            c = std::cos(turn * std::numbers::pi / 180);
            s = std::sin(turn * std::numbers::pi / 180);
        }
        const double ux = dx * unit, uy = dy * unit;
        go_to(x_ + static_cast<float>(ux * c + uy * s), y_ + static_cast<float>(-ux * s + uy * c));
    }

    void go_to(float x, float y) {
        if (!blind_) draw_line(x_, y_, x, y, colour_);
        if (!back_) {
            x_ = x;
            y_ = y;
        }
        blind_ = back_ = false;
    }

    void skip_blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }

    bool take(char c) {
        skip_blanks();
        if (at_ >= text_.size() || lower(text_[at_]) != c) return false;
        ++at_;
        return true;
    }

    long number(bool& sign, bool& digits) {
        skip_blanks();
        bool negative = false;
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) {
            sign = true;
            negative = text_[at_++] == '-';
        }
        std::int64_t v = 0;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            digits = true;
            v = std::min(std::int64_t{1'000'000'000}, v * 10 + (text_[at_++] - '0'));
        }
        return static_cast<long>(negative ? -v : v);
    }

    long value_or(long fallback) {
        bool sign = false, digits = false;
        const long v = number(sign, digits);
        return digits ? v : fallback;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    float x_, y_;
    int colour_;
    bool blind_ = false, back_ = false;
};

// ---- Comparing the two -------------------------------------------------------------------------

std::uint32_t bits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

// Draws the strings one after another from `start` both ways and expects the same display.
void expect_same_as_plain(const DisplayState& start, const std::vector<std::string>& texts) {
    DisplayState& d = machine().display;
    d = start;
    for (const std::string& text : texts) PlainTurtle(text).run();
    const DisplayState expected = d;
    d = start;
    for (const std::string& text : texts) draw_macro(text);
    std::string trace;
    for (const std::string& text : texts) trace += "[" + text + "] ";
    SCOPED_TRACE(trace);
    ASSERT_TRUE(d.pages[0] == expected.pages[0]) << "page 0";
    ASSERT_TRUE(d.pages[1] == expected.pages[1]) << "page 1";
    ASSERT_EQ(bits(d.last_x), bits(expected.last_x)) << d.last_x << " " << expected.last_x;
    ASSERT_EQ(bits(d.last_y), bits(expected.last_y)) << d.last_y << " " << expected.last_y;
    ASSERT_EQ(d.drawing_colour, expected.drawing_colour);
    ASSERT_EQ(bits(d.macro_turn), bits(expected.macro_turn));
    ASSERT_EQ(bits(d.macro_scale), bits(expected.macro_scale));
    // The window only asks whether anything changed, not how often.
    ASSERT_EQ(d.changes == start.changes, expected.changes == start.changes) << "changed or not";
}

// ---- Strings to sweep --------------------------------------------------------------------------

class StringMaker {
  public:
    explicit StringMaker(unsigned seed) : random_(seed) {}

    std::string text() {
        std::string s;
        const int parts = 1 + pick(12);
        for (int i = 0; i < parts; ++i) s += part();
        return s;
    }

    // A pen anywhere: on the page, on its edges, in halves, far off, a negative zero, infinite,
    // not a number.
    float pen() {
        constexpr float infinite = std::numeric_limits<float>::infinity();
        constexpr float not_a_number = std::numeric_limits<float>::quiet_NaN();
        static constexpr float pens[] = {0,       -0.0f,   1,       320,      639,
                                         640,     -1,      349,     350,      0.5f,
                                         -2.5f,   100.25f, 4194303, 4194304,  -4194305,
                                         8388609, 1e9f,    -3e8f,   infinite, not_a_number};
        return pick(3) == 0 ? pens[pick(std::size(pens))] : static_cast<float>(pick(700)) - 30;
    }

    float turn() {
        static constexpr float turns[] = {0, 90, -90, 180, 270, 360, -450, 45, 33, 1e9f, 9e10f};
        return turns[pick(std::size(turns))];
    }

    float scale() {
        static constexpr float scales[] = {0, 1, 2, 3, 4, 5, 8, 12, 16, 40, 4194304, 1e9f};
        return scales[pick(std::size(scales))];
    }

    int pick(std::size_t n) { return static_cast<int>(random_() % n); }

  private:
    std::string number() {
        static const char* const numbers[] = {
            "",         "0",         "1",         "2",          "3",       "5",
            "7",        "10",        "13",        "40",         "99",      "320",
            "639",      "640",       "1048576",   "4194304",    "4194305", "8388608",
            "16777217", "268435456", "999999999", "99999999999"};
        std::string n = numbers[pick(std::size(numbers))];
        if (pick(3) == 0) n = std::string(pick(2) ? "-" : "+") + n;
        if (pick(8) == 0) n = " " + n;
        return n;
    }

    std::string small_number() { return std::to_string(pick(60)); }

    std::string part() {
        static const char* const moves[] = {"u", "d", "l", "r", "e", "f", "g", "h",
                                            "U", "D", "L", "R", "E", "F", "G", "H"};
        switch (pick(14)) {
            case 0:
            case 1:
            case 2:
                return std::string(moves[pick(16)]) + (pick(4) ? small_number() : number());
            case 3:
                return std::string(pick(2) ? "b" : "n") + moves[pick(16)] + small_number();
            case 4:
                return std::string(pick(2) ? "m" : "bm") + (pick(2) ? "+" : "-") + small_number() +
                       "," + (pick(2) ? "+" : "-") + small_number();
            case 5:
                return (pick(2) ? "M" : "nm") + number() + (pick(6) ? "," : "") + number();
            case 6:
                return "bm" + std::to_string(pick(700) - 30) + "," + std::to_string(pick(400) - 25);
            case 7:
                return "s" + number();
            case 8:
                return pick(2) ? "ta" + number() : "a" + number();
            case 9:
                return "ta" + std::to_string(90 * (pick(11) - 5));
            case 10:
                return "c" + number();
            case 11:
                return pick(6) == 0 ? "p" + small_number() + "," + small_number() : "r1";
            case 12:
                return pick(2) ? "s" + std::to_string(4 * pick(5)) : "s" + small_number();
            default: {
                static const char* const junk[] = {" ", "\t", ",", ";", "x", "7", "+", "t", "T A"};
                return junk[pick(std::size(junk))];
            }
        }
    }

    std::mt19937 random_;
};

DisplayState graphics_start() {
    testing::install_test_backend();
    set_screen(9);
    return machine().display;
}

TEST(MacroFastPathTest, SweepOfStringsDrawsAsThePlainReading) {
    DisplayState start = graphics_start();
    StringMaker maker(8);
    int drawn = 0;
    for (int i = 0; i < 3000; ++i) {
        start.last_x = maker.pen();
        start.last_y = maker.pen();
        start.macro_turn = maker.turn();
        start.macro_scale = maker.scale();
        start.drawing_colour = maker.pick(16);
        start.active_page = maker.pick(4) == 0 ? 1 : 0;
        std::vector<std::string> texts;
        const int calls = 1 + maker.pick(3);
        for (int j = 0; j < calls; ++j) texts.push_back(maker.text());
        expect_same_as_plain(start, texts);
        if (::testing::Test::HasFatalFailure()) return;
        if (machine().display.pages != start.pages) ++drawn;
    }
    EXPECT_GT(drawn, 1000) << "most strings of the sweep draw on the page";
}

TEST(MacroFastPathTest, TextModeKeepsThePenAndColourRules) {
    testing::install_test_backend();
    set_screen(0);
    DisplayState start = machine().display;
    StringMaker maker(11);
    for (int i = 0; i < 300; ++i) {
        start.last_x = maker.pen();
        start.last_y = maker.pen();
        start.macro_scale = maker.scale();
        expect_same_as_plain(start, {maker.text(), maker.text()});
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// Whole-pixel strokes of every direction, length and unit that run onto, along and off each
// edge of the page, from pens just inside and outside it.
TEST(MacroFastPathTest, StraightStrokesClipAtEveryEdge) {
    const DisplayState start = graphics_start();
    const float xs[] = {-3, -1, 0, 1, 320, 638, 639, 640, 642};
    const float ys[] = {-3, -1, 0, 1, 175, 348, 349, 350, 352};
    for (const float x : xs) {
        for (const float y : ys) {
            for (const char* unit : {"s4", "s8", "s1"}) {
                std::string text = unit;
                for (const char move : std::string_view("udlrefgh")) {
                    for (const int length : {0, 1, 2, 3, 7, 8, 9, 700}) {
                        text += "bm" + std::to_string(static_cast<int>(x)) + "," +
                                std::to_string(static_cast<int>(y)) + "n" + move +
                                std::to_string(length);
                    }
                }
                DisplayState from = start;
                from.last_x = x;
                from.last_y = y;
                expect_same_as_plain(from, {"ta0" + text, "ta90" + text, "ta-90" + text});
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

// Near the largest whole-pixel pen and step the quick way takes, and just past them, where
// floats no longer hold every whole number.
TEST(MacroFastPathTest, FarPensAndLongStepsRoundAsFloats) {
    const DisplayState start = graphics_start();
    const long limits[] = {4194303, 4194304,  4194305,  8388607,  8388608,
                           8388609, 16777215, 16777216, 16777217, 33554433};
    for (const long far : limits) {
        for (const long sign : {1L, -1L}) {
            const std::string n = std::to_string(far);
            const std::string m = std::to_string(sign * far);
            const std::vector<std::string> texts = {
                "s4ta0bm" + m + ",100r1u1r" + n + "l" + n + "m+1,+1",
                "s4ta90bm100," + m + "r1d" + n + "u1e3bm+" + n + ",+0r2",
                "s8ta-90bm320,175r" + n + "bl" + n + "l" + n + "r1",
                "s4bm320,175r" + std::to_string(far / 2) + "r" + std::to_string(far / 2) + "u2",
                "s16bm0,0f" + std::to_string(far / 4) + "f1",
                // A zero unit makes any move, however long, one of no length.
                "s0bm320,175r" + n + "m-" + n + ",+" + n + "h" + n + "s4r2",
                "s0ta90bm" + m + ",100m+" + n + ",-" + n + "s4u1",
            };
            for (const std::string& text : texts) {
                expect_same_as_plain(start, {text});
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

// A pen at -0 keeps its sign through a move whose turned step is -0 too (a zero-length diagonal,
// say), and loses it otherwise; the quick way must not treat it as the whole pixel 0.
TEST(MacroFastPathTest, ZeroPensKeepTheirSign) {
    DisplayState start = graphics_start();
    for (const float x : {0.0f, -0.0f}) {
        for (const float y : {0.0f, -0.0f}) {
            for (const char* turn : {"ta0", "ta90", "ta180", "ta270"}) {
                for (const char* prefix : {"", "b", "n"}) {
                    for (const char* move : {"u0", "d0", "l0", "r0", "e0", "f0", "g0", "h0", "e-0",
                                             "m+0,+0", "m-0,-0", "m+0,-1", "m0,0"}) {
                        start.last_x = x;
                        start.last_y = y;
                        expect_same_as_plain(start, {std::string(turn) + prefix + move + "r1"});
                        if (::testing::Test::HasFatalFailure()) return;
                    }
                }
            }
        }
    }
}

// A B holds off only the next move's stroke, whatever comes between, and one at the end or
// before a dropped M does nothing; so also where a long tail kept from the string before starts
// with it, or with what it holds off.
TEST(MacroFastPathTest, ABHoldsOffTheNextMoveWhateverComesBetween) {
    const DisplayState start = graphics_start();
    std::string long_tail;
    for (int i = 0; i < 40; ++i) long_tail += "r3d1";
    const char* const texts[] = {"bc5r10",    "b s8 r10u2",     "bta90u5r1", "bxr10",
                                 "b;,r10",    "bbr10d5",        "r5b",       "bnr5u3",
                                 "nbr5u3",    "bp3r5d2",        "bm10r5",    "btr5a1u2",
                                 "bta45r5u1", "bm+3,+3bm+1,+1", "bs0r9s4u1", "c3b"};
    for (const char* text : texts) {
        for (const char* head : {"bm100,100", "s4ta0m200,50"}) {
            const std::string whole = head + std::string(text) + long_tail;
            expect_same_as_plain(start, {whole, whole, head + std::string(text)});
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

std::vector<std::string> lines_of(const char* name) {
    std::ifstream in(std::filesystem::path(KORVANE_SOURCE_DIR) / "data" / name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Every line of the picture files as the mission prefixes it: at many places on the page and
// past its edges, unturned and turned either way, in the game's unit and others.
TEST(MacroFastPathTest, TheGamesPicturesDrawAsThePlainReading) {
    std::vector<std::string> pictures = lines_of("vehic.kfs");
    const std::vector<std::string> stages = lines_of("escenari.kfs");
    ASSERT_GE(stages.size(), 8u);
    ASSERT_GE(pictures.size(), 4u);
    for (std::size_t i = 0; i < stages.size() / 2; ++i) {
        pictures.push_back(stages[i] + stages[i + stages.size() / 2]);
    }
    const DisplayState start = graphics_start();
    const int places[][2] = {{320, 175}, {0, 0}, {639, 349}, {-60, 120}, {700, 90}, {100, -40}};
    for (const std::string& picture : pictures) {
        for (const auto& place : places) {
            for (const char* turn : {"ta0", "ta90", "ta-90", "ta30"}) {
                for (const char* unit : {"s4", "s8", "s3"}) {
                    const std::string text = std::string(unit) + turn + "bm" +
                                             std::to_string(place[0]) + "," +
                                             std::to_string(place[1]) + picture;
                    expect_same_as_plain(start, {text});
                    if (::testing::Test::HasFatalFailure()) return;
                }
            }
        }
    }
}

// ---- Long tails drawn again and again ----------------------------------------------------------
// The game draws the same long picture behind a new position every frame, and the reading of a
// tail is kept from one string to the next: each string must still draw as read afresh, whatever
// comes before the tail, and a tail that differs in one byte must not draw as the kept one.

std::string long_tail(StringMaker& maker) {
    std::string tail;
    while (tail.size() < 200) tail += maker.text();
    return tail;
}

std::string prefix(StringMaker& maker) {
    static const char* const heads[] = {"s4ta0", "ta-90", "ta90", "ta0", "c3s8ta30", "", "a1"};
    static const char* const moves[] = {"bm", "m", "nm", "bm-", "bm+", "m ", "BM"};
    std::string text = heads[maker.pick(std::size(heads))];
    text += moves[maker.pick(std::size(moves))];
    text += std::to_string(maker.pick(700) - 30);
    // Now and then the M loses its comma, or its y runs on into the tail's first bytes.
    if (maker.pick(8) != 0) text += maker.pick(2) ? "," : ", ";
    if (maker.pick(8) != 0) text += std::to_string(maker.pick(400) - 25);
    return text;
}

// A byte of the tail changed to another that reads differently: a digit, a letter, a blank.
std::string changed_in_one_byte(StringMaker& maker, std::string tail) {
    static constexpr std::string_view others = "0159udrmbncsatp ,+-";
    const std::size_t at = static_cast<std::size_t>(maker.pick(tail.size()));
    char other = tail[at];
    while (other == tail[at]) other = others[static_cast<std::size_t>(maker.pick(others.size()))];
    tail[at] = other;
    return tail;
}

class RepeatedTailTest : public ::testing::TestWithParam<int> {};

TEST_P(RepeatedTailTest, EachStringDrawsAsItsPlainReading) {
    testing::install_test_backend();
    set_screen(GetParam());
    DisplayState start = machine().display;
    StringMaker maker(21 + static_cast<unsigned>(GetParam()));
    for (int round = 0; round < 60; ++round) {
        // More tails than are kept, so the least recently used ones go and come back.
        std::vector<std::string> tails;
        const int count = 1 + maker.pick(12);
        for (int i = 0; i < count; ++i) tails.push_back(long_tail(maker));
        tails.push_back(changed_in_one_byte(maker, tails.front()));
        tails.push_back(tails.front().substr(0, tails.front().size() - 1));
        tails.push_back(tails.front() + "r2");
        start.last_x = maker.pen();
        start.last_y = maker.pen();
        start.macro_turn = maker.turn();
        start.macro_scale = maker.scale();
        start.drawing_colour = maker.pick(16);
        start.active_page = maker.pick(4) == 0 ? 1 : 0;
        std::vector<std::string> texts;
        for (int i = 0; i < 30; ++i) {
            const std::string& tail = tails[static_cast<std::size_t>(maker.pick(tails.size()))];
            texts.push_back(prefix(maker) +
                            (maker.pick(6) == 0 ? 's' + std::to_string(maker.pick(9)) : "") + tail);
        }
        expect_same_as_plain(start, texts);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(TextAndGraphics, RepeatedTailTest, ::testing::Values(0, 9));

// The game's own pictures as the frames draw them: the skyline and the vehicles one after another,
// frame after frame, at a new place each time.
TEST(MacroFastPathTest, TheGamesPicturesDrawnFrameAfterFrame) {
    const std::vector<std::string> vehicles = lines_of("vehic.kfs");
    const std::vector<std::string> stages = lines_of("escenari.kfs");
    ASSERT_GE(stages.size(), 8u);
    const std::size_t stage_count = stages.size() / 2;
    const DisplayState start = graphics_start();
    StringMaker maker(5);
    for (std::size_t stage = 0; stage < stage_count; ++stage) {
        std::vector<std::string> texts;
        for (int frame = 0; frame < 12; ++frame) {
            const std::string at = ' ' + std::to_string(maker.pick(900) - 130) + ", " +
                                   std::to_string(maker.pick(200) + 20);
            texts.push_back("s4ta0bm" + at + stages[stage] + stages[stage + stage_count]);
            for (const char* turn : {"-90", " 90", " 90", "0", "0"}) {
                const auto& vehicle =
                    vehicles[static_cast<std::size_t>(maker.pick(vehicles.size()))];
                texts.push_back(std::string("ta") + turn + "bm" + at + vehicle);
            }
        }
        expect_same_as_plain(start, texts);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace korvane

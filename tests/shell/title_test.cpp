// The title screen: its picture, the sea strokes and their colour rules, and the key that ends it.
#include "shell/title.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/platform.h"
#include "screen_reading.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

using testing::count_colour;
using testing::install_test_backend;
using testing::pixel_at;

// Checks the title picture by single pixels and colour counts, and the sea strokes by predicting
// them. The screen draws one stroke per poll, so the poll at which the key arrives sets the number
// of strokes. For exact colours, next_stroke repeats the screen's random draws:
// strokes_of_first_seed looks for a seed whose opening strokes have the wanted property, and
// title_with_seed then runs the real screen from that seed. Row 196 parts the fixed picture from
// the sea, where the strokes fall.
constexpr int sea_top = 196;

// Runs the title in graphics mode with a key arriving at this poll; returns the shown page.
Page title_after_strokes(int key_poll) {
    testing::TestBackend& backend = install_test_backend();
    backend.tap_at_poll(key_poll, "x");
    set_screen(9);
    show_title_screen();
    EXPECT_EQ(backend.polls, key_poll) << "one poll per stroke, ending on the key";
    // The page is returned as a copy, so a test can run the title again and compare the two
    // pictures.
    return machine().display.pages[0];
}

struct PicturePoint {
    const char* what;
    int x;
    int y;
    int colour;
};

// Several points come in pairs on both sides of an edge. The sun is still yellow at x 154 and the
// sky is back at x 160; the hull's bottom row is 195, just above the sea.
constexpr PicturePoint picture_points[] = {
    {"sky top left", 0, 0, 9},
    {"sky right of the ship", 600, 195, 9},
    {"sky under the bow slope", 224, 192, 9},
    {"sun centre", 130, 50, 14},
    {"sun right edge inside", 154, 50, 14},
    {"sun top inside", 130, 34, 14},
    {"sky beside the sun", 160, 50, 9},
    {"hull", 350, 190, 8},
    {"hull at its bottom row", 449, 195, 8},
    {"bow triangle", 240, 183, 8},
    {"bow point", 222, 181, 8},
    {"black deck line", 350, 184, 0},
    {"black bow top", 235, 180, 0},
    {"bridge superstructure", 320, 170, 7},
    {"aft superstructure", 370, 178, 7},
    {"black bridge top", 290, 160, 0},
    {"black bridge side", 340, 175, 0},
    {"funnel", 307, 145, 15},
    {"fore mast", 278, 170, 6},
    {"fore mast top", 279, 125, 6},
    {"fore flag", 288, 122, 1},
    {"aft mast", 391, 175, 6},
    {"aft flag", 398, 163, 1},
    {"fore turret", 258, 181, 7},
    {"aft turret", 443, 181, 7},
    {"fore barrel left", 256, 171, 0},
    {"aft barrel right", 444, 171, 0},
    {"bridge antenna", 344, 156, 0},
    {"K upright", 120, 105, 15},
    {"E top bar", 282, 90, 15},
    {"E bottom bar", 282, 120, 15},
};

TEST(TitlePicture, ElementsStandWhereTheyAreDrawn) {
    const Page page = title_after_strokes(1);
    for (const PicturePoint& p : picture_points) {
        EXPECT_EQ(pixel_at(page, p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
    }
}

TEST(TitlePicture, SeaIsDarkBlueBeforeTheStrokesCoverIt) {
    const Page page = title_after_strokes(1);
    // 640 * 154 = 98560 pixels. A stroke runs from x to x + 40, both included, which makes 41. It
    // may itself have colour 1 or be cut at the right edge, so the count is a lower limit.
    const int sea_pixels = 640 * (350 - sea_top);
    EXPECT_GE(count_colour(page, 1, 0, sea_top, 639, 349), sea_pixels - 41)
        << "only the one 41-pixel stroke may differ from the sea's colour 1";
}

TEST(TitlePicture, WhiteOnlyInTheTitleWordAndTheFunnel) {
    const Page page = title_after_strokes(1);
    const int word = count_colour(page, 15, 120, 90, 290, 120);
    EXPECT_GT(word, 7 * 30) << "seven letters of at least one full-height stroke each";
    const int funnel = count_colour(page, 15, 300, 135, 315, 159);
    // The rectangle includes its edges, so it is 16 wide and 25 high. Exactly 400 white pixels
    // mean that nothing else is drawn over it.
    EXPECT_EQ(funnel, 16 * 25);
    EXPECT_EQ(count_colour(page, 15, 0, 0, 639, 349), word + funnel)
        << "no white outside the letters' band y 90-120 and the funnel";
}

TEST(TitleSea, StrokesNeverTouchSkyOrShip) {
    const Page one_stroke = title_after_strokes(1);
    const Page many_strokes = title_after_strokes(20000);
    for (int y = 0; y < sea_top; ++y) {
        for (int x = 0; x < 640; ++x) {
            // ASSERT stops at the first wrong pixel; EXPECT could report up to 640 * 196 of them.
            ASSERT_EQ(pixel_at(many_strokes, x, y), pixel_at(one_stroke, x, y))
                << "above the sea at " << x << "," << y;
        }
    }
    // Without this check, strokes that stayed too far down would pass the loop above as well.
    EXPECT_GT(count_colour(many_strokes, 9, 0, sea_top, 639, sea_top), 0)
        << "strokes do reach the sea's top row";
}

TEST(TitleSea, GlitterCrowdsJustBelowTheHorizon) {
    const Page page = title_after_strokes(20000);
    const int band_rows = 230 - sea_top;
    const int deep_rows = 350 - 230;
    // The counts are divided by the rows, 34 in the band and 120 below it, because the two areas
    // differ in size.
    const double band = count_colour(page, 14, 0, sea_top, 639, 229) / double(band_rows);
    const double deep = count_colour(page, 14, 0, 230, 639, 349) / double(deep_rows);
    EXPECT_GT(band, 0);
    EXPECT_GT(band, 4 * deep) << "yellow is given only above row 230; deeper it is only kept";
    EXPECT_GT(count_colour(page, 9, 0, 230, 639, 349), 0) << "light blue covers the whole sea";
}

struct ColourCase {
    float x;
    float y;
    float previous;
    float expected;
};

TEST(TitleSea, ColourRulesLaterMatchesWin) {
    // The rules are tried in turn and the last match stays. For x 42 and y 229, even gives 9,
    // divisible by 3 changes it to 1, and divisible by 7 above row 230 changes it to 14. For x 35
    // and y 300 none applies: it is odd, not divisible by 3, and too far down for the rule of 7.
    constexpr ColourCase cases[] = {
        {6, 200, 0, 1},  // even, then divisible by 3
        {6, 300, 14, 1},
        {14, 200, 1, 14},  // even, then divisible by 7 above row 230
        {14, 300, 1, 9},
        {35, 200, 9, 14},
        {35, 300, 9, 9},  // no rule: the previous stroke's colour stays
        {35, 300, 1, 1},
        {5, 300, 14, 14},  // a kept yellow strays below the glitter rows  {1, 250, 0, 0},    //
                           // before any match the strokes are black
        {639, 300, 9, 1},  // odd, divisible by 3
        {0, 229, 9, 14},   // the last glitter row
        {0, 230, 9, 1},
        {42, 229, 0, 14},  // divisible by 2, 3 and 7
    };
    for (const ColourCase& c : cases) {
        EXPECT_EQ(sea_stroke_colour(c.x, c.y, c.previous), c.expected)
            << "x " << c.x << " y " << c.y << " after " << c.previous;
    }
}

struct SeaStroke {
    int x;
    int y;
};

SeaStroke next_stroke() {
    // x is drawn before y, with the same ranges as on the screen, or the prediction would not
    // match. A unit value of 0.5 gives x 320 for the first and y 77 + 196 = 273 for the second; y
    // stays within 196 to 349.
    const float x = std::floor(random_unit() * 640);
    const float y = std::floor(random_unit() * 154) + 196;
    return {static_cast<int>(x), static_cast<int>(y)};
}

bool no_rule_matches(const SeaStroke& s) {
    // A multiple of 7 counts as a match only above row 230, so x 35 is accepted at y 300 but not
    // at y 200.
    return s.x % 2 != 0 && s.x % 3 != 0 && !(s.x % 7 == 0 && s.y < 230);
}

// The first seed from 1 whose opening strokes pass the test; the strokes are returned.
template <typename Wanted>
std::vector<SeaStroke> strokes_of_first_seed(int count, Wanted wanted, float& seed) {
    // The caller's seed is itself the loop variable, so on return it holds the seed that was
    // found, ready for title_with_seed.
    for (seed = 1; seed < 10000; ++seed) {
        install_test_backend();
        seed_random(seed);
        std::vector<SeaStroke> strokes;
        for (int i = 0; i < count; ++i) strokes.push_back(next_stroke());
        if (wanted(strokes)) return strokes;
    }
    ADD_FAILURE() << "no seed gives such strokes";
    // The empty list makes the callers stop at their ASSERT before they index it.
    return {};
}

Page title_with_seed(float seed, int key_poll) {
    testing::TestBackend& backend = install_test_backend();
    // Seeding comes after the backend is installed, as in the search. A random number drawn
    // between here and the first stroke would shift all the predicted positions.
    seed_random(seed);
    backend.tap_at_poll(key_poll, "x");
    set_screen(9);
    show_title_screen();
    return machine().display.pages[0];
}

TEST(TitleSea, FirstStrokesAreBlackUntilARuleMatches) {
    float seed = 0;
    const auto strokes = strokes_of_first_seed(
        1, [](const auto& s) { return no_rule_matches(s[0]) && s[0].x < 600; }, seed);
    ASSERT_FALSE(strokes.empty());
    const Page page = title_with_seed(seed, 1);
    for (int x = strokes[0].x; x <= strokes[0].x + 40; ++x) {
        EXPECT_EQ(pixel_at(page, x, strokes[0].y), 0) << "seed " << seed << " x " << x;
    }
}

TEST(TitleSea, StrokeColourCarriesToTheNextStroke) {
    float seed = 0;
    const auto strokes = strokes_of_first_seed(
        2,
        [](const auto& s) {
            // Stroke 1 ends up yellow whatever other rules match, since the rule of 7 comes last.
            // Stroke 2 matches no rule and lies where yellow is not given, so a yellow stroke
            // there can only have kept the colour of the first.
            return s[0].x % 7 == 0 && s[0].y < 230 && no_rule_matches(s[1]) && s[1].y >= 230 &&
                   s[1].x < 600;
        },
        seed);
    ASSERT_FALSE(strokes.empty());
    // The key comes at poll 2, so stroke 2 is the last one drawn and nothing covers it.
    const Page page = title_with_seed(seed, 2);
    for (int x = strokes[1].x; x <= strokes[1].x + 40; ++x) {
        EXPECT_EQ(pixel_at(page, x, strokes[1].y), 14)
            << "the glitter colour of stroke 1 carries into stroke 2 below row 230, seed " << seed;
    }
}

TEST(TitleKeys, WaitingKeyEndsAfterOneStrokeAndIsDropped) {
    testing::TestBackend& backend = install_test_backend();
    set_screen(9);
    queue_key_text("q");
    show_title_screen();
    EXPECT_EQ(backend.polls, 1);
    EXPECT_TRUE(machine().keyboard.queue.empty()) << "the key is not passed on";
    EXPECT_TRUE(poll_key().empty());
}

}  // namespace
}  // namespace korvane

// The three mission endings in-process: message boxes, Esc waits, pictures, seas, explosions.
#include "mission/endings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "e2e/endings_text.h"
#include "mission/ending_parts.h"
#include "mission/mission.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "support/test_backend.h"

namespace korvane::testing {
namespace {

// Plays the three mission endings with keys scheduled by poll number and checks the pages, tones
// and colours they leave. An ending first waits in its message box for Esc, then runs a second
// screen, the medal or a sea picture, until another Esc, so a test must schedule both before it
// starts one. Callbacks look at the pages while an ending waits, and ToneBackend copies them
// during explosions. The sea's stroke colour is passed by reference, so it outlives the ending and
// can be compared with what was drawn.
const std::string esc(1, '\x1b');
constexpr std::uint8_t esc_make = 0x01;
// Neither this colour nor the foreground below is expected in the picture tables, so finding it
// means that nothing was drawn there.
constexpr int last_frame_colour = 2;  // what the mission's last frame is painted with here
constexpr int mission_foreground = 5;

// The screen as a mission leaves it: mode 9, page 1 drawn, page 0 shown, both pages painted.
struct EndingTest : ::testing::Test {
    TestBackend* backend = nullptr;

    // The order matters: installing resets the machine, so the screen mode, colour and pages are
    // set after it. Tests that loop over endings call this again for each case.
    void SetUp() override {
        backend = &install_test_backend();
        set_screen(9, 1, 0);
        set_color(mission_foreground);
        machine().display.pages[0].fill(last_frame_colour);
        machine().display.pages[1].fill(last_frame_colour);
    }

    static int pixel(int page, int x, int y) {
        return machine().display.pages[page][y * page_width + x];
    }
    // Runs `look` at the start of poll n, before that poll reads its key.
    void look_at_poll(int n, std::function<void()> look) { backend->at_poll(n, std::move(look)); }
    // Gives both forms of the key, its text and its scan code.
    void esc_at_poll(int n) { backend->tap_at_poll(n, esc, esc_make); }
};

struct BoxCase {
    const char* name;
    // One signature serves all three endings; the completed one has no sea and ignores the colour.
    std::function<void(float& stroke_colour)> run;
    // Opposite corners of the frame, both part of it.
    int x1, y1, x2, y2;
    std::vector<std::pair<int, std::string>> lines;  // column from row 11 on, text
    int active_page;                                 // while the box waits
};

const BoxCase box_cases[] = {
    {"completed",
     [](float&) { show_completed_ending("Defense"); },
     198,
     135,
     425,
     185,
     {{31, "Mission Completed!"}, {28, "You have earned a medal!"}, {33, " Press <ESC>"}},
     1},
    {"captured",
     [](float& sea) { show_captured_ending(sea); },
     198,
     135,
     425,
     170,
     {{26, "Your ship has been captured!"}, {27, "       Press <ESC>"}},
     0},
    {"sunk",
     [](float& sea) { show_sunk_ending(320, 250, sea); },
     200,
     135,
     425,
     170,
     {{28, "Your ship has been sunk!"}, {27, "      Press <ESC>"}},
     0},
};

TEST_F(EndingTest, MessageBoxesShowTheirTextsInTheMissionsColourOverTheLastFrame) {
    for (const BoxCase& c : box_cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        bool looked = false;
        // Poll 1 is the box's first wait, so this sees the finished box before its Esc is read.
        look_at_poll(1, [&] {
            looked = true;
            const DisplayState& d = machine().display;
            EXPECT_EQ(d.active_page, c.active_page) << "the completed box waits drawing on page 1";
            EXPECT_EQ(d.visual_page, 0) << "the box is shown at once";
            const auto colour_at = [](int x, int y) { return pixel(0, x, y); };
            for (auto [x, y] : {std::pair{c.x1, c.y1}, {c.x2, c.y1}, {c.x1, c.y2}, {c.x2, c.y2}}) {
                EXPECT_EQ(pixel(0, x, y), 12) << x << "," << y;
            }
            EXPECT_EQ(pixel(0, c.x1 - 1, c.y1), last_frame_colour) << "corner is exact";
            EXPECT_EQ(pixel(0, c.x2 + 1, c.y2), last_frame_colour) << "corner is exact";
            // Two rows above the lower edge the old frame must show through, since just an outline
            // is drawn.
            EXPECT_EQ(pixel(0, 300, c.y2 - 2), last_frame_colour) << "the box is not filled";
            int row = 11;
            for (const auto& [column, text] : c.lines) {
                EXPECT_EQ(read_cells(colour_at, row, column, static_cast<int>(text.size()),
                                     mission_foreground),
                          text)
                    << "row " << row;
                // Some texts begin with spaces of their own, so the cell before the start column
                // shows whether the text was placed there or further left.
                EXPECT_EQ(read_cell(colour_at, row, column - 1, mission_foreground), '?')
                    << "nothing is printed before column " << column << " of row " << row;
                ++row;
            }
            EXPECT_EQ(read_cell(colour_at, row, 40, mission_foreground), '?')
                << "no row after the last text";
        });
        // Second Esc for the medal screen or the sea.
        esc_at_poll(1);
        // Without a second Esc the ending would run on in its next screen and not return.
        esc_at_poll(2);
        float stroke_colour = 0;
        c.run(stroke_colour);
        // The checks above sit in a callback; had it not run, the test would pass without testing
        // anything.
        EXPECT_TRUE(looked);
    }
}

// Every key but Esc, as the keyboard queues them: letters, Enter, Space, extended keys.
const std::string other_keys[] = {
    "a", "P", "\r", " ", std::string("\0;", 2), std::string("\0q", 2), std::string("\0\x0f", 2)};

TEST_F(EndingTest, EveryWaitOfTheCompletedEndingTakesOnlyEsc) {
    // Seven other keys take polls 1 to 7, so the box's Esc is at poll 8. Another seven take 9 to
    // 15, which puts the medal's Esc at 16.
    int poll = 1;
    for (const std::string& key : other_keys) backend->tap_at_poll(poll++, key);
    const int box_esc = poll;
    // A key wrongly taken as Esc would have started the medal screen already and shown frames.
    look_at_poll(box_esc, [&] { EXPECT_EQ(backend->frames, 0) << "the box is still waiting"; });
    esc_at_poll(box_esc);
    poll = box_esc + 1;
    for (const std::string& key : other_keys) backend->tap_at_poll(poll++, key);
    const int medal_esc = poll;
    esc_at_poll(medal_esc);
    show_completed_ending("Defense");
    EXPECT_EQ(backend->polls, medal_esc);
    // 16 - 8 = 8 frames: seven for the ignored keys and one for the Esc.
    EXPECT_EQ(backend->frames, medal_esc - box_esc)
        << "one medal frame for each poll after the box";
    EXPECT_EQ(machine().display.active_page, 1);
    EXPECT_EQ(machine().display.visual_page, 0);
}

TEST_F(EndingTest, CapturedAndSunkWaitsTakeOnlyEsc) {
    for (bool sunk : {false, true}) {
        SCOPED_TRACE(sunk ? "sunk" : "captured");
        SetUp();
        int poll = 1;
        for (const std::string& key : other_keys) backend->tap_at_poll(poll++, key);
        const int box_esc = poll;
        look_at_poll(box_esc, [&] {
            // The tones come with the explosions, so an empty list shows that the box is still
            // holding them back.
            EXPECT_TRUE(backend->tones.empty()) << "no explosion before the box is closed";
            EXPECT_EQ(pixel(0, 10, 10), last_frame_colour) << "no picture before the box is closed";
        });
        esc_at_poll(box_esc);
        poll = box_esc + 1;
        for (const std::string& key : other_keys) backend->tap_at_poll(poll++, key);
        esc_at_poll(poll);
        float stroke_colour = 0;
        if (sunk) {
            show_sunk_ending(320, 250, stroke_colour);
        } else {
            show_captured_ending(stroke_colour);
        }
        // Again 16 polls: eight for the box and eight for the sea.
        EXPECT_EQ(backend->polls, poll) << "the sea ran one stroke a poll until Esc";
    }
}

TEST(MedalForMode, EachModeHasItsRowAndOthersNone) {
    // Upper and lower case do not matter, but the whole word must match: a trailing space, a
    // shortened name or an empty one gives kind 0 and level 0.
    const struct {
        const char* mode;
        float kind, level;
    } cases[] = {
        {"Patrolling", 1, 1}, {"Attack", 2, 2},         {"Landing", 2, 1},
        {"Defense", 3, 2},    {"Escort", 3, 1},         {"Reconnaissance", 1, 2},
        {"PATROLLING", 1, 1}, {"rEcOnNaIsSaNcE", 1, 2}, {"Defense ", 0, 0},
        {"", 0, 0},           {"Patrol", 0, 0},
    };
    for (const auto& c : cases) {
        const MedalAward award = medal_for_mode(c.mode);
        EXPECT_EQ(award.medal_kind, c.kind) << c.mode;
        EXPECT_EQ(award.medal_level, c.level) << c.mode;
    }
}

TEST(SeaStrokeColour, RulesInOrderEachLaterMatchWinning) {
    // The field before is the colour of the previous stroke and counts only where no rule matches.
    // In the captured sea, 210 at row 240 matches 2 (blue, 1), 3 (red, 4), 7 (brown, 6) and,
    // inside the band, 5 (yellow, 14), and the last match wins. At row 300 the rule for 5 is out
    // of reach, so 7 decides and gives 6.
    const struct {
        Sea sea;
        float x, y, before, after;
        const char* why;
    } cases[] = {
        {Sea::captured, 210, 240, 0, 14, "2, 3, 5, 7 and in the band: the sun's glitter"},
        {Sea::sunk, 210, 240, 0, 4, "2, 3, 5, 7 and in the band: the red glow"},
        {Sea::captured, 210, 300, 0, 6, "below the band the 7 rule is last"},
        {Sea::sunk, 210, 300, 0, 1, "below row 220 the sunk 7 rule does not apply"},
        {Sea::captured, 7, 210, 0, 6, "7 is brown at any depth"},
        {Sea::captured, 7, 300, 0, 6, "7 is brown at any depth"},
        {Sea::sunk, 7, 210, 0, 7, "7 is grey in the upper sea"},
        {Sea::sunk, 7, 300, 5, 5, "7 deep down keeps the colour before"},
        {Sea::captured, 11, 230, 0, 0, "no rule: black before any match"},
        {Sea::sunk, 11, 230, 9, 9, "no rule: the previous stroke's colour"},
        {Sea::captured, 639, 300, 0, 4, "639 is 3 x 213"},
        {Sea::sunk, 639, 300, 0, 1, "639 is 3 x 213"},
        {Sea::captured, 200, 240, 0, 1, "x 200 is not inside the band"},
        {Sea::captured, 380, 240, 0, 1, "x 380 is not inside the band"},
        {Sea::captured, 205, 249, 0, 14, "the band's last row"},
        {Sea::captured, 205, 250, 3, 3, "row 250 is below the band"},
        {Sea::sunk, 14, 219, 0, 7, "the upper sea's last row"},
        {Sea::sunk, 14, 220, 0, 9, "row 220 is below the upper sea"},
        {Sea::captured, 0, 349, 8, 6, "0 is divisible by everything but lies outside the band"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sea_stroke_colour(c.sea, c.x, c.y, c.before), c.after)
            << c.x << "," << c.y << ": " << c.why;
    }
}

// Snapshot of page 0 and the carried stroke colour at each poll of a sea.
struct SeaRecord {
    // The sea's own page is kept here, page 1 for captured and page 0 for sunk. Both lists grow
    // together, so index i is the same moment in each.
    std::vector<Page> pages;
    std::vector<float> colours;
};

TEST_F(EndingTest, SeaStrokesCarryTheirColourAndStayInTheSea) {
    for (bool sunk : {false, true}) {
        SCOPED_TRACE(sunk ? "sunk" : "captured");
        SetUp();
        // The captured ending draws its sea on page 1, the sunk one on page 0.
        const int page = sunk ? 0 : 1;
        constexpr int strokes = 400;
        float stroke_colour = 0;
        SeaRecord record;
        esc_at_poll(1);
        // Poll 1 belongs to the box, so 400 sea polls are numbers 2 to 401, and snapshot i is
        // taken at poll i + 2.
        for (int n = 2; n <= strokes + 1; ++n) {
            look_at_poll(n, [&] {
                record.pages.push_back(machine().display.pages[page]);
                record.colours.push_back(stroke_colour);
            });
        }
        esc_at_poll(strokes + 1);
        if (sunk) {
            show_sunk_ending(320, 250, stroke_colour);
        } else {
            show_captured_ending(stroke_colour);
        }
        ASSERT_EQ(record.pages.size(), static_cast<std::size_t>(strokes));
        // The last snapshot is taken at the poll that reads Esc, so no stroke may change the
        // colour after it.
        EXPECT_EQ(stroke_colour, record.colours.back()) << "the colour goes back to the mission";
        int shown = 0;
        // Starts at 1 because each page is compared with the one before; what differs is the
        // newest stroke.
        for (std::size_t i = 1; i < record.pages.size(); ++i) {
            const Page& before = record.pages[i - 1];
            const Page& after = record.pages[i];
            int first_x = page_width, last_x = -1, row = -1;
            for (int p = 0; p < page_width * page_height; ++p) {
                // A stroke over pixels of its own colour leaves no difference, so a pair may show
                // only part of a stroke or none of it.
                if (before[p] == after[p]) continue;
                const int x = p % page_width, y = p / page_width;
                ASSERT_GE(y, 200) << "strokes lie in the sea";
                ASSERT_TRUE(row == -1 || row == y) << "a stroke is one row high";
                row = y;
                first_x = std::min(first_x, x);
                last_x = std::max(last_x, x);
                // The colour was recorded at the same poll as the page, after the stroke was
                // drawn, so both carry index i.
                ASSERT_EQ(after[p], round_int(record.colours[i])) << "stroke drawn in its colour";
            }
            if (row != -1) {
                ++shown;
                EXPECT_LE(last_x - first_x, 40) << "a stroke is 41 pixels at most";
            }
        }
        // Guards the checks above: if no page ever changed, they would all be skipped.
        EXPECT_GT(shown, strokes / 2) << "most strokes change the picture";
    }
}

TEST_F(EndingTest, CapturedPictureIsTheSunsetWithBothShips) {
    // The start value is no page number, so the checks fail if the callback does not run.
    int active = -1, shown = -1;
    esc_at_poll(1);
    look_at_poll(2, [&] {
        active = machine().display.active_page;
        shown = machine().display.visual_page;
    });
    esc_at_poll(2);
    float stroke_colour = 0;
    show_captured_ending(stroke_colour);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(shown, 1);
    // All these points lie above row 200, where strokes do not reach, so the random stroke cannot
    // disturb them.
    const struct {
        int x, y, colour;
        const char* what;
    } pixels[] = {
        {10, 10, 4, "red sky"},
        {600, 199, 4, "sky down to the horizon"},
        {320, 170, 14, "upper half of the sun"},
        {320, 150, 4, "sky above the sun"},
        {185, 188, 7, "own bow"},
        {185, 184, 0, "black top edge of the bow"},
        {220, 189, 0, "black deck line"},
        {220, 195, 7, "own hull"},
        {252, 155, 15, "funnel"},
        {240, 180, 7, "superstructure"},
        {300, 181, 7, "after superstructure"},
        {300, 178, 0, "its black top edge"},
        {229, 175, 0, "mast foot"},
        {230, 140, 0, "mast"},
        {238, 132, 12, "own flag"},
        {300, 192, 0, "enemy hull over the stern"},
        {350, 170, 0, "enemy raised deck"},
        {470, 195, 0, "enemy bow"},
        {345, 155, 0, "enemy mast"},
        {335, 158, 0, "enemy post"},
        {353, 147, 12, "enemy flag"},
    };
    for (const auto& p : pixels) EXPECT_EQ(pixel(1, p.x, p.y), p.colour) << p.what;
    // The sea fills 150 rows of 640 pixels, 96000 in all. One stroke of at most 41 pixels may
    // cover some of it, which leaves at least 95959 brown.
    const int sea = 640 * 150;
    EXPECT_GE(std::count(machine().display.pages[1].begin() + 200 * page_width,
                         machine().display.pages[1].end(), std::uint8_t{6}),
              sea - 41)
        << "brown sea over the lower half of the sun, one stroke on it";
}

// Records page 0 at every tone, the moment the explosion is up.
struct ToneBackend : TestBackend {
    std::vector<Page> at_tones;
    // The base class still gets the call and logs the tone, so at_tones and tones have matching
    // entries.
    void tone(float frequency, float ticks) override {
        at_tones.push_back(machine().display.pages[0]);
        TestBackend::tone(frequency, ticks);
    }
};

struct Blast {
    // The value -1 means that no yellow was found; a blast on the page has no negative values.
    int centre_x = -1, top_y = -1, base_y = -1;
};

// The yellow inner arch: the pixels of colour 14, or with `before` only those that have just
// turned yellow since (a mission's last frame has yellow of its own; earlier arches are black).
Blast find_blast(const Page& page, const Page* before = nullptr) {
    int min_x = page_width, max_x = -1, min_y = page_height, max_y = -1;
    for (int p = 0; p < page_width * page_height; ++p) {
        // With an earlier page given, a pixel that was yellow there already is skipped, even if an
        // explosion painted it again.
        if (page[p] != 14 || (before && (*before)[p] == 14)) continue;
        const int x = p % page_width, y = p / page_width;
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        min_y = std::min(min_y, y);
        max_y = std::max(max_y, y);
    }
    if (max_x < 0) return {};
    // The arch is symmetric, so the middle of its outermost columns is its centre. Its lowest row
    // is the base line.
    return {(min_x + max_x) / 2, min_y, max_y};
}

TEST_F(EndingTest, SunkExplosionsGoAlongAMovedShipWithTwentyTones) {
    auto tones = std::make_unique<ToneBackend>();
    // The reference is taken before the pointer is moved away. The machine then owns the recorder,
    // and the fixture's pointer must follow, because the old backend is destroyed by the
    // assignment.
    ToneBackend& recorder = *tones;
    machine().backend = std::move(tones);
    backend = &recorder;
    // Away from the middle at 320, so explosions drawn around a fixed column would be noticed.
    constexpr float ship_x = 100;
    constexpr float horizon_y = 250;
    esc_at_poll(1);
    esc_at_poll(2);
    float stroke_colour = 0;
    show_sunk_ending(ship_x, horizon_y, stroke_colour);
    ASSERT_EQ(recorder.tones.size(), 20u);
    for (const auto& [frequency, ticks] : recorder.tones) {
        EXPECT_EQ(frequency, 30000);
        EXPECT_EQ(ticks, 2);
    }
    std::vector<int> centres;
    for (std::size_t i = 0; i < recorder.at_tones.size(); ++i) {
        const Page& page = recorder.at_tones[i];
        // No earlier page is needed: the frame was painted in one colour that is not yellow, and
        // older arches have turned black.
        const Blast blast = find_blast(page);
        SCOPED_TRACE(i);
        // With the ship at 100, centres may run from 60 to 139, which is 80 values and not
        // symmetric about the ship.
        EXPECT_GE(blast.centre_x, ship_x - 40);
        EXPECT_LE(blast.centre_x, ship_x + 39);
        // For a horizon at 250 the base is row 240, the inner arch tops out at 220 and the
        // light-red one at 210.
        EXPECT_EQ(blast.base_y, horizon_y - 10) << "centres 10 pixels above the horizon";
        EXPECT_EQ(blast.top_y, horizon_y - 30) << "the inner arch rises 20 pixels";
        // The index is computed in float because the horizon is one. Values of this size, about
        // 134000, are still exact there.
        EXPECT_EQ(page[(horizon_y - 40) * page_width + blast.centre_x], 12)
            << "the light-red arch rises 30 pixels";
        EXPECT_EQ(page[50 * page_width + 320], last_frame_colour) << "the last frame stays";
        EXPECT_EQ(page[135 * page_width + 200], 12) << "the box stays up";
        centres.push_back(blast.centre_x);
        if (i > 0) {
            EXPECT_TRUE(page[(horizon_y - 40) * page_width + centres[i - 1]] == 0 ||
                        centres[i - 1] == blast.centre_x)
                << "the earlier explosion leaves a black arch";
        }
    }
    EXPECT_GT(*std::max_element(centres.begin(), centres.end()),
              *std::min_element(centres.begin(), centres.end()))
        << "the centres are drawn at random";
}

TEST_F(EndingTest, ExplosionCentresCoverTheWholeSpreadAndNoMore) {
    auto tones = std::make_unique<ToneBackend>();
    ToneBackend& recorder = *tones;
    machine().backend = std::move(tones);
    backend = &recorder;
    constexpr float ship_x = 500;
    constexpr int runs = 60;  // 1200 explosions: both ends of an 80-pixel spread show up
    // The poll counter runs on from one ending to the next, so run 0 takes polls 1 and 2 and run
    // 59 takes 119 and 120. The fixture is not set up again in between, since that would replace
    // the recorder and its pages.
    for (int run = 0; run < runs; ++run) {
        esc_at_poll(2 * run + 1);
        esc_at_poll(2 * run + 2);
        float stroke_colour = 0;
        show_sunk_ending(ship_x, 250, stroke_colour);
    }
    std::set<int> centres;
    // The set drops repeated centres and keeps the rest in order, so its first and last elements
    // are the extremes.
    for (const Page& page : recorder.at_tones) centres.insert(find_blast(page).centre_x);
    EXPECT_EQ(recorder.tones.size(), 20u * runs);
    EXPECT_EQ(*centres.begin(), ship_x - 40);
    EXPECT_EQ(*centres.rbegin(), ship_x + 39);
    // From 460 to 539 there are exactly 80 whole numbers, so with both ends right a count of 80
    // leaves no gap. If the draws are even, 1200 of them miss some value about once in 45,000 test
    // runs.
    EXPECT_EQ(centres.size(), 80u) << "every whole offset of the spread";
}

// A whole mission in the shipped world: N moves the ship 100 pixels right, C turns the view
// until unit C strikes over the moved ship, and a one-frame Z every 40 frames holds it there.
TEST_F(EndingTest, AShipMovedInTheMissionExplodesWhereItLies) {
    auto tones = std::make_unique<ToneBackend>();
    ToneBackend& recorder = *tones;
    machine().backend = std::move(tones);
    backend = &recorder;
    machine().files.data_directory = std::filesystem::path(KORVANE_SOURCE_DIR) / "data";
    constexpr std::uint8_t key_n = 0x31, key_c = 0x2E, key_z = 0x2C;
    // Each call returns a callback that holds its own copy of the key, so it can run long after
    // this line.
    const auto press = [](std::uint8_t key) { return [key] { key_pressed(key); }; };
    const auto release = [](std::uint8_t key) { return [key] { key_released(key); }; };
    backend->at_poll(1, press(key_n));
    // Held for 20 polls at 5 pixels each, N moves the ship from 320 to 420.
    backend->at_poll(21, release(key_n));
    backend->at_poll(21, press(key_c));
    // C is down for 14 polls at 4 degrees each, which turns the view by 56 degrees.
    backend->at_poll(35, release(key_c));
    // Sixteen short presses, at polls 75 to 675, each turn the view back by 4 degrees.
    for (int poll = 75; poll < 700; poll += 40) {
        backend->at_poll(poll, press(key_z));
        backend->at_poll(poll + 1, release(key_z));
    }
    Page last_frame{};
    // Taken just before the box is closed, so yellow that the mission itself drew can be told from
    // the explosions.
    look_at_poll(700, [&] { last_frame = machine().display.pages[0]; });
    // The ship must be sunk before poll 700. In a mission still running, this Esc would give up
    // instead, and the tone count below would show it.
    esc_at_poll(700);
    esc_at_poll(701);
    run_mission({"Defense", 2, 45, 400, 800});
    ASSERT_EQ(recorder.at_tones.size(), 20u) << "sunk, not given up";
    constexpr int moved_ship_x = 420;
    for (const Page& page : recorder.at_tones) {
        const Blast blast = find_blast(page, &last_frame);
        EXPECT_GE(blast.centre_x, moved_ship_x - 40);
        EXPECT_LE(blast.centre_x, moved_ship_x + 39);
        // The base stays 10 rows above a horizon at 250.
        EXPECT_EQ(blast.base_y, 240);
    }
}

TEST_F(EndingTest, SunkPictureIsTheWreckAndTwoLifeboats) {
    int active = -1, shown = -1;
    esc_at_poll(1);
    look_at_poll(2, [&] {
        active = machine().display.active_page;
        shown = machine().display.visual_page;
    });
    esc_at_poll(2);
    float stroke_colour = 0;
    show_sunk_ending(320, 250, stroke_colour);
    // Unlike the captured picture, this one is drawn and shown on page 0.
    EXPECT_EQ(active, 0);
    EXPECT_EQ(shown, 0);
    const struct {
        int x, y, colour;
        const char* what;
    } pixels[] = {
        {10, 10, 8, "dark-grey sky"},
        {300, 135, 8, "the sky covers the box"},
        {205, 195, 7, "bow"},
        {200, 180, 7, "bow's upright edge"},
        {215, 189, 0, "porthole"},
        {275, 197, 7, "first wreckage"},
        {275, 195, 0, "its black top edge"},
        {340, 196, 7, "second wreckage"},
        {340, 192, 0, "its black top edge"},
        {292, 185, 15, "funnel"},
        {320, 140, 6, "top of the mast"},
        {400, 197, 0, "lifeboat 1 gunwale"},
        {400, 198, 0, "lifeboat 1 hull"},
        {390, 194, 0, "a head in lifeboat 1"},
        {460, 198, 0, "lifeboat 2 hull"},
        {475, 194, 0, "a head in lifeboat 2"},
        {430, 198, 8, "sky between the boats: the hulls hold their fill"},
        {430, 200, 1, "the sea starts under the boats"},
        {395, 194, 8, "sky between the heads"},
    };
    for (const auto& p : pixels) EXPECT_EQ(pixel(0, p.x, p.y), p.colour) << p.what;
    // As with the captured sea, 41 pixels are allowed for the one stroke.
    EXPECT_GE(std::count(machine().display.pages[0].begin() + 200 * page_width,
                         machine().display.pages[0].end(), std::uint8_t{1}),
              640 * 150 - 41)
        << "blue sea, the boats and one stroke on it";
}

}  // namespace
}  // namespace korvane::testing

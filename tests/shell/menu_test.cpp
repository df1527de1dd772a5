// The main menu: its first screen, the hotkeys and their wrapping, random settings, the hand-over.
#include "shell/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "screen_reading.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

using testing::cell_at;
using testing::row_text;
using testing::row_text_trimmed;

// Runs the menu: key i is tapped at poll 2i+1 and `after_key(i)` looks at the screen at poll
// 2i+2. Unless the keys end the menu themselves, Exit follows them.
class MenuRun : public ::testing::Test {
  protected:
    // Tests that run the menu more than once call this themselves between runs. The poll numbers
    // in run start from 1, so a schedule or a poll count left from the run before would put the
    // keys in the wrong places.
    void SetUp() override { backend_ = &testing::install_test_backend(); }

    // The whole schedule is laid down before run_main_menu is entered, since that call returns
    // only when the menu ends. For two keys, the first is tapped at poll 1 and looked at in poll
    // 2, the second is tapped at poll 3 and looked at in poll 4, and Exit comes at poll 5.
    MenuResult run(const std::vector<std::string>& keys,
                   const std::function<void(std::size_t)>& after_key = {}) {
        int poll = 1;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            backend_->tap_at_poll(poll++, keys[i]);
            // The callback runs long after this loop has ended, so it holds its own copies of i
            // and after_key. It waits one poll because the menu has to take the key and redraw
            // first.
            if (after_key) backend_->at_poll(poll, [after_key, i] { after_key(i); });
            // The poll is skipped even without a callback, so the keys arrive at the same polls
            // either way.
            ++poll;
        }
        backend_->tap_at_poll(poll, "e");
        // A safety net against a hanging test: if the menu misses its Exit key, the failure is
        // recorded 1000 polls later and another "e" lets run_main_menu return.
        backend_->at_poll(poll + 1000, [] {
            ADD_FAILURE() << "the menu did not end on its Exit key";
            queue_key_text("e");
        });
        return run_main_menu();
    }

    testing::TestBackend* backend_ = nullptr;
};

// The whole panel line of a setting row, between the frame's sides.
std::string setting_row(int row) {
    // The frame's right side stands in column 71. Reading one column further would put its
    // character at the end of the text, and the blanks before it would not be trimmed.
    return row_text_trimmed(row, 15, 70);
}

struct CellCase {
    int row;
    int column;
    const char* text;
    int foreground;
    int background;
};

// A line is split wherever its colour changes. "Mode: Defense" begins in column 15 with the hotkey
// letter in 12, goes on in column 16 with the label in 15, and shows its value from column 21 in
// 14. The hotkey need not be the first letter: in "Sun position" it is the p in column 19. The \x
// bytes are the border characters of code page 437.
constexpr CellCase first_screen_cells[] = {
    {1, 1, "\xB0\xB0", 9, 0},
    {23, 79, "\xB0\xB0", 9, 0},
    {3, 15, "\xC9\xCD", 15, 0},
    {3, 45, "\xCD\xBB", 15, 0},
    {4, 15, "\xBA", 15, 0},
    {4, 20, "Korvane", 7, 0},
    {4, 46, "\xBA", 15, 0},
    {5, 15, "\xC8\xCD", 15, 0},
    {5, 46, "\xBC", 15, 0},
    {8, 10, "\xC9\xCD", 11, 0},
    {8, 71, "\xBB", 11, 0},
    {18, 71, "\xBA", 11, 0},
    {19, 10, "\xC8", 11, 0},
    {19, 70, "\xCD\xBC", 11, 0},
    {10, 15, "M", 12, 0},
    {10, 16, "ode: ", 15, 0},
    {10, 21, "Defense", 14, 0},
    {11, 15, "S", 12, 0},
    {11, 16, "tage: ", 15, 0},
    {11, 22, "City", 14, 0},
    {12, 15, "Sun ", 15, 0},
    {12, 19, "p", 12, 0},
    {12, 20, "osition: ", 15, 0},
    {12, 29, "Northwest", 14, 0},
    {13, 15, "H", 12, 0},
    {13, 21, "Bronze", 14, 0},
    {14, 15, "Amm", 15, 0},
    {14, 18, "u", 12, 0},
    {14, 19, "nition: ", 15, 0},
    {14, 27, "800", 14, 0},
    {15, 20, "Hit F1 during the game for help", 7, 0},
    {17, 18, " ", 15, 3},
    {17, 19, "A", 1, 3},
    {17, 20, "ccept ", 15, 3},
    {17, 32, " ", 15, 3},
    {17, 33, "E", 1, 3},
    {17, 34, "xit ", 15, 3},
    {17, 45, " ", 15, 3},
    {17, 46, "R", 1, 3},
    {17, 47, "andom settings ", 15, 3},
};

TEST_F(MenuRun, FirstScreenTextsAndColours) {
    // Without keys Exit is tapped at poll 1, so the screen left behind is the one the menu opened
    // with. The checks below rely on the menu not clearing it when it ends.
    run({}, {});
    for (const CellCase& c : first_screen_cells) {
        const std::string text = c.text;
        // The last column is inclusive, hence the -1: "Korvane" in column 20 is read up to column
        // 26.
        EXPECT_EQ(row_text(c.row, c.column, c.column + static_cast<int>(text.size()) - 1), text)
            << "row " << c.row << " column " << c.column;
        for (int i = 0; i < static_cast<int>(text.size()); ++i) {
            const TextCell& cell = cell_at(c.row, c.column + i);
            EXPECT_EQ(cell.foreground, c.foreground)
                << "row " << c.row << " column " << c.column + i;
            EXPECT_EQ(cell.background, c.background)
                << "row " << c.row << " column " << c.column + i;
        }
    }
    for (int row = 24; row <= 25; ++row) {
        EXPECT_EQ(row_text(row, 1, 80), std::string(80, ' ')) << "row " << row << " stays black";
    }
    EXPECT_EQ(machine().display.mode, 0);
}

TEST_F(MenuRun, KeysArePolledInLightBlueOnBlack) {
    int foreground = -1;
    int background = -1;
    // These are the current drawing colours, not those of a cell, so they are taken while the menu
    // is waiting for a key.
    backend_->at_poll(1, [&] {
        foreground = machine().display.foreground;
        background = machine().display.background;
    });
    run({});
    EXPECT_EQ(foreground, 9);
    EXPECT_EQ(background, 0);
}

struct HotkeyCase {
    const char* key;
    int row;
    const char* label;
    std::vector<const char*> values;  // after 1, 2, ... presses; the last one is the start again
};

// The values begin with the entry after the default and end with the default. One press per value
// therefore goes once round the setting: "s" leads from City over Cliffs, Islands and Open Sea
// back to City.
const HotkeyCase hotkey_cases[] = {
    {"m", 10, "Mode: ", {"Escort", "Reconnaissance", "Attack", "Landing", "Patrolling", "Defense"}},
    {"s", 11, "Stage: ", {"Cliffs", "Islands", "Open Sea", "City"}},
    {"p",
     12,
     "Sun position: ",
     {"North", "Northeast", "East", "Southeast", "South", "Southwest", "West", "Northwest"}},
    {"h", 13, "Hull: ", {"Steel", "Titanium", "Wooden", "Bronze"}},
    {"u", 14, "Ammunition: ", {"2000", "5000", "10000", "800"}},
};

TEST_F(MenuRun, EachHotkeyStepsItsSettingAndWrapsInBothCases) {
    for (const HotkeyCase& c : hotkey_cases) {
        // Upper and lower case letters lie 32 apart in ASCII, so 'm' (109) becomes 'M' (77).
        for (const std::string& key : {std::string(c.key), std::string(1, c.key[0] - 32)}) {
            SetUp();
            std::vector<std::string> shown;
            const std::vector<std::string> keys(c.values.size(), key);
            run(keys, [&](std::size_t) { shown.push_back(setting_row(c.row)); });
            // The loop below indexes both lists with the same i, so it must not start if a press
            // was not looked at.
            ASSERT_EQ(shown.size(), c.values.size()) << key;
            for (std::size_t i = 0; i < shown.size(); ++i) {
                EXPECT_EQ(shown[i], std::string(c.label) + c.values[i])
                    << "key " << key << " pressed " << i + 1 << " times";
            }
        }
    }
}

TEST_F(MenuRun, ShorterModeLeavesNoTailOfTheLongerOne) {
    std::string after_attack;
    run({"m", "m", "m"}, [&](std::size_t i) {
        // The third press goes from Reconnaissance to Attack, 8 letters shorter. The row is read
        // untrimmed so that leftover letters would show: columns 15 to 70 are 56 cells, 12 of text
        // and 44 blanks.
        if (i == 2) after_attack = row_text(10, 15, 70);
    });
    EXPECT_EQ(after_attack, "Mode: Attack" + std::string(44, ' '));
}

TEST_F(MenuRun, OtherKeysChangeNothing) {
    TextCell before[text_columns * text_rows];
    std::uint64_t changes_before = 0;
    // The first key is tapped at this same poll, but the menu can react to it only after the poll
    // returns, so the copy shows the untouched screen.
    backend_->at_poll(1, [&] {
        std::copy(machine().display.cells.begin(), machine().display.cells.end(), before);
        changes_before = machine().display.changes;
    });
    bool unchanged = false;
    // F1 and the up arrow are two-byte texts starting with zero and need their length given, or
    // they would become empty strings.
    const std::vector<std::string> keys = {
        std::string("\0;", 2), std::string("\0H", 2), "x", "\r", "\x1b", " ", "1", "Q"};
    const MenuResult result = run(keys, [&](std::size_t i) {
        if (i + 1 < keys.size()) return;
        // The change counter also catches a redraw that writes the same characters again, which
        // comparing the cells alone would miss.
        unchanged = machine().display.changes == changes_before;
        for (std::size_t k = 0; k < machine().display.cells.size(); ++k) {
            const TextCell& now = machine().display.cells[k];
            unchanged = unchanged && now.character == before[k].character &&
                        now.foreground == before[k].foreground &&
                        now.background == before[k].background;
        }
    });
    EXPECT_TRUE(unchanged) << "F1, arrows, Enter, Esc and other keys neither redraw nor change";
    EXPECT_EQ(result.action, MenuAction::exit) << "the menu kept waiting for a hotkey";
}

struct AcceptCase {
    const char* what;
    std::vector<std::string> keys;
    MissionInputs expected;
};

TEST_F(MenuRun, AcceptHandsOverTheSettingsAsMissionInputs) {
    // The expected values follow from the places in each list. Seven presses of p go from
    // Northwest, 45, to West, the eighth direction, 8 * 45 = 360; two of h go from Bronze, 400,
    // over Steel, 600, to Titanium, 800. City is stage 2, so two presses of s give stage 4 and
    // three wrap round to stage 1. Three presses of u step through 2000 and 5000 to 10000.
    const AcceptCase cases[] = {
        {"defaults", {"a"}, {"Defense", 2, 45, 400, 800}},
        {"Titanium, West, first ammunition",
         {"h", "h", "p", "p", "p", "p", "p", "p", "p", "u", "u", "u", "a"},
         {"Defense", 2, 360, 800, 10000}},
        {"upper case", {"M", "M", "S", "S", "H", "U", "A"}, {"Reconnaissance", 4, 45, 600, 2000}},
        {"wrapped back",
         {"m", "m", "m", "m", "m", "m", "s", "s", "s", "a"},
         {"Defense", 1, 45, 400, 800}},
        {"last entries",
         {"m", "m", "m", "m", "m", "s", "s", "h", "u", "u", "a"},
         {"Patrolling", 4, 45, 600, 5000}},
    };
    for (const AcceptCase& c : cases) {
        SetUp();
        const MenuResult result = run(c.keys);
        ASSERT_EQ(result.action, MenuAction::accept) << c.what;
        EXPECT_EQ(result.inputs.mode_name, c.expected.mode_name) << c.what;
        EXPECT_EQ(result.inputs.stage_number, c.expected.stage_number) << c.what;
        EXPECT_EQ(result.inputs.sun_bearing, c.expected.sun_bearing) << c.what;
        EXPECT_EQ(result.inputs.hull_strength, c.expected.hull_strength) << c.what;
        EXPECT_EQ(result.inputs.ammo_supply, c.expected.ammo_supply) << c.what;
    }
}

TEST_F(MenuRun, ExitEndsTheMenuInBothCases) {
    for (const char* key : {"e", "E"}) {
        SetUp();
        EXPECT_EQ(run({key}).action, MenuAction::exit) << key;
        // run also schedules its own Exit at poll 3. A count of 1 shows that the tested key ended
        // the menu and not that later one.
        EXPECT_EQ(backend_->polls, 1) << key;
    }
}

// The order matters, because a drawn number picks by its place: 1 is Defense and 6 is Patrolling.
constexpr const char* mode_texts[] = {"Defense", "Escort",  "Reconnaissance",
                                      "Attack",  "Landing", "Patrolling"};

// The five draws in the menu's order: stage, mode, sun, hull, ammunition.
MissionInputs expected_random_inputs() {
    // Gives a whole number from 1 to n as long as random_unit stays below 1. With 0.6 and n = 6
    // the product 3.6 is cut to 3 and becomes 4, which is Attack in the list of modes.
    auto pick = [](float n) { return std::floor(random_unit() * n) + 1; };
    // The picks are separate statements because their order decides which random number goes to
    // which setting. The stage is drawn before the mode, although the mode comes first in the
    // result.
    const float stage = pick(4);
    const float mode = pick(6);
    const float sun = pick(8);
    const float hull = pick(4);
    const float ammo = pick(4);
    // The second supply, 800, is the menu's default; the hotkey steps on from there and comes to
    // 10000 last.
    constexpr float supplies[] = {10000, 800, 2000, 5000};
    return {mode_texts[static_cast<int>(mode) - 1], stage, sun * 45, hull * 200,
            supplies[static_cast<int>(ammo) - 1]};
}

TEST_F(MenuRun, RandomSettingsDrawFiveNumbersStageFirst) {
    for (const float seed : {-1.0f, 1.0f, 7.0f, 12345.0f, 0.25f}) {
        for (const int draws : {1, 2, 3}) {
            SetUp();
            // The seed -1 stands for not seeding at all, so the generator is also tested in the
            // state a new backend leaves it in.
            if (seed >= 0) seed_random(seed);
            // The prediction uses up random numbers. Putting the saved state back before the run
            // makes the menu draw the same ones.
            const RandomState start = machine().random;
            MissionInputs expected;
            // Only the last round is compared, but the earlier ones must be drawn as well. With
            // three presses 15 numbers are used and the last five count, so a menu that drew one
            // number too many or too few would go out of step.
            for (int d = 0; d < draws; ++d) expected = expected_random_inputs();
            machine().random = start;
            std::vector<std::string> keys(static_cast<std::size_t>(draws), "r");
            keys.push_back("a");
            const MenuResult result = run(keys);
            ASSERT_EQ(result.action, MenuAction::accept);
            EXPECT_EQ(result.inputs.mode_name, expected.mode_name) << seed << " x" << draws;
            EXPECT_EQ(result.inputs.stage_number, expected.stage_number) << seed << " x" << draws;
            EXPECT_EQ(result.inputs.sun_bearing, expected.sun_bearing) << seed << " x" << draws;
            EXPECT_EQ(result.inputs.hull_strength, expected.hull_strength) << seed << " x" << draws;
            EXPECT_EQ(result.inputs.ammo_supply, expected.ammo_supply) << seed << " x" << draws;
        }
    }
}

TEST_F(MenuRun, RandomSettingsRedrawTheBlockAndTheHint) {
    const RandomState start = machine().random;
    const MissionInputs expected = expected_random_inputs();
    machine().random = start;
    std::vector<std::string> rows;
    run({"R"}, [&](std::size_t) {
        // Reading starts four columns left of the settings, so stray characters there would show.
        // This is why the mode line is expected with four blanks before it, and the hint, which
        // begins in column 20, with nine.
        for (int row = 10; row <= 15; ++row) rows.push_back(row_text_trimmed(row, 11, 70));
    });
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], "    Mode: " + expected.mode_name);
    EXPECT_EQ(rows[5], "         Hit F1 during the game for help");
    EXPECT_EQ(cell_at(15, 30).foreground, 7);
}

TEST_F(MenuRun, EveryEntryStartsFromTheDefaults) {
    // Changes each of the five settings, draws random ones on top and accepts. The result is not
    // needed; the run is there to leave traces if the menu kept its settings from one call to the
    // next.
    run({"m", "s", "p", "h", "u", "r", "a"});
    SetUp();
    std::vector<std::string> shown;
    // "x" changes nothing. It is sent only so that the callback gets one look at the freshly
    // opened menu.
    const MenuResult again = run({"x"}, [&](std::size_t) {
        for (int row = 10; row <= 14; ++row) shown.push_back(setting_row(row));
    });
    const std::vector<std::string> defaults = {"Mode: Defense", "Stage: City",
                                               "Sun position: Northwest", "Hull: Bronze",
                                               "Ammunition: 800"};
    EXPECT_EQ(shown, defaults);
    EXPECT_EQ(again.action, MenuAction::exit);
}

}  // namespace
}  // namespace korvane

// The medal of every mission mode, headless: completed missions hand over to the award screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/endings_text.h"
#include "support/png_image.h"
#include "support/programs.h"

namespace korvane::testing {
namespace {

constexpr int mission_foreground = 7;  // the own ship's colour, the last the mission set

// The menu, `mode_steps` presses of M, then a mission: Alt+F10 leaves progress one kill short;
// turning the view by 48 brings unit C to the top of its path over the ship, at y 170; the aim
// goes down to 170 and Space fires until the unit is destroyed. Counted in polls, one a frame.
std::string complete_mission(int mode_steps) {
    std::string script = "polls 5\ntap space\npolls 3\n";
    for (int i = 0; i < mode_steps; ++i) script += "tap m\npolls 1\n";
    script +=
        "tap a\npolls 2\ntap alt+f10\npress c\npolls 12\nrelease c\n"
        "press down\npolls 4\nrelease down\npress space\npolls 15\nrelease space\n";
    return script;
}

struct ModeCase {
    int mode_steps;
    const char* mode;
    int name_row, name_column;
    std::string name;
    int x, y, colour;  // a pixel that tells the level apart, unturned at the middle
};

const ModeCase mode_cases[] = {
    {0, "Defense", 1, 5, "Naval Infantry Cross, first bar", 330, 127, 12},
    {1, "Escort", 1, 5, "Naval Infantry Cross", 330, 127, 9},
    {2, "Reconnaissance", 1, 5, "Silver Wings of the Naval Air force, first bar", 335, 117, 7},
    {3, "Attack", 2, 1, "Naval War Cross, second bar", 335, 127, 7},
    {4, "Landing", 2, 1, "Naval War Cross", 335, 127, 1},
    {5, "Patrolling", 1, 5, "Silver Wings of the Naval Air Force", 335, 117, 1},
};

TEST(MedalAwards, EveryModeCompletesWithItsMedalAfterTwoEscPresses) {
    for (const ModeCase& c : mode_cases) {
        SCOPED_TRACE(c.mode);
        for (const char* stale : {"box.png", "box2.png", "medal.png", "medal2.png", "menu.txt"}) {
            std::filesystem::remove(test_folder() / stale);
        }
        // Frame 74 of the award screen: at the middle, turned by 0 degrees.
        const RunResult run = run_headless(
            "kestrum", complete_mission(c.mode_steps) +
                           "polls 3\nshot box.png\ntap x\ntap enter\npolls 3\nshot box2.png\n"
                           "tap esc\nframes 74\nshot medal.png\ntap a\ntap space\nframes 3\n"
                           "shot medal2.png\ntap esc\npolls 3\nshot menu.png\nquit\n");
        ASSERT_EQ(run.status, 0) << run.err;
        for (const char* name : {"box.png", "box2.png"}) {
            const PngImage box = load_png(test_folder() / name);
            ASSERT_EQ(box.width, 640) << name;
            const auto colour_at = [&](int x, int y) { return box.colour_at(x, y); };
            EXPECT_EQ(box.colour_at(198, 185), 12) << name;
            EXPECT_EQ(box.colour_at(425, 135), 12) << name;
            EXPECT_EQ(read_cells(colour_at, 11, 31, 18, mission_foreground), "Mission Completed!");
            EXPECT_EQ(read_cells(colour_at, 12, 28, 24, mission_foreground),
                      "You have earned a medal!");
            EXPECT_EQ(read_cells(colour_at, 13, 33, 12, mission_foreground), " Press <ESC>");
        }
        const PngImage medal = load_png(test_folder() / "medal.png");
        ASSERT_EQ(medal.width, 640);
        const auto colour_at = [&](int x, int y) { return medal.colour_at(x, y); };
        EXPECT_EQ(read_cells(colour_at, c.name_row, c.name_column, static_cast<int>(c.name.size()),
                             mission_foreground),
                  c.name);
        EXPECT_EQ(medal.colour_at(c.x, c.y), c.colour) << "the award's level";
        EXPECT_EQ(medal.colour_at(100, 80), 14) << "the band";
        EXPECT_EQ(medal.count(12, 198, 135, 425, 185), 0) << "the first frame replaced the box";
        const PngImage medal2 = load_png(test_folder() / "medal2.png");
        EXPECT_EQ(medal2.colour_at(100, 255), 14) << "other keys leave the award screen up";
        EXPECT_FALSE(read_text_file(test_folder() / "menu.txt").empty())
            << "the second Esc goes back to the menu";
    }
}

}  // namespace
}  // namespace korvane::testing

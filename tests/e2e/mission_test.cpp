// Missions played headless from the menu: the first frame, aiming, the help and pause screens,
// the unlisted keys, each stage, attackers wearing the hull down, a kill that completes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "endings_text.h"
#include "support/png_image.h"
#include "support/programs.h"

namespace korvane::testing {
namespace {

// The title wants a key, then the menu; `tap a` accepts Defense, City, sun 45, hull 400, 800 shots.
const std::string into_mission = "tap space\npolls 2\ntap a\n";

// Loads a picture that a "shot" line of the script saved; the name is relative to the test's
// folder.
PngImage shot(const std::string& name) {
    return load_png(test_folder() / name);
}

// Reads count text cells back from the pixels, starting at row and column. Only text in the given
// colour is meant to match, so a comparison checks wording and colour together.
std::string text_at(const PngImage& image, int row, int column, int count, int colour) {
    return read_cells([&](int x, int y) { return image.colour_at(x, y); }, row, column, count,
                      colour);
}

TEST(Mission, TheFirstFrameShowsInstrumentsShipAndCity) {
    const RunResult run = run_headless("kestrum", into_mission + "frames 1\nshot start.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const PngImage s = shot("start.png");
    ASSERT_EQ(s.width, 640);
    EXPECT_EQ(s.colour_at(5, 40), 10) << "radar rim, left";
    EXPECT_EQ(s.colour_at(250, 40), 12) << "target bar at full health";
    EXPECT_EQ(s.colour_at(350, 15), 10) << "hull bar, green and full";
    EXPECT_EQ(s.colour_at(350, 28), 11) << "ammunition bar, full";
    // The bar starts at x 150, which is already lit at zero progress, while x 200 is still black.
    EXPECT_EQ(s.colour_at(150, 54), 9) << "progress bar, empty";
    EXPECT_EQ(s.colour_at(200, 54), 0);
    // The aim starts at (320, 130). Its centre is left open, so the mark is looked for 10 pixels
    // to the side.
    EXPECT_EQ(s.colour_at(320 + 10, 130), 15) << "aim mark";
    EXPECT_EQ(s.colour_at(320, 130), 0) << "the aim mark's gap";
    EXPECT_EQ(s.colour_at(5, 250), 9) << "horizon line";
    EXPECT_EQ(s.count(0, 0, 251, 639, 349), 640 * 99) << "the sea stays black";
    EXPECT_GT(s.count(7, 60, 110, 580, 249), 500) << "the City skyline";
    EXPECT_GT(s.count(6, 350, 220, 400, 249), 100) << "the fort at bearing 95";
    EXPECT_GT(s.count(15, 90, 215, 112, 249), 50) << "the lighthouse at bearing 70";
    // The same inclusive count: x 100 to 639 is 540 columns, y 60 to 100 is 41 lines. The area
    // starts right of the radar and below the bars, which are lit from the first frame.
    EXPECT_EQ(s.count(0, 100, 60, 639, 100), 540 * 41) << "no unit is in view yet";
}

TEST(Mission, UnitCFliesIntoViewFromTheLeft) {
    const RunResult run = run_headless("kestrum", into_mission + "frames 300\nshot c.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // Unit C, an attack jet in Defense, at angle 250: about (101, 175), nose to the right.
    const PngImage s = shot("c.png");
    // The area reaches 15 pixels to each side of the expected centre (101, 175), and a minimum
    // count leaves the exact outline free.
    EXPECT_GT(s.count(4, 86, 160, 116, 190), 20) << "the jet's red fill";
    EXPECT_GT(s.count(12, 86, 160, 116, 190), 20) << "its light red outline";
    EXPECT_GT(s.count(12, 0, 0, 100, 80), 0) << "its blip on the radar";
}

TEST(Mission, HeldArrowsMoveTheAimToItsLimits) {
    // The aim moves 10 pixels a frame, so from (320, 130) the right limit of 620 takes 30 frames
    // and the upper one of 20 takes 11. Holding each key for 40 frames runs well past both and
    // shows that the aim stops there.
    const RunResult run = run_headless(
        "kestrum", into_mission +
                       "frames 1\npress right\nframes 40\nrelease right\npress up\nframes 40\n"
                       "release up\nframes 1\nshot corner.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const PngImage s = shot("corner.png");
    EXPECT_EQ(s.colour_at(620 + 14, 20), 15) << "the aim stopped at (620, 20)";
    EXPECT_EQ(s.colour_at(620, 20 + 10), 15);
    // A square of 41 pixels around the start position; a mark not erased when the aim moved would
    // show up here.
    EXPECT_EQ(s.count(15, 300, 110, 340, 150), 0) << "nothing left at the start position";
}

TEST(Mission, HelpAndPauseAreDrawnOverTheLastFrameAndGoOnAfterAKey) {
    // While a box is up the script waits in polls, and the shot comes before the key that closes
    // it. One frame then runs before the next shot, so that shot shows the redrawn mission.
    const RunResult run = run_headless(
        "kestrum", into_mission +
                       "frames 2\ntap f1\npolls 3\nshot help.png\ntap x\nframes 1\nshot after.png\n"
                       "tap p\npolls 3\nshot pause.png\ntap x\nframes 1\nshot resumed.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const PngImage help = shot("help.png");
    EXPECT_EQ(text_at(help, 6, 17, 12, 11), "Instructions");
    EXPECT_EQ(text_at(help, 12, 15, 15, 15), "<SPACE> = Shoot");
    EXPECT_EQ(text_at(help, 15, 15, 25, 15), "<ESC> = Exit to main menu");
    EXPECT_EQ(text_at(help, 16, 15, 27, 15), "F1 = Shows this help screen");
    EXPECT_EQ(text_at(help, 18, 17, 13, 9), "press any key");
    // Reading starts at column 16, one to the right of the other key lines, so what stands in
    // column 15 is not compared.
    EXPECT_EQ(text_at(help, 9, 16, 17, 15), " = Move aim down ");
    EXPECT_EQ(help.colour_at(5, 40), 10) << "the frame stays around the box";
    EXPECT_EQ(text_at(help, 7, 20, 30, 15), std::string(30, ' ')) << "the box is cleared";

    const PngImage pause = shot("pause.png");
    EXPECT_EQ(text_at(pause, 11, 38, 5, 7), "Pause");
    EXPECT_EQ(pause.colour_at(290, 150), 12) << "the box";
    EXPECT_EQ(pause.colour_at(350, 135), 12);

    for (const char* name : {"after.png", "resumed.png"}) {
        const PngImage s = shot(name);
        // 11 is the colour of the "Instructions" title. The ammunition bar has it too, at y 28,
        // which is why the area starts at y 70.
        EXPECT_EQ(s.count(11, 90, 70, 500, 90), 0) << name << ": no help text left";
        EXPECT_EQ(s.colour_at(5, 250), 9) << name << ": frames go on";
    }
}

TEST(Mission, ShiftTabPutsBattleshipsOnThePostsAndAltF10AlmostFillsProgress) {
    // Frames run after each key so that its effect is drawn before the single shot that checks
    // both.
    const RunResult run =
        run_headless("kestrum", into_mission +
                                    "frames 1\ntap shift+tab\nframes 2\ntap alt+f10\nframes 2\n"
                                    "shot keys.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const PngImage s = shot("keys.png");
    // The same area holds more than 100 pixels of this colour in the first-frame test, so zero
    // means that the fort was replaced and not merely covered in part.
    EXPECT_EQ(s.count(6, 350, 220, 400, 249), 0) << "the fort is gone";
    EXPECT_GT(s.count(8, 340, 240, 410, 249), 100) << "a battleship's grey hull at bearing 95";
    EXPECT_GT(s.count(8, 60, 240, 140, 249), 100) << "and at bearing 70";
    // From the bar's start at x 150, a progress of 199 ends at 150 + 199 = 349; x 350 already
    // belongs to the frame.
    EXPECT_EQ(s.colour_at(349, 54), 9) << "the progress bar reaches 199";
    EXPECT_EQ(s.colour_at(350, 54), 8) << "one short of the frame's end";
}

// Every stage is looked for by a colour of its own, 7, 6, 2 or 8, with a minimum number of pixels
// between the bars and the horizon. The stage is chosen in the menu, so each one needs a run of
// its own.
TEST(Mission, EachStageHasItsPicture) {
    struct Stage {
        int presses;  // of S from the default City
        const char* name;
        int colour;
        int at_least;
    };
    const Stage stages[] = {
        {0, "city", 7, 500}, {1, "cliffs", 6, 5000}, {2, "islands", 2, 2000}, {3, "sea", 8, 300}};
    for (const Stage& st : stages) {
        std::string script = "tap space\npolls 2\n";
        // A poll after each press lets the menu take the keys one by one.
        for (int i = 0; i < st.presses; ++i) script += "tap s\npolls 1\n";
        script += std::string("tap a\nframes 1\nshot ") + st.name + ".png\n";
        const RunResult run = run_headless("kestrum", script);
        ASSERT_EQ(run.status, 0) << run.err;
        const PngImage s = shot(std::string(st.name) + ".png");
        // The own ship is drawn in 7, the City's colour, so the area around the ship at the middle
        // is taken off for that stage. For the others the factor is 0 and the whole count stands.
        EXPECT_GT(s.count(st.colour, 40, 100, 600, 249) -
                      s.count(st.colour, 260, 180, 380, 249) * (st.colour == 7 ? 1 : 0),
                  st.at_least)
            << st.name;
    }
}

TEST(Mission, AnAttackerOverTheShipWearsTheHullDown) {
    const RunResult run = run_headless("kestrum", into_mission + "frames 600\nshot smoke.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // Unit C passed over the ship: one damage a frame for about 126 frames of a hull of 400.
    const PngImage s = shot("smoke.png");
    // About 400 - 126 = 274 points are left, some 68 percent. The bar is green when full, and its
    // right end, lit in the first frame, is now black.
    EXPECT_EQ(s.colour_at(150, 15), 14) << "the hull bar turned yellow";
    EXPECT_EQ(s.colour_at(349, 15), 0) << "and is shorter";
    EXPECT_EQ(s.colour_at(349, 10), 8) << "inside its frame";
    EXPECT_GT(s.count(8, 300, 180, 340, 235), 20) << "smoke over the ship";
}

// Alt+F10 leaves one kill to go, so a single hit must end the mission. This rests on the unit's
// path and the aim's speed, and a change to either needs new frame counts.
TEST(Mission, OneKillAfterAltF10CompletesTheMission) {
    // Aim at (210, 170), where unit C passes between its frames 388 and 414, and fire ten shots.
    const std::string script = into_mission +
                               "tap alt+f10\nframes 1\npress left\nframes 11\nrelease left\n"
                               "press down\nframes 4\nrelease down\nframes 378\npress space\n"
                               "frames 10\nrelease space\npolls 3\nshot done.png\ntap esc\n"
                               "polls 3\ntap esc\npolls 3\nshot menu.png\n";
    // At 10 pixels a frame, 11 frames left and 4 down bring the aim from (320, 130) to (210, 170).
    // Before firing 1 + 11 + 4 + 378 = 394 frames have run, so the shots fall in frames 395 to
    // 404, inside the unit's passage from 388 to 414.
    const RunResult run = run_headless("kestrum", script);
    ASSERT_EQ(run.status, 0) << run.err;
    const PngImage done = shot("done.png");
    EXPECT_EQ(text_at(done, 11, 31, 18, 7), "Mission Completed!") << "in the ship's grey";
    // The first Esc leaves the message for the medal and the second leaves the medal for the menu.
    // The menu is checked through the text saved with its shot, where the chosen mode must appear.
    EXPECT_NE(read_text_file(test_folder() / "menu.txt").find("Defense"), std::string::npos);
}

// Esc in a running mission does not go straight to the menu: the captured ending comes first and
// waits with its message.
TEST(Mission, EscGivesUpAndTheShipIsCaptured) {
    const RunResult run =
        run_headless("kestrum", into_mission + "frames 5\ntap esc\npolls 3\nshot esc.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const PngImage s = shot("esc.png");
    EXPECT_EQ(text_at(s, 11, 26, 28, 7), "Your ship has been captured!");
}

TEST(Mission, ASecondMissionStartsAfreshFromTheMenu) {
    // The first mission moves the aim, turns the view and fires before Esc gives it up; the
    // captured ending takes two more Esc presses, and the menu's Accept starts the next one.
    const std::string script = into_mission +
                               "frames 1\nshot first.png\npress left\nframes 5\nrelease left\n"
                               "press c\nframes 5\nrelease c\npress space\nframes 5\n"
                               "release space\ntap esc\npolls 3\ntap esc\npolls 3\ntap esc\n"
                               "polls 3\ntap a\nframes 1\nshot second.png\n";
    const RunResult run = run_headless("kestrum", script);
    ASSERT_EQ(run.status, 0) << run.err;
    const PngImage first = shot("first.png");
    const PngImage second = shot("second.png");
    ASSERT_EQ(second.width, 640);
    // Both shots are the first frame after Accept, compared pixel for pixel. An aim left 50 pixels
    // to the side, a turned view or spent ammunition from the first mission would make them
    // differ.
    EXPECT_EQ(first.rgb, second.rgb);
}

// Each world is a data folder that the game must refuse: status 1 and a message naming the file at
// fault.
TEST(Mission, BrokenWorldsEndTheProgramWithAMessage) {
    struct Case {
        const char* world;
        const char* message;
    };
    const Case cases[] = {
        {"no_kills", "modes.kfs: kills to win of mode \"Defense\" is 0; it must be more than 0"},
        {"endless_stages", "options.kfs: stage count is "},
    };
    for (const Case& c : cases) {
        const std::string data =
            (std::filesystem::path(KORVANE_SOURCE_DIR) / "tests/mission/fixtures" / c.world)
                .string();
        // The script accepts the menu before it waits, since the data is to fail on the way into a
        // mission. The message is searched for in the error output, so the stage count itself,
        // which the second case leaves out, may be any number.
        const RunResult run = run_headless("kestrum", into_mission + "polls 5\n", {"--data", data});
        EXPECT_EQ(run.status, 1) << c.world;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.world << ": " << run.err;
    }
}

}  // namespace
}  // namespace korvane::testing

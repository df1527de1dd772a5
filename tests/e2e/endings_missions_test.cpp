// The mission endings headless, each reached the way a player reaches it, from shots and sound
// logs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/endings_text.h"
#include "support/png_image.h"
#include "support/programs.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

constexpr int mission_foreground = 7;  // the own ship's colour, the last the mission set

// From the start of kestrum to the first frames of a mission with the menu's defaults.
const std::string start_mission = "polls 5\ntap space\npolls 3\ntap a\n";

// Unit C climbs towards the top of its path over the ship (heading + angle 270) at 0.1 degree a
// frame: turning the view by 48 brings it over the centre line, and a one-frame Z tap every 40
// frames holds it there. Counted in polls, one a frame, so the script goes on into the box.
std::string hold_unit_c_over_ship(int taps) {
    // The turn goes 4 degrees a poll, so 12 polls make the 48.
    std::string script = "press c\npolls 12\nrelease c\n";
    // In 40 polls the unit climbs 40 x 0.1 = 4 degrees, which is what a one-poll tap turns, so
    // each round cancels the drift of the round before it. The total is 12 + 40 x taps polls, 612
    // for 15 taps.
    for (int i = 0; i < taps; ++i) script += "polls 39\npress z\npolls 1\nrelease z\n";
    return script;
}

// Relative names in a script's shot commands end up in the test's folder, so a test loads a
// picture by the name its script gave it.
PngImage shot(const std::string& name) {
    return load_png(test_folder() / name);
}

// Row and column count from 1, as in read_cell: row 11, column 26 is the cell whose top left pixel
// is (200, 140). A cell in a colour other than mission_foreground reads as '?', so a text in the
// wrong colour fails the comparison too.
std::string row_text(const PngImage& image, int row, int column, int count) {
    const auto colour_at = [&](int x, int y) { return image.colour_at(x, y); };
    return read_cells(colour_at, row, column, count, mission_foreground);
}

// Checks a message box whose top edge is at y 135. The texts are compared with their leading
// spaces, and a space matches only a cell that is colour 0 all over, so the box must also be blank
// there.
void expect_box(const PngImage& image, int x1, int x2, int y2, const std::string& row_11,
                int column_11, const std::string& row_12, int column_12) {
    // A failed ASSERT leaves only this function; the calling test goes on with its later checks.
    ASSERT_EQ(image.width, 640);
    for (auto [x, y] : {std::pair{x1, 135}, {x2, 135}, {x1, y2}, {x2, y2}}) {
        EXPECT_EQ(image.colour_at(x, y), 12) << "box corner " << x << "," << y;
    }
    // A corner pixel would also be colour 12 on an edge that reached further left, so the pixel
    // just outside has to differ.
    EXPECT_NE(image.colour_at(x1 - 1, 135), 12) << "the box starts at x " << x1;
    EXPECT_EQ(row_text(image, 11, column_11, static_cast<int>(row_11.size())), row_11);
    EXPECT_EQ(row_text(image, 12, column_12, static_cast<int>(row_12.size())), row_12);
}

// The first line fits this box closely: 28 characters from column 26 cover x 200 to 423, two
// pixels inside the edges at 198 and 425.
void expect_captured_box(const PngImage& image) {
    expect_box(image, 198, 425, 170, "Your ship has been captured!", 26, "       Press <ESC>", 27);
}

// Takes the .txt that goes with a shot of the text-mode menu: the scripts ask for menu.png and the
// text is read from menu.txt. Each setting may stand anywhere in it.
void expect_menu_with_defaults(const std::string& txt_name) {
    const std::string menu = read_text_file(test_folder() / txt_name);
    ASSERT_FALSE(menu.empty()) << "the menu is back, in text mode";
    for (const char* setting : {"Defense", "City", "Northwest", "Bronze", "800"}) {
        EXPECT_NE(menu.find(setting), std::string::npos) << setting;
    }
}

// Goes round twice, so that the second mission shows whether anything of the first ending was left
// behind. Between the two boxes of the first round come four keys that must not close it.
TEST(EndingsInMissions, EscGivesUpToTheCapturedBoxWhichWaitsForAnotherEsc) {
    const RunResult run = run_headless(
        "kestrum", start_mission +
                       "frames 5\ntap esc\npolls 5\nshot box.png\n"
                       "tap a\ntap space\ntap enter\ntap f1\npolls 5\nshot still_box.png\n"
                       "tap esc\npolls 3\nshot captured.png\ntap esc\npolls 3\nshot menu.png\n"
                       "tap a\nframes 20\nshot second.png\ntap esc\npolls 3\nshot box2.png\n"
                       "tap esc\npolls 3\ntap esc\npolls 3\nshot menu2.png\nquit\n");
    ASSERT_EQ(run.status, 0) << run.err;
    expect_captured_box(shot("box.png"));
    expect_captured_box(shot("still_box.png"));
    const PngImage captured = shot("captured.png");
    ASSERT_EQ(captured.width, 640);
    EXPECT_EQ(captured.colour_at(10, 10), 4) << "red sunset sky";
    EXPECT_EQ(captured.colour_at(320, 170), 14) << "the setting sun";
    EXPECT_EQ(captured.colour_at(252, 155), 15) << "own funnel";
    EXPECT_EQ(captured.colour_at(300, 192), 0) << "black enemy hull";
    EXPECT_EQ(captured.colour_at(353, 147), 12) << "enemy flag";
    // The area is 640 x 150 = 96000 pixels; asking for more than 90000 leaves room for what is
    // drawn over the sea.
    EXPECT_GT(captured.count(6, 0, 200, 639, 349), 600 * 150) << "brown sea";
    expect_menu_with_defaults("menu.txt");
    const PngImage second = shot("second.png");
    ASSERT_EQ(second.width, 640);
    // Looks along the box's top edge only, where a single pixel of colour 12 would give it away.
    EXPECT_EQ(second.count(12, 198, 135, 425, 135), 0) << "a fresh mission frame, no box";
    // Rows 260 to 349 are 90 full rows, so here every pixel must be black.
    EXPECT_EQ(second.count(0, 0, 260, 639, 349), 640 * 90) << "the mission's black sea";
    expect_captured_box(shot("box2.png"));
    expect_menu_with_defaults("menu2.txt");
}

TEST(EndingsInMissions, RunningOutOfAmmunitionFiresOneShotMoreThenIsCaptured) {
    // 800 shots by default: holding Space fires one a frame, the 801st is still fired, and the
    // box follows frame 801 at once.
    const RunResult run =
        run_headless("kestrum", start_mission +
                                    "press space\nframes 800\nshot before.png\nframes 1\n"
                                    "shot box.png\nrelease space\ntap esc\npolls 3\n"
                                    "shot captured.png\ntap esc\npolls 3\nshot menu.png\nquit\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // Together with the box one frame later, this pins the ending to frame 801 exactly.
    EXPECT_EQ(shot("before.png").count(12, 198, 135, 425, 135), 0)
        << "the 800th shot does not end the mission";
    expect_captured_box(shot("box.png"));
    EXPECT_EQ(shot("captured.png").colour_at(10, 10), 4);
    expect_menu_with_defaults("menu.txt");
}

// The whole log as it must read, one line a tone with frequency and ticks. Tests compare it for
// equality, so a missing, extra or different tone fails.
std::string twenty_explosion_tones() {
    std::string lines;
    for (int i = 0; i < 20; ++i) lines += "30000 2\n";
    return lines;
}

TEST(EndingsInMissions, AttackersOverTheShipSinkItWithTwentyExplosions) {
    // Removed first, so that a log from an earlier run cannot pass for this one's.
    const fs::path log = test_folder() / "sound.log";
    fs::remove(log);
    // The sinking needs no exact frame: polls go on counting under the box, and the 200 after the
    // last tap give it time to appear. Z taps that fall after the sinking do not close it.
    std::string script = start_mission + hold_unit_c_over_ship(15) +
                         "polls 200\nshot box.png\ntap esc\npolls 3\nshot sunk.png\n"
                         "tap esc\npolls 3\nshot menu.png\nquit\n";
    const RunResult run = run_headless("kestrum", script, {"--sound-log", log.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const PngImage box = shot("box.png");
    expect_box(box, 200, 425, 170, "Your ship has been sunk!", 28, "      Press <ESC>", 27);
    // expect_box only rules out colour 12 at x 199; this also asks for the same colour as far
    // below the box, at y 300.
    EXPECT_EQ(box.colour_at(199, 135), box.colour_at(199, 300)) << "the sunk box starts at 200";
    const PngImage sunk = shot("sunk.png");
    ASSERT_EQ(sunk.width, 640);
    const struct {
        int x, y, colour;
        const char* what;
    } pixels[] = {{10, 10, 8, "dark-grey sky"},      {300, 135, 8, "the box is gone"},
                  {205, 195, 7, "the bow"},          {215, 189, 0, "porthole"},
                  {292, 185, 15, "funnel"},          {320, 140, 6, "top of the toppled mast"},
                  {400, 198, 0, "lifeboat 1"},       {460, 198, 0, "lifeboat 2"},
                  {430, 198, 8, "sky between boats"}};
    for (const auto& p : pixels) EXPECT_EQ(sunk.colour_at(p.x, p.y), p.colour) << p.what;
    // Two blues make up the sea, so their counts are added before the comparison with 90000 of
    // 96000 pixels.
    EXPECT_GT(sunk.count(1, 0, 200, 639, 349) + sunk.count(9, 0, 200, 639, 349), 600 * 150)
        << "blue sea";
    EXPECT_EQ(read_text_file(log), twenty_explosion_tones())
        << "twenty explosions, each a 30000 Hz tone of 2 ticks, and no other tone";
    expect_menu_with_defaults("menu.txt");
}

TEST(EndingsInMissions, AMovedShipSinksToo) {
    // N moves the ship 100 pixels right; unit C is then held over it at heading + angle 279.
    const fs::path log = test_folder() / "sound.log";
    fs::remove(log);
    std::string script = start_mission +
                         "press n\npolls 20\nrelease n\npress c\npolls 14\n"
                         "release c\n";
    // The same rounds as in hold_unit_c_over_ship, whose fixed turn of 12 polls is too short for
    // the moved ship; C is held for 14 here.
    for (int i = 0; i < 15; ++i) script += "polls 39\npress z\npolls 1\nrelease z\n";
    script += "polls 200\nshot box.png\ntap esc\npolls 3\nshot sunk.png\nquit\n";
    const RunResult run = run_headless("kestrum", script, {"--sound-log", log.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    expect_box(shot("box.png"), 200, 425, 170, "Your ship has been sunk!", 28, "      Press <ESC>",
               27);
    // The same lifeboat pixel as for the unmoved ship, though this one sank 100 pixels further
    // right.
    EXPECT_EQ(shot("sunk.png").colour_at(400, 198), 0) << "the wreck picture does not move";
    EXPECT_EQ(read_text_file(log), twenty_explosion_tones());
}

}  // namespace
}  // namespace korvane::testing

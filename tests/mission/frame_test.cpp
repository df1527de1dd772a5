// The mission loop: the end checks and their order, the frame's page scheme, progress by kills.
#include "mission/frame.h"

#include <gtest/gtest.h>

#include "mission/shots.h"
#include "mission_world.h"
#include "platform/platform.h"

namespace korvane::testing {
namespace {

// Tests on this fixture run whole frames against a test backend installed anew before each one.
// They tell whether a frame was shown by the backend's counters and by comparing page 0, which is
// shown, with page 1, where drawing goes.
class Frame : public ::testing::Test {
  protected:
    void SetUp() override { backend = &install_test_backend(); }
    TestBackend* backend = nullptr;
};

// Inputs of one end check in the order the table's braces fill them. Reordering these fields would
// silently change the meaning of each row, since four neighbours are plain floats.
struct EndCase {
    const char* name;
    float damage, hull, shots, ammo, progress;
    Outcome outcome;
};

TEST(EndCheck, SunkBeforeCapturedBeforeCompleted) {
    // The rows pin both the order and the strictness of the limits: damage equal to the hull
    // already sinks, progress equal to 200 already completes, but shots must exceed the
    // ammunition, so 800 of 800 goes on and 801 is captured. 199.99998f is the nearest float below
    // 200.
    const EndCase cases[] = {
        {"nothing reached", 199, 200, 800, 800, 199.99998f, Outcome::going_on},
        {"damage reaches the hull", 200, 200, 0, 800, 0, Outcome::sunk},
        {"sunk whatever else", 201, 200, 801, 800, 200, Outcome::sunk},
        {"hull 0 at the start", 0, 0, 0, 800, 0, Outcome::sunk},
        {"one shot past the ammunition", 0, 200, 801, 800, 0, Outcome::captured},
        {"the last shot allowed", 0, 200, 800, 800, 0, Outcome::going_on},
        {"captured before completed", 0, 200, 801, 800, 200, Outcome::captured},
        {"progress full", 0, 200, 0, 800, 200, Outcome::completed},
        {"progress past full", 0, 200, 0, 800, 233.3f, Outcome::completed},
    };
    for (const EndCase& c : cases) {
        MissionState s;
        s.damage = c.damage;
        s.hull_strength = c.hull;
        s.shots_fired = c.shots;
        s.ammo_supply = c.ammo;
        s.progress = c.progress;
        EXPECT_EQ(end_check(s), c.outcome) << c.name;
    }
}

TEST_F(Frame, HullZeroEndsTheFirstFrameBeforeAnythingIsShown) {
    MissionState s = bare_state(0);
    // Colour 3 marks the shown page, so a copy from the other page would be noticed even with the
    // frame counter at 0.
    machine().display.pages[0].fill(3);
    EXPECT_EQ(run_frame(s), Outcome::sunk);
    EXPECT_EQ(backend->frames, 0);
    EXPECT_EQ(backend->polls, 0) << "the keyboard is not read";
    EXPECT_EQ(machine().display.pages[0][0], 3);
}

TEST_F(Frame, AFinishedFrameIsCopiedToTheShownPage) {
    MissionState s = bare_state();
    machine().display.pages[0].fill(3);
    EXPECT_EQ(run_frame(s), Outcome::going_on);
    EXPECT_EQ(backend->frames, 1);
    EXPECT_EQ(machine().display.pages[0], machine().display.pages[1]);
    EXPECT_EQ(machine().display.active_page, 1);
}

TEST_F(Frame, EscEndsAsCapturedWithoutShowingTheFrame) {
    MissionState s = bare_state();
    machine().display.pages[0].fill(3);
    // The key arrives at the frame's first keyboard poll, so the frame has already passed its
    // opening end check. The captured result therefore comes from the key, not from the shot
    // count.
    backend->tap_at_poll(1, std::string(1, '\x1b'), 0x01);
    EXPECT_EQ(run_frame(s), Outcome::captured);
    EXPECT_EQ(backend->frames, 0);
    EXPECT_EQ(machine().display.pages[0][0], 3);
}

TEST_F(Frame, DamageReachingTheHullInAFrameShowsItAndSinksTheNext) {
    MissionState s = bare_state(1);
    s.unit_a.vehicle = 1;
    s.unit_a.angle = 270;  // over the ship, high in the sky
    // With no step the unit stays above the ship, so the strike lands in the first frame. That
    // frame's end check saw damage 0 against hull 1; the next one sees 1 against 1.
    s.unit_a.step = 0;
    EXPECT_EQ(run_frame(s), Outcome::going_on);
    EXPECT_EQ(s.damage, 1);
    EXPECT_EQ(backend->frames, 1);
    EXPECT_EQ(run_frame(s), Outcome::sunk);
}

TEST_F(Frame, TheShotPastTheAmmunitionStillFiresAndHits) {
    MissionState s = bare_state(200, 3);
    // 3 shots of 3 still pass the opening check because 3 is not more than 3. The shot makes it 4,
    // and the single kill adds 200 / 1, so the second frame meets both end conditions at once.
    s.shots_fired = 3;
    s.unit_a.angle = 270;
    s.unit_a.step = 0;
    s.unit_a.health = 10;
    s.kills_to_win = 1;
    s.aim_x = 320;
    s.aim_y = 100;  // unit A stands at (320, 100)
    backend->at_poll(1, [] { key_pressed(0x39); });
    EXPECT_EQ(run_frame(s), Outcome::going_on);
    EXPECT_EQ(s.shots_fired, 4);
    EXPECT_EQ(s.progress, 200) << "the shot killed unit A and filled the progress";
    EXPECT_EQ(run_frame(s), Outcome::captured) << "captured comes before completed";
}

TEST_F(Frame, UnitAnglesWrapOnlyUpwards) {
    MissionState s = bare_state();
    s.unit_b.angle = 359.95f;
    s.unit_c.angle = 359.8f;
    // Three frames separate the cases. Unit C goes 359.8, 359.9, 360 and is reset there, then
    // takes one more step to 0.1, so the wrap must include 360 itself and not just values above
    // it.
    for (int i = 0; i < 3; ++i) run_frame(s);
    EXPECT_FLOAT_EQ(s.unit_a.angle, -0.3f) << "unit A runs negative and is never corrected";
    EXPECT_FLOAT_EQ(s.unit_b.angle, 0.2f) << "reset to 0 at 360.05, then two steps";
    EXPECT_FLOAT_EQ(s.unit_c.angle, 0.1f) << "359.8 + 0.1 + 0.1 comes to exactly 360 in floats";
}

TEST(Progress, KillsNeededForEachKillsToWin) {
    const std::pair<float, int> cases[] = {{3, 3}, {5, 5}, {6, 7}, {7, 7}, {1, 1}, {10, 10}};
    for (const auto& [kills_to_win, needed] : cases) {
        MissionState s;
        // Hull and ammunition are set so that progress alone can end the loop: with a hull of 0,
        // damage 0 would count as sunk before the first kill.
        s.hull_strength = 200;
        s.ammo_supply = 800;
        s.horizon_y = 250;
        s.kills_to_win = kills_to_win;
        int kills = 0;
        // The cap of 100 keeps the test from hanging if kills stop adding progress.
        while (end_check(s) == Outcome::going_on && kills < 100) {
            replace_unit(s.unit_a, s);
            ++kills;
        }
        EXPECT_EQ(kills, needed) << kills_to_win << " to win: single-precision sums of 200 / "
                                 << "kills_to_win, and 199.99998 is short of full";
    }
}

TEST(Progress, SixKillsOfSixLeaveItJustShortOfFull) {
    MissionState s;
    s.horizon_y = 250;
    s.kills_to_win = 6;
    for (int i = 0; i < 6; ++i) replace_unit(s.unit_b, s);
    // The comparison is exact on purpose. EXPECT_FLOAT_EQ allows four float steps, and this sum is
    // one step below 200, so it would accept 200 as well.
    EXPECT_EQ(s.progress, 199.99998f) << "200 / 6 added six times in single precision";
    EXPECT_LT(s.progress, 200.0f);
}

TEST_F(Frame, APictureWithoutColourDrawsInTheLatestColourOfTheFrame) {
    // Unit A's picture has no colour command: black after the sky clear, yellow after a strike.
    MissionState s = bare_state(1000);
    s.vehicle_lines[1] = "R8";
    s.unit_a.vehicle = 1;
    s.unit_a.angle = 270;
    s.unit_a.step = 0;
    s.sun_bearing = 270;  // behind: the sun would leave its yellow
    s.ship_x = 0;         // far from unit A: no strike
    run_frame(s);
    const Page& page = machine().display.pages[1];
    auto at = [&](int x, int y) { return page[static_cast<std::size_t>(y * page_width + x)]; };
    // The line runs right from the unit at x 320 to 328, so x 324 lies in its middle, clear of
    // both ends.
    EXPECT_EQ(at(324, 100), 0);
    // Moving the ship under the unit brings on the strike, and the same picture now takes over its
    // yellow, 14.
    s.ship_x = 320;
    run_frame(s);
    EXPECT_EQ(s.damage, 1);
    EXPECT_EQ(at(324, 100), 14);
}

TEST_F(Frame, OddNumbersInTheWorldStillPlay) {
    // Vehicles outside the table, fractions, huge and infinite bearings, a stage past the table.
    WorldFiles files;
    // 1e39 and -1e39 lie beyond the range of a float, about 3.4e38, while 1e30 and -1e38 still
    // fit, so both infinite and merely huge values go through the frame.
    files.modes = "Defense\n99, -3, 2.5, 1e30, 1e30, 8.5, -1e38, 7, 1e39, -1, 90, -1e39, 0.001\n";
    files.vehic = "C12R1\nC12R2\n";
    files.options = "4\n2\n";
    MissionState s = set_up_world(files, "Defense", 7);
    for (int i = 0; i < 50; ++i) {
        // Polls are counted across frames, so poll i + 1 falls in frame i only while a frame polls
        // once. The final count of 50 shots confirms that each key press was taken.
        backend->at_poll(i + 1, [] { key_pressed(0x39); });
        ASSERT_EQ(run_frame(s), Outcome::going_on) << "frame " << i;
    }
    EXPECT_EQ(s.shots_fired, 50);
}

}  // namespace
}  // namespace korvane::testing

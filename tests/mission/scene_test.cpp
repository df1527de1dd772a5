// The sky and horizon: where units and posts stand, the macro texts, the strike band.
#include "mission/scene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "mission/instruments.h"
#include "mission/shots.h"
#include "mission_world.h"
#include "platform/platform.h"

namespace korvane::testing {
namespace {

// Checks the path from a unit's angle to the screen: a test fills a bare state, lets move_units
// and project_scene turn angles into x and y, and then reads back positions, macro texts, damage
// or pixels of page 1. The projection has to run again after an angle, bearing or heading changes,
// since the drawing and aiming steps work from the stored x and y. The strike and edge tests skip
// it and set x and y directly.
class Scene : public ::testing::Test {
  protected:
    void SetUp() override { install_test_backend(); }
    static int pixel(int page, int x, int y) {
        return machine().display.pages[static_cast<std::size_t>(page)]
                                      [static_cast<std::size_t>(y * page_width + x)];
    }
};

TEST_F(Scene, NoUnitIsOnTheScreenAtTheStart) {
    MissionState s = bare_state();
    move_units(s);
    project_scene(s);
    // One move has already been made, so these are the start angles plus one step.
    EXPECT_FLOAT_EQ(s.unit_a.angle, -0.1f);
    EXPECT_FLOAT_EQ(s.unit_b.angle, 180.1f);
    EXPECT_FLOAT_EQ(s.unit_c.angle, 220.1f);
    for (const Unit* u : {&s.unit_a, &s.unit_b, &s.unit_c}) {
        EXPECT_FALSE(unit_shown(*u, s.horizon_y)) << u->angle;
    }
    // With x = 320 + 640 cos angle, unit A at -0.1 degrees lands near 960 and unit B at 180.1 near
    // -320.
    EXPECT_GT(s.unit_a.x, 600) << "far right";
    EXPECT_LT(s.unit_b.x, 40) << "far left";
}

TEST_F(Scene, UnitCEntersFromTheLeftAfterAboutTwoHundredFrames) {
    MissionState s = bare_state();
    int frames = 0;
    do {
        move_units(s);
        project_scene(s);
        // The limit of 1000 ends the loop if the unit never comes into sight; the count check
        // below then fails instead of the test hanging.
        ++frames;
    } while (!unit_shown(s.unit_c, s.horizon_y) && frames < 1000);
    // Unit C is at 220.1 degrees after its first move, and 320 + 640 cos angle reaches 0 at 240
    // degrees. At about 0.1 a frame that takes some 200 frames.
    EXPECT_NEAR(frames, 200, 2);
    EXPECT_LT(s.unit_c.x, 10);
}

TEST_F(Scene, APostAtBearingNinetyStandsAtTheCentreOnTheHorizon) {
    MissionState s = bare_state();
    s.post1 = {.vehicle = 3, .bearing = 90};
    s.vehicle_lines[3] = "C9U5";
    project_scene(s);
    EXPECT_EQ(floor(s.post1.x), 320);
    EXPECT_EQ(floor(s.post1.y), 249);
    EXPECT_EQ(post_macro(s, s.post1), "ta0bm 320, 249C9U5");
}

// The sign of the step is multiplied by the turn: a step of 0.5 with -90 gives "ta-90", a step of
// -0.1 with -90 gives "ta 90", with a blank where the minus would stand.
struct TurnCase {
    const char* name;
    float step;
    float turn;  // -90 for unit A, 90 for B and C
    const char* prefix;
};

TEST_F(Scene, UnitTextsTurnWithTheSignOfTheirStep) {
    const TurnCase cases[] = {
        {"A moving right", 0.5f, -90, "ta-90bm 320, 100"},
        {"A moving left", -0.1f, -90, "ta 90bm 320, 100"},
        {"B moving left", 0.3f, 90, "ta 90bm 320, 100"},
        {"B moving right", -1, 90, "ta-90bm 320, 100"},
        {"B standing still", 0, 90, "ta 0bm 320, 100"},
        {"A standing still: no minus zero", 0, -90, "ta 0bm 320, 100"},
    };
    MissionState s = bare_state();
    s.vehicle_lines[2] = "C10R3";
    for (const TurnCase& c : cases) {
        // The fractions are there to show that the text carries floored coordinates: 320.7 and
        // 100.2 become 320 and 100.
        const Unit unit{.step = c.step, .vehicle = 2, .x = 320.7f, .y = 100.2f};
        EXPECT_EQ(unit_macro(s, unit, c.turn), std::string(c.prefix) + "C10R3") << c.name;
    }
}

TEST_F(Scene, UnitsOnTheEdgeOfTheScreenAreNotShownButSceneryIs) {
    // The limits themselves are outside: x must lie strictly between 0 and 640, and y above the
    // horizon at 250. The pair 0.01 and 249.9 below is just inside.
    const Unit cases[] = {{.x = 0, .y = 100}, {.x = 640, .y = 100}, {.x = 320, .y = 250}};
    for (const Unit& u : cases) EXPECT_FALSE(unit_shown(u, 250)) << u.x << "," << u.y;
    EXPECT_TRUE(unit_shown({.x = 0.01f, .y = 249.9f}, 250));
    EXPECT_FALSE(post_shown({.x = 640, .y = 249}, 250));

    MissionState s = bare_state();
    s.stage_lines[1] = "C13BL700R700";  // a wide picture whose anchor is off the right edge
    s.scenery_bearing = 120.5f;
    s.sun_bearing = 270;
    project_scene(s);
    // Without an anchor past the edge, the pixel below would prove nothing about scenery being
    // drawn from off the screen.
    ASSERT_GE(s.scenery_x, 640);
    draw_scene(s);
    EXPECT_EQ(pixel(1, 100, static_cast<int>(floor(s.scenery_y))), 13);
}

struct StrikeCase {
    const char* name;
    float vehicle, x, y;
    float damage;
};

TEST_F(Scene, AttackersStrikeInTheBandOverTheShipByTheirFlooredX) {
    const StrikeCase cases[] = {
        {"over the ship", 1, 320, 100, 1},    {"floor 389 is inside", 1, 389.9f, 100, 1},
        {"floor 390 is not", 1, 390, 100, 0}, {"250.9 floors to the edge", 1, 250.9f, 100, 0},
        {"251 is inside", 1, 251, 100, 1},    {"on the horizon", 1, 320, 250, 0},
        {"not an attacker", 2, 320, 100, 0},  {"no vehicle", 0, 320, 100, 0},
    };
    for (const StrikeCase& c : cases) {
        MissionState s = bare_state();
        s.unit_b.vehicle = c.vehicle;
        s.unit_b.x = c.x;
        s.unit_b.y = c.y;
        // The other two units are parked far to the left, so the damage counted comes from unit B.
        s.unit_a.x = s.unit_c.x = -500;
        strike_ship(s);
        EXPECT_EQ(s.damage, c.damage) << c.name;
    }
}

TEST_F(Scene, ThreeAttackersOverTheShipCostThreeAFrameAndMarkTheirFire) {
    MissionState s = bare_state();
    int x = 300;
    // The units stand at x 300, 320 and 340, well inside the band that runs from 251 to 389.
    for (Unit* u : {&s.unit_a, &s.unit_b, &s.unit_c}) {
        *u = {.vehicle = 1, .x = static_cast<float>(x), .y = 120};
        x += 20;
    }
    strike_ship(s);
    EXPECT_EQ(s.damage, 3);
    EXPECT_EQ(pixel(1, 303, 120), 14) << "a strike circle of radius 3";
}

TEST_F(Scene, AVehicleZeroUnitMovesCanBeHitAndLockedButHasNoBlip) {
    MissionState s = bare_state();
    s.unit_a = {
        .angle = 270, .step = 0.5f, .range = 600, .height = 150, .health = 100, .vehicle = 0};
    move_units(s);
    EXPECT_EQ(s.unit_a.angle, 270.5f);
    project_scene(s);
    // Aiming at the floored position puts the aim on the unit, so both the lock and the shot have
    // to find it.
    s.aim_x = floor(s.unit_a.x);
    s.aim_y = floor(s.unit_a.y);
    // Cleared first, so that the 100 expected below can come only from the lock test.
    s.locked_health = 0;
    lock_test(s);
    EXPECT_EQ(s.locked_health, 100);
    fire_shot(s);
    EXPECT_EQ(s.unit_a.health, 90);

    // Works out where the blip belongs and counts pixels of colour 12 in a 7 by 7 square around
    // it. A range of 600 gives 600 / 20 = 30 pixels across and 600 * 3 / 80 = 22.5 down, so at
    // 270.5 degrees the blip is near (50, 17.5), almost straight above the radar's centre at (50,
    // 40).
    auto blip_pixels = [&](float vehicle) {
        // Wipes the radar's corner, so that a blip from an earlier call is not counted again.
        fill_box(0, 0, 100, 100, 0);
        s.unit_a.vehicle = vehicle;
        draw_radar_contents(s);
        const float a = s.unit_a.angle * s.deg_to_rad;
        const int x = round_int(50 + std::cos(a) * 600 / 20);
        const int y = round_int(40 + std::sin(a) * 600 * 3 / 80);
        int count = 0;
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) count += pixel(1, x + dx, y + dy) == 12;
        }
        return count;
    };
    EXPECT_EQ(blip_pixels(0), 0);
    EXPECT_GT(blip_pixels(2), 0);
}

TEST_F(Scene, ScenerySunAndObjectsSweepSidewaysWithTheHeading) {
    MissionState s = bare_state();
    s.post2 = {.vehicle = 1, .bearing = 80};
    project_scene(s);
    const float before = s.post2.x;
    s.view_heading = 4;
    project_scene(s);
    EXPECT_GT(s.post2.x, before) << "turning by Z/C moves the scene to the right";
}

}  // namespace
}  // namespace korvane::testing

// Shots: the strict hit box, several units hit by one shot, ten hits a kill, the replacement.
#include "mission/shots.h"

#include <gtest/gtest.h>

#include "mission_world.h"
#include "platform/platform.h"

namespace korvane::testing {
namespace {

// Fires shots at hand-placed units and reads the mission state afterwards, so the cases rest on
// exact distances and health values. aimed_at_a puts unit A near the aim and B and C 800 pixels to
// its left, and fire_shot then changes health, progress and the shot count in that one state. The
// last case calls replace_unit directly and replays the random generator to predict its result.
class Shots : public ::testing::Test {
  protected:
    void SetUp() override { install_test_backend(); }
    // Unit A at (300, 100), the others far away; the aim where the case puts it.
    static MissionState aimed_at_a(float dx, float dy) {
        MissionState s = bare_state();
        s.unit_a = {.health = 100, .vehicle = 2, .x = 300, .y = 100};
        s.unit_b = {.health = 100, .x = -500, .y = 100};
        s.unit_c = {.health = 100, .x = -500, .y = 100};
        s.aim_x = 300 + dx;
        s.aim_y = 100 + dy;
        return s;
    }
};

TEST_F(Shots, AHitNeedsTheAimStrictlyWithinFifteenPixelsOnBothAxes) {
    const struct {
        float dx, dy;
        bool hit;
    } cases[] = {
        {0, 0, true},      {14.9f, 0, true}, {15, 0, false},  {-15, 0, false},
        {-14.9f, 0, true}, {0, 15, false},   {0, -15, false}, {0, 14.99f, true},
        {14, -14, true},   {14, 15, false},  {20, 0, false},
    };
    for (const auto& c : cases) {
        MissionState s = aimed_at_a(c.dx, c.dy);
        fire_shot(s);
        EXPECT_EQ(s.unit_a.health, c.hit ? 90 : 100) << c.dx << "," << c.dy;
    }
}

TEST_F(Shots, TenHitsDestroyAUnitWhichComesBackAtOnce) {
    MissionState s = aimed_at_a(0, 0);
    // The same rule gives both progress values in these tests: 200 / kills_to_win for a kill, so
    // 200 / 4 = 50 here and 2 * 200 / 10 = 40 for the double kill.
    s.kills_to_win = 4;
    for (int i = 0; i < 9; ++i) fire_shot(s);
    EXPECT_EQ(s.unit_a.health, 10);
    EXPECT_EQ(s.progress, 0);
    // Set to A's health before the last hit, so the 100 expected below can only come from that
    // shot.
    s.locked_health = 10;
    fire_shot(s);
    EXPECT_EQ(s.unit_a.health, 100);
    EXPECT_EQ(s.unit_a.vehicle, 2) << "the same kind of vehicle comes back";
    EXPECT_EQ(s.locked_health, 100);
    EXPECT_EQ(s.progress, 50);
    EXPECT_EQ(s.shots_fired, 10);
}

TEST_F(Shots, OneShotCanDestroyTwoUnits) {
    MissionState s = aimed_at_a(0, 0);
    s.unit_a.health = 10;
    // C is 10 pixels off on both axes, inside the limit of 15.
    s.unit_c = {.health = 10, .x = 310, .y = 110};
    s.kills_to_win = 10;
    fire_shot(s);
    EXPECT_EQ(s.unit_a.health, 100);
    EXPECT_EQ(s.unit_b.health, 100) << "unit B was not under the aim";
    EXPECT_EQ(s.unit_c.health, 100);
    EXPECT_EQ(s.progress, 40);
}

TEST_F(Shots, AUnitBelowTheHorizonIsStillHit) {
    MissionState s = aimed_at_a(0, 0);
    s.unit_a.y = 260;
    s.aim_y = 250;
    fire_shot(s);
    EXPECT_EQ(s.unit_a.health, 90);
}

TEST_F(Shots, AReplacementTakesFourRandomDrawsInOrder) {
    for (float seed : {1.0f, 2.0f, 43200.0f, 7777.0f}) {
        seed_random(seed);
        // Four draws make the replacement; the fifth shows where the generator stands afterwards.
        float r[5];
        for (float& v : r) v = random_unit();
        const float angle = floor(r[0] * 360);
        const float step = r[3] * 0.9f + 0.3f;

        // The same seed replays the draws recorded above.
        seed_random(seed);
        MissionState s = bare_state();
        s.kills_to_win = 3;
        replace_unit(s.unit_b, s);
        EXPECT_EQ(s.unit_b.angle, angle) << seed;
        EXPECT_EQ(s.unit_b.height, floor(r[1] * 170) + 50) << seed;
        EXPECT_EQ(s.unit_b.range, floor(r[2] * 400) + 400) << seed;
        EXPECT_EQ(s.unit_b.step, static_cast<int>(angle) % 2 == 0 ? -step : step)
            << seed << ": an even angle turns the step round";
        EXPECT_EQ(random_unit(), r[4]) << "exactly four draws";
        EXPECT_GE(s.unit_b.height, 50);
        EXPECT_LE(s.unit_b.height, 219);
    }
}

}  // namespace
}  // namespace korvane::testing

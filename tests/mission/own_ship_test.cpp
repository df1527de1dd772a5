// The own ship: its turning picture, the hull colour with its smoke, and the alternating guns.
#include "mission/own_ship.h"

#include <gtest/gtest.h>

#include "mission/shots.h"
#include "mission_world.h"
#include "platform/platform.h"

namespace korvane::testing {
namespace {

class OwnShip : public ::testing::Test {
  protected:
    void SetUp() override { install_test_backend(); }
    static int pixel(int x, int y) {
        return machine().display.pages[1][static_cast<std::size_t>(y * page_width + x)];
    }
    // Smoke pixels (grey and dark grey) in a box above the ship's middle.
    static int smoke_in(int x1, int y1, int x2, int y2) {
        int count = 0;
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) count += pixel(x, y) == 7 || pixel(x, y) == 8;
        }
        return count;
    }
};

struct HullCase {
    float damage;  // of a hull of 200: the share of the bar used up
    float colour;
    bool end_columns;
    bool middle_column;
};

TEST_F(OwnShip, HullColourAndSmokeFollowTheShareOfTheHullUsedUp) {
    const HullCase cases[] = {
        {0, 10, false, false},  {50, 10, false, false},   {50.5f, 14, true, false},
        {150, 14, true, false}, {150.5f, 12, true, true}, {200, 12, true, true},
    };
    for (const HullCase& c : cases) {
        MissionState s = bare_state(200);
        s.damage = c.damage;
        s.view_heading = 90;  // the columns stand apart: over the ends and the middle
        compute_shape_cosines(s);
        fill_box(0, 0, 639, 349, 0);
        draw_smoke_and_hull_colour(s);
        EXPECT_EQ(s.hull_colour, c.colour) << c.damage;
        EXPECT_EQ(smoke_in(380, 180, 440, 240) > 0, c.end_columns) << c.damage;
        EXPECT_EQ(smoke_in(310, 170, 340, 220) > 0, c.middle_column) << c.damage;
    }
}

TEST_F(OwnShip, ThePointedEndTurnsWithTheHeading) {
    struct Case {
        float heading;
        int x;  // where the point of the hull stands, 15 above the waterline
    };
    const Case cases[] = {{0, 320}, {90, 425}, {270, 215}};
    for (const Case& c : cases) {
        MissionState s = bare_state();
        s.view_heading = c.heading;
        compute_shape_cosines(s);
        fill_box(0, 0, 639, 349, 0);
        draw_own_ship(s);
        EXPECT_EQ(pixel(c.x, 235), 7) << c.heading;
        EXPECT_EQ(pixel(10, 250), 9) << "the horizon line";
        EXPECT_EQ(machine().display.foreground, 7);
    }
}

TEST_F(OwnShip, TheGunsFireInTurnLeftFirst) {
    struct Case {
        float heading;
        int first_x, second_x;
    };
    // At heading 180 the picture is mirrored, so the first muzzle is on the right of the screen.
    const Case cases[] = {{0, 300, 340}, {180, 340, 300}};
    for (const Case& c : cases) {
        MissionState s = bare_state();
        s.view_heading = c.heading;
        compute_shape_cosines(s);
        s.aim_x = 320;
        s.aim_y = 20;
        const int xs[] = {c.first_x, c.second_x, c.first_x};
        for (int x : xs) {
            fill_box(0, 0, 639, 349, 0);
            fire_shot(s);
            EXPECT_EQ(pixel(x, 220), 14) << c.heading << " shot " << s.shots_fired;
            EXPECT_EQ(pixel(640 - x, 220), 0) << c.heading << " shot " << s.shots_fired;
        }
    }
}

TEST_F(OwnShip, TheTracerReachesHalfWayToTheAim) {
    MissionState s = bare_state();
    compute_shape_cosines(s);
    s.aim_x = 300;
    s.aim_y = 20;
    fill_box(0, 0, 639, 349, 0);
    fire_shot(s);
    EXPECT_EQ(pixel(300, 200), 14);
    EXPECT_EQ(pixel(300, 120), 12)
        << "half-way between (300, 220) and (300, 20), the last red on top";
    EXPECT_EQ(pixel(300, 119), 0);
    EXPECT_EQ(pixel(299, 210), 12);
    EXPECT_EQ(pixel(301, 210), 12);
}

}  // namespace
}  // namespace korvane::testing

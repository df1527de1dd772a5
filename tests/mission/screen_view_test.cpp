// What a frame's watcher is shown: only what the screen draws, and watching changes nothing.
#include "mission/screen_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "mission/frame.h"
#include "mission/scene.h"
#include "mission_world.h"
#include "platform/machine.h"

namespace korvane::testing {
namespace {

// Checks that a ScreenView gives away no more than the picture does. The tests project a state,
// take its view with screen_view and compare either single fields or, through same_view, two whole
// views. The last test runs real frames, once with an observer and once without, and expects the
// same picture and state from both.
class ScreenViewTest : public ::testing::Test {
  protected:
    void SetUp() override { install_test_backend(); }
};

// A state whose unit A stands on the screen at (320 + 640 cos 265, 250 + 100 sin 265) and whose
// B and C are on the far side, below the horizon.
MissionState one_unit_in_sight() {
    MissionState s = bare_state();
    s.vehicle_lines = {"", "C12R5", "C12U5"};
    s.unit_a = {.angle = 265, .range = 600, .height = 100, .health = 80, .vehicle = 1};
    s.unit_b = {.angle = 90, .range = 500, .height = 40, .health = 100, .vehicle = 2};
    s.unit_c = {.angle = 100, .range = 700, .height = 80, .health = 100, .vehicle = 0};
    project_scene(s);
    return s;
}

// Compares two views value by value, with exact equality. A field added to ScreenView has to be
// added here too, or the tests that rely on this function will not notice a difference in it.
bool same_view(const ScreenView& a, const ScreenView& b) {
    auto same_point = [](const SeenPoint& p, const SeenPoint& q) {
        return p.drawn == q.drawn && p.x == q.x && p.y == q.y;
    };
    for (std::size_t i = 0; i < 3; ++i) {
        if (!same_point(a.units[i], b.units[i]) || !same_point(a.unit_blips[i], b.unit_blips[i])) {
            return false;
        }
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (!same_point(a.posts[i], b.posts[i])) return false;
    }
    return same_point(a.view_line_ends[0], b.view_line_ends[0]) &&
           same_point(a.view_line_ends[1], b.view_line_ends[1]) && a.aim_x == b.aim_x &&
           a.aim_y == b.aim_y && a.lock_box == b.lock_box && a.hull_bar == b.hull_bar &&
           a.ammo_bar == b.ammo_bar && a.target_bar == b.target_bar &&
           a.progress_bar == b.progress_bar;
}

TEST_F(ScreenViewTest, ShowsDrawnShapesAtTheirAnchorsAndNothingOfTheOthers) {
    const MissionState s = one_unit_in_sight();
    const ScreenView view = screen_view(s);
    ASSERT_TRUE(view.units[0].drawn);
    EXPECT_EQ(view.units[0].x, 264) << "320 + 640 cos 265 = 264.2, floored";
    EXPECT_EQ(view.units[0].y, 150) << "250 + 100 sin 265 = 150.4, floored";
    // The coordinates have to be zero as well as the flag false, or the view would still tell
    // where a unit out of sight is.
    for (std::size_t i : {1u, 2u}) {
        EXPECT_FALSE(view.units[i].drawn) << "unit " << i << " is behind the ship";
        EXPECT_EQ(view.units[i].x, 0);
        EXPECT_EQ(view.units[i].y, 0);
    }
    EXPECT_TRUE(view.unit_blips[0].drawn);
    EXPECT_TRUE(view.unit_blips[1].drawn) << "a unit out of sight still has its blip";
    EXPECT_FALSE(view.unit_blips[2].drawn) << "vehicle 0 has no blip";
}

TEST_F(ScreenViewTest, AShapeWithoutAPictureIsNotSeenThoughItLocksTheAim) {
    MissionState s = one_unit_in_sight();
    s.unit_a.vehicle = 0;
    // The aim is 3 pixels off in both directions, so the lock is tested near the unit and not just
    // on its exact point.
    s.aim_x = s.unit_a.x + 3;
    s.aim_y = s.unit_a.y - 3;
    const ScreenView view = screen_view(s);
    EXPECT_FALSE(view.units[0].drawn);
    EXPECT_FALSE(view.unit_blips[0].drawn);
    EXPECT_TRUE(view.lock_box) << "the game draws the lock box for any unit under the aim";
}

TEST_F(ScreenViewTest, WhatTheScreenDoesNotShowDoesNotReachTheView) {
    const MissionState s = one_unit_in_sight();
    MissionState hidden = s;
    hidden.unit_a.health = 10;  // the target bar shows the last unit locked, not this one
    hidden.unit_a.step = 1.1f;
    // The range keeps its value on purpose: unit A's blip is placed by its range, so another
    // number would rightly change the view.
    hidden.unit_a.range = 600;
    hidden.unit_b.height = 200;
    hidden.unit_b.health = 30;
    // Unit C is of vehicle 0 and has neither picture nor blip, so even its range and angle may
    // change unseen. Unit B still has a blip, so above only its height and health are changed.
    hidden.unit_c.range = 790;
    hidden.unit_c.angle = 120;
    hidden.kills_to_win = 3;
    // Brings x and y up to date with the new angle and height; with the old positions the
    // comparison could pass without testing them.
    project_scene(hidden);
    EXPECT_TRUE(same_view(screen_view(s), screen_view(hidden)));
}

TEST_F(ScreenViewTest, TheBarsEndWhereTheyAreDrawn) {
    MissionState s = one_unit_in_sight();
    s.damage = 50;  // a quarter of the hull of 200
    s.shots_fired = 200;
    s.locked_health = 70;
    s.progress = 120;
    const ScreenView view = screen_view(s);
    // The bars start at x 150 and are 200 long when full. Three quarters of the hull left gives
    // 150 + 150 = 300, and 600 of 800 shots left gives the same. A locked health of 70 ends at
    // 220, a progress of 120 at 270.
    EXPECT_EQ(view.hull_bar, 300);
    EXPECT_EQ(view.ammo_bar, 300);
    EXPECT_EQ(view.target_bar, 220);
    EXPECT_EQ(view.progress_bar, 270);
    EXPECT_EQ(view.aim_x, 320);
    EXPECT_EQ(view.aim_y, 130);
    EXPECT_FALSE(view.lock_box);
}

// Keeps a copy of every view it is handed, in frame order, so that both their number and the last
// one can be checked after the run.
class CountingObserver : public FrameObserver {
  public:
    void frame_drawn(const ScreenView& view) override { views.push_back(view); }
    std::vector<ScreenView> views;
};

TEST_F(ScreenViewTest, AnObserverSeesEachShownFrameAndChangesNothing) {
    const WorldFiles world;
    MissionState watched = set_up_world(world, "Defense", 1, 200, 800);
    std::vector<std::uint8_t> shown_watched;
    CountingObserver observer;
    // 250 frames reach past the point, at about 200, where unit C comes into sight, so the
    // comparison covers a drawn unit too.
    for (int frame = 0; frame < 250; ++frame)
        ASSERT_EQ(run_frame(watched, &observer), Outcome::going_on);
    // Copied out now, because the second run draws on the machine's pages again.
    shown_watched.assign(machine().display.pages[0].begin(), machine().display.pages[0].end());

    // The second run needs a fresh backend, so that it starts from the same conditions as the
    // first.
    install_test_backend();
    MissionState plain = set_up_world(world, "Defense", 1, 200, 800);
    for (int frame = 0; frame < 250; ++frame) ASSERT_EQ(run_frame(plain), Outcome::going_on);
    EXPECT_TRUE(
        std::equal(shown_watched.begin(), shown_watched.end(), machine().display.pages[0].begin()));
    EXPECT_EQ(watched.unit_c.angle, plain.unit_c.angle);
    ASSERT_EQ(observer.views.size(), 250u);
    EXPECT_TRUE(observer.views.back().units[2].drawn) << "unit C is in sight after 200 frames";
    EXPECT_TRUE(same_view(observer.views.back(), screen_view(plain)));

    // Damage equal to the hull strength is already enough to sink the ship.
    watched.damage = watched.hull_strength;
    EXPECT_EQ(run_frame(watched, &observer), Outcome::sunk);
    EXPECT_EQ(observer.views.size(), 250u) << "a frame that ends the mission is not drawn";
}

}  // namespace
}  // namespace korvane::testing

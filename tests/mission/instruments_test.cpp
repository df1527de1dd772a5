// Radar, lock box and bars: which unit the target bar shows, where blips and view lines go.
#include "mission/instruments.h"

#include <gtest/gtest.h>

#include <cmath>

#include "mission_world.h"
#include "platform/platform.h"

namespace korvane::testing {
namespace {

// The helpers read page 1, where the instruments draw. Drawings stay there between calls, so a
// test that draws several cases clears the area itself before each one.
class Instruments : public ::testing::Test {
  protected:
    void SetUp() override { install_test_backend(); }
    static int pixel(int x, int y) {
        return machine().display.pages[1][static_cast<std::size_t>(y * page_width + x)];
    }
    // Counts pixels of one colour in a rectangle with both corners included, which lets a test ask
    // for a mark near a spot without fixing its exact shape.
    static int count(int colour, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) n += pixel(x, y) == colour;
        }
        return n;
    }
};

TEST_F(Instruments, TheLastUnitUnderTheAimGivesTheTargetBar) {
    const struct {
        const char* name;
        float ax, bx, cx;  // unit x; the aim is at 300
        float locked;
        bool box;
    } cases[] = {
        {"none under the aim keeps the last value", 0, 0, 0, 55, false},
        {"A alone", 300, 0, 0, 70, true},
        {"A and C: C is last", 300, 0, 310, 30, true},
        {"A and B", 295, 305, 0, 50, true},
        {"15 pixels away is not under the aim", 315, 285, 0, 55, false},
    };
    // Each unit under the aim overwrites locked_health, so A with C leaves 30 and A with B leaves
    // 50. Offsets of 5 and 10 pixels match and 15 does not, on either side. With no match the
    // starting 55 must survive. Pixel (310, 100) lies on the box's right edge, 10 pixels from the
    // aim.
    for (const auto& c : cases) {
        MissionState s = bare_state();
        s.unit_a = {.health = 70, .x = c.ax, .y = 100};
        s.unit_b = {.health = 50, .x = c.bx, .y = 100};
        s.unit_c = {.health = 30, .x = c.cx, .y = 100};
        s.aim_x = 300;
        s.aim_y = 100;
        s.locked_health = 55;
        fill_box(0, 0, 639, 349, 0);
        lock_test(s);
        EXPECT_EQ(s.locked_health, c.locked) << c.name;
        EXPECT_EQ(pixel(310, 100) == 12, c.box) << c.name;
    }
}

TEST_F(Instruments, PostBlipsStandAtUnitCsRange) {
    MissionState s = bare_state();
    s.post1 = {.vehicle = 5, .bearing = 90};
    s.unit_c.range = 400;
    draw_radar_contents(s);
    EXPECT_GT(count(11, 46, 23, 54, 27), 0) << "20 pixels up the radar at range 400";
    // Without this the first blip would remain and the check that its old place is empty would
    // fail. Doubling unit C's range moves the blip from around y 25 to around y 10, though the
    // post itself is unchanged.
    fill_box(0, 0, 100, 100, 0);
    s.unit_c.range = 800;
    draw_radar_contents(s);
    EXPECT_EQ(count(11, 46, 23, 54, 27), 0);
    EXPECT_GT(count(11, 46, 8, 54, 12), 0) << "and 30 pixels up at range 800";
}

TEST_F(Instruments, ViewLinesTurnAgainstTheHeading) {
    const struct {
        float heading;
        float left, right;  // bearings of the rim points the two lines reach
    } cases[] = {{0, 60, 120}, {4, 56, 116}, {90, -30, 30}};
    // The lines stand at 60 and 120 less the heading, so heading 90 gives -30 and 30.
    for (const auto& c : cases) {
        MissionState s = bare_state();
        s.view_heading = c.heading;
        fill_box(0, 0, 100, 100, 0);
        draw_radar_frame(s);
        for (float b : {c.left, c.right}) {
            // A point two thirds of the way out along the line.
            const float x = 50 - 30 * std::cos(b * s.deg_to_rad);
            const float y = 40 - 22 * std::sin(b * s.deg_to_rad);
            EXPECT_GT(
                count(10, round_int(x) - 1, round_int(y) - 1, round_int(x) + 1, round_int(y) + 1),
                0)
                << c.heading << " bearing " << b;
        }
    }
}

TEST_F(Instruments, BarsShowHealthProgressAmmunitionAndHull) {
    // Hull 400 and ammunition 800 differ so that a bar scaled by the wrong limit would end
    // elsewhere: a quarter used of each puts both ends at x 300.
    MissionState s = bare_state(400, 800);
    s.locked_health = 40;
    s.progress = 100;
    s.shots_fired = 200;
    s.damage = 100;
    s.hull_colour = 14;
    draw_status_bars(s);
    draw_hull_bar(s);
    EXPECT_EQ(pixel(190, 40), 12) << "target bar ends at 150 + health";
    EXPECT_EQ(pixel(250, 40), 8) << "its frame goes on to 250";
    EXPECT_EQ(pixel(250, 54), 9) << "progress bar ends at 150 + progress";
    EXPECT_EQ(pixel(300, 28), 11) << "ammunition bar shrinks to 350 - 200/800 * 200";
    EXPECT_EQ(pixel(300, 15), 14) << "hull bar shrinks to 350 - 100/400 * 200, in hull_colour";
    EXPECT_EQ(pixel(350, 15), 8) << "hull frame";
}

}  // namespace
}  // namespace korvane::testing

// The data files the game ships: what the mission needs of them, and pictures that stay where
// they belong (no fill leaking into the sky).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "mission/frame.h"
#include "mission/instruments.h"
#include "mission/setup.h"
#include "mission/shots.h"
#include "mission_world.h"
#include "platform/platform.h"
#include "support/test_backend.h"

namespace korvane::testing {
namespace {

class ShippedData : public ::testing::Test {
  protected:
    void SetUp() override {
        install_test_backend();
        // Has to be set before mission() is called, since set-up reads its files from this folder.
        machine().files.data_directory = std::filesystem::path(KORVANE_SOURCE_DIR) / "data";
    }
    // Besides the state, this leaves the display in graphics mode with page 1 active, which
    // draw_alone depends on.
    static MissionState mission(const std::string& mode) {
        MissionState s = start_values({mode, 1, 90, 200, 800});
        set_up_mission(s);
        return s;
    }
    // The borders start inside out, so the first painted pixel sets all four. If nothing is
    // painted they stay that way and would pass the limits in the tests, which is why those also
    // ask for a least number of painted pixels.
    struct Extent {
        int painted = 0;
        int left = page_width, right = -1, top = page_height, bottom = -1;
    };
    // Draws the macro on a cleared page and reports where it painted.
    static Extent draw_alone(const std::string& macro) {
        fill_box(0, 0, 639, 349, 0);
        draw_macro(macro);
        Extent e;
        const Page& page = machine().display.pages[1];
        for (int y = 0; y < page_height; ++y) {
            for (int x = 0; x < page_width; ++x) {
                // Colour 0 counts as unpainted, so black parts of a picture do not widen its
                // extent.
                if (page[static_cast<std::size_t>(y * page_width + x)] == 0) continue;
                ++e.painted;
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
            }
        }
        return e;
    }
};

// A picture without a leading colour would be drawn in whatever colour was used last. Letter case
// does not matter, and the casts are needed because tolower and isdigit are undefined for negative
// char values.
bool starts_with_colour(const std::string& picture) {
    std::size_t i = picture.find_first_not_of(' ');
    return i + 1 < picture.size() && std::tolower(static_cast<unsigned char>(picture[i])) == 'c' &&
           std::isdigit(static_cast<unsigned char>(picture[i + 1]));
}

// Picture numbers are rounded when they are looked up, so a fraction in the data would quietly
// select a neighbouring picture.
bool whole(float v) {
    return std::floor(v) == v;
}

TEST_F(ShippedData, EveryModeHasARecordTheGameCanPlay) {
    for (const char* mode : mode_names) {
        SCOPED_TRACE(mode);
        const MissionState s = mission(mode);
        EXPECT_GE(s.stage_count, 4);
        EXPECT_GE(s.vehicle_count, 8) << "Shift+Tab puts vehicle 8 on the posts";
        EXPECT_GT(s.kills_to_win, 0);
        for (float v : {s.unit_a.vehicle, s.unit_b.vehicle, s.unit_c.vehicle, s.post1.vehicle,
                        s.post2.vehicle, s.post3.vehicle, s.post4.vehicle}) {
            // Zero is allowed and stands for no vehicle.
            EXPECT_TRUE(v >= 0 && v <= s.vehicle_count && whole(v)) << v;
        }
    }
}

TEST_F(ShippedData, ModesDifferInTheirWorlds) {
    std::set<float> kills;
    std::set<int> attackers;
    for (const char* mode : mode_names) {
        const MissionState s = mission(mode);
        kills.insert(s.kills_to_win);
        // Each comparison adds 0 or 1, so the sum is the mode's number of attackers, from 0 to 3.
        attackers.insert((s.unit_a.vehicle == 1) + (s.unit_b.vehicle == 1) +
                         (s.unit_c.vehicle == 1));
    }
    EXPECT_GE(kills.size(), 4u);
    EXPECT_GE(attackers.size(), 3u) << "some modes have more attackers than others";
    EXPECT_TRUE(attackers.count(0)) << "a mode without attackers";
}

// The game keeps single-precision progress: six kills of 200 / 6 leave 199.99998, a bar drawn
// full and a mission still going. Every shipped mode must complete on the kill that fills it.
TEST_F(ShippedData, EveryModeCompletesOnTheKillThatFillsTheBar) {
    for (const char* mode : mode_names) {
        SCOPED_TRACE(mode);
        MissionState s = mission(mode);
        const int kills = round_int(s.kills_to_win);
        for (int kill = 1; kill <= kills; ++kill) {
            // Stands for one kill: this call is what moves the progress on.
            replace_unit(s.unit_a, s);
            // The page is cleared first, so that nothing but the bar drawn for this kill can
            // colour the pixel tested below.
            fill_box(0, 0, 639, 349, 0);
            draw_status_bars(s);
            // Column 350 is the end of a full bar, 150 + 200. It must be coloured on exactly the
            // kill for which end_check reports completion, neither before nor after.
            const bool bar_full = machine().display.pages[1][54 * page_width + 350] == 9;
            const bool completed = end_check(s) == Outcome::completed;
            EXPECT_EQ(bar_full, completed) << "kill " << kill << ", progress " << s.progress;
            EXPECT_EQ(completed, kill == kills) << "kill " << kill << ", progress " << s.progress;
        }
    }
}

TEST_F(ShippedData, EveryPictureStartsWithItsOwnColour) {
    const MissionState s = mission("Defense");
    for (std::size_t i = 1; i < s.vehicle_lines.size(); ++i) {
        EXPECT_TRUE(starts_with_colour(s.vehicle_lines[i])) << "vehicle " << i;
    }
    for (std::size_t i = 1; i < s.stage_lines.size(); ++i) {
        EXPECT_TRUE(starts_with_colour(s.stage_lines[i])) << "stage line " << i;
    }
}

TEST_F(ShippedData, UnitPicturesFitTheHitBoxWhicheverWayTheyFly) {
    std::set<int> units;
    for (const char* mode : mode_names) {
        const MissionState s = mission(mode);
        for (float v : {s.unit_a.vehicle, s.unit_b.vehicle, s.unit_c.vehicle}) {
            // Zero is not left out here, unlike for the posts below. Its picture is empty, so a
            // mode with a unit of vehicle 0 fails the painted check.
            units.insert(round_int(v));
        }
    }
    const MissionState s = mission("Defense");
    for (int v : units) {
        // The three turns a unit's text can have: standing still and flying either way. The blank
        // in " 90" is the one unit_macro writes.
        for (const char* turn : {"0", "-90", " 90"}) {
            const Extent e = draw_alone(std::string("ta") + turn + "bm 320, 130" +
                                        s.vehicle_lines[static_cast<std::size_t>(v)]);
            SCOPED_TRACE("vehicle " + std::to_string(v) + " turned " + turn);
            EXPECT_GT(e.painted, 20);
            // The four limits form a box of 15 pixels to each side of the anchor at (320, 130).
            EXPECT_GE(e.left, 305);
            EXPECT_LE(e.right, 335);
            EXPECT_GE(e.top, 115);
            EXPECT_LE(e.bottom, 145);
        }
    }
}

TEST_F(ShippedData, PostPicturesStandOnTheHorizon) {
    // Vehicle 8 is put in by hand because it reaches the posts through a key during play, not only
    // through a mode record.
    std::set<int> posts = {8};
    for (const char* mode : mode_names) {
        const MissionState s = mission(mode);
        for (float v : {s.post1.vehicle, s.post2.vehicle, s.post3.vehicle, s.post4.vehicle}) {
            // A post of vehicle 0 is empty and has nothing to measure.
            if (v != 0) posts.insert(round_int(v));
        }
    }
    const MissionState s = mission("Defense");
    for (int v : posts) {
        // Row 249 is where post_macro places a post at the horizon, one row above y 250.
        const Extent e =
            draw_alone("ta0bm 320, 249" + s.vehicle_lines[static_cast<std::size_t>(v)]);
        SCOPED_TRACE("vehicle " + std::to_string(v));
        EXPECT_GT(e.painted, 50);
        EXPECT_GE(e.left, 260);
        EXPECT_LE(e.right, 380);
        EXPECT_GE(e.top, 200);
        EXPECT_LE(e.bottom, 249) << "nothing below the waterline";
    }
}

TEST_F(ShippedData, StagePicturesStayLowOnTheHorizon) {
    for (float stage = 1; stage <= 4; ++stage) {
        MissionState s = start_values({"Defense", stage, 90, 200, 800});
        set_up_mission(s);
        const Extent e = draw_alone("s4ta0bm 320, 249" + s.stage_lines[round_int(stage)] +
                                    s.stage_lines[round_int(stage + s.stage_count)]);
        SCOPED_TRACE("stage " + std::to_string(round_int(stage)));
        EXPECT_GT(e.painted, 200);
        EXPECT_LT(e.painted, 640 * 90) << "a fill flooded the sky";
        // Past the left edge the anchor reads as a move from the pen, which the sun leaves at
        // least 130 pixels down: a picture taller than 128 pixels would poke up from the sea.
        EXPECT_GE(e.top, 249 - 128) << "no taller than the sun's lift leaves hidden";
        EXPECT_LE(e.bottom, 249);
        // Wholly left of the anchor, so that it has left the page when the anchor does, and
        // within 319 pixels of it, so that none of it is on the page when it turns to the front
        // with its anchor at the far right, at 959.
        EXPECT_LE(e.right, 320);
        EXPECT_GE(e.left, 320 - 319);
    }
}

TEST_F(ShippedData, DesignSketchesDrawTheShippedPictures) {
    // The sketch files must not drift from the data: every picture is drawn in one of them.
    const std::filesystem::path data = machine().files.data_directory;
    std::string sketches;
    for (const char* name : {"vehicles.sketch", "stages.sketch"}) {
        std::ifstream in(data / name);
        // A sketch file that cannot be opened adds an empty text, so its pictures are then
        // reported as not found.
        sketches += std::string(std::istreambuf_iterator<char>(in), {});
    }
    const MissionState s = mission("Defense");
    for (std::size_t i = 1; i < s.vehicle_lines.size(); ++i) {
        // The closing quote makes the picture match up to its end; without it a shorter picture
        // would also be found at the start of a longer one.
        EXPECT_NE(sketches.find(s.vehicle_lines[i] + "\""), std::string::npos) << "vehicle " << i;
    }
    const std::size_t count = static_cast<std::size_t>(round_int(s.stage_count));
    for (std::size_t i = 1; i <= count; ++i) {
        // The sketches hold both halves of a stage as one text, so they are joined before the
        // search.
        const std::string picture = s.stage_lines[i] + s.stage_lines[i + count] + "\"";
        EXPECT_NE(sketches.find(picture), std::string::npos) << "stage " << i;
    }
}

}  // namespace
}  // namespace korvane::testing

// The shipped stage pictures turned a full circle, 4 degrees a frame as Z turns the view: at every
// heading the picture on the page is the whole picture slid sideways and cut at the page's edges,
// never a hollow outline whose fill point has slid off the page.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "mission/scene.h"
#include "mission/setup.h"
#include "mission_world.h"
#include "platform/platform.h"
#include "support/test_backend.h"

namespace korvane::testing {
namespace {

const char* const stage_names[] = {"Open Sea", "City", "Cliffs", "Islands"};

constexpr int first_row = 60;  // the pictures stay well below the radar and the bars
constexpr int last_row = 249;  // the scenery anchor's row: nothing of a picture lies lower

class StageSweep : public ::testing::Test {
  protected:
    void SetUp() override {
        install_test_backend();
        machine().files.data_directory = std::filesystem::path(KORVANE_SOURCE_DIR) / "data";
    }
    static MissionState mission(const char* mode, float stage) {
        MissionState s = start_values({mode, stage, 90, 200, 800});
        set_up_mission(s);
        return s;
    }
    static Page drawn(const std::string& macro) {
        fill_box(0, 0, 639, 349, 0);
        draw_macro(macro);
        return machine().display.pages[1];
    }
};

int lit(const Page& page) {
    int count = 0;
    for (int y = first_row; y <= last_row; ++y) {
        for (int x = 0; x < page_width; ++x) count += page[y * page_width + x] != 0;
    }
    return count;
}

// The whole picture drawn from the middle of the page, slid by `shift` columns and cut.
Page slid(const Page& whole, int shift) {
    Page page{};
    page.draw([&](const raster::View& view) {
        for (int y = first_row; y <= last_row; ++y) {
            for (int x = 0; x < page_width; ++x) {
                const int from = x - shift;
                if (from >= 0 && from < page_width) *view.at(x, y) = whole[y * page_width + from];
            }
        }
        return raster::Box{0, first_row, page_width - 1, last_row};
    });
    return page;
}

int differing(const Page& a, const Page& b) {
    int count = 0;
    for (int y = first_row; y <= last_row; ++y) {
        for (int x = 0; x < page_width; ++x)
            count += a[y * page_width + x] != b[y * page_width + x];
    }
    return count;
}

TEST_F(StageSweep, EveryStageStaysWholeAtEveryHeading) {
    std::set<float> bearings;
    for (const char* mode : mode_names) bearings.insert(mission(mode, 1).scenery_bearing);
    for (float stage = 1; stage <= 4; ++stage) {
        const char* stage_name = stage_names[round_int(stage) - 1];
        MissionState s = mission("Defense", stage);
        s.scenery_x = 320;
        s.scenery_y = 249;
        const Page whole = drawn(scenery_macro(s));
        ASSERT_GT(lit(whole), 500) << stage_name;
        for (float bearing : bearings) {
            s.scenery_bearing = bearing;
            std::ostringstream lit_counts;
            int frames_shown = 0;
            for (int frame = 0; frame < 90; ++frame) {
                s.view_heading = static_cast<float>(-4 * frame);
                project_scene(s);
                if (!(s.scenery_y < s.horizon_y)) continue;
                ASSERT_EQ(floor(s.scenery_y), 249);
                const int shift = static_cast<int>(floor(s.scenery_x)) - 320;
                const Page expected = slid(whole, shift);
                // Past the left edge the anchor is written with its minus sign, which the macro
                // reader takes for a move by that much from the pen: the picture is not drawn at
                // its place at all, so none of it may lie on the page there, or it would vanish.
                if (floor(s.scenery_x) < 0) {
                    EXPECT_EQ(lit(expected), 0)
                        << stage_name << " at bearing " << bearing << ", heading " << s.view_heading
                        << ": anchor x " << floor(s.scenery_x)
                        << ", left of the page, with part of the picture still on it";
                    continue;
                }
                ++frames_shown;
                const Page page = drawn(scenery_macro(s));
                lit_counts << " " << lit(page);
                EXPECT_EQ(differing(page, expected), 0)
                    << stage_name << " at bearing " << bearing << ", heading " << s.view_heading
                    << ": anchor x " << floor(s.scenery_x) << ", " << lit(page)
                    << " pixels lit where the whole picture has " << lit(expected)
                    << "; lit pixels frame by frame:" << lit_counts.str();
            }
            EXPECT_GE(frames_shown, 20) << "the picture is placed for a quarter of the circle";
        }
    }
}

}  // namespace
}  // namespace korvane::testing

// The farewell screen seen in headless runs of kestrum: one crossing of the ship, the credits,
// and the end of the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "support/png_image.h"
#include "support/programs.h"

namespace korvane::testing {
namespace {

// The grey hull bottom on the horizon runs from x - h to x + h, h the larger of |80 c100| and
// |80 c80|, and the ship turns 5 degrees a frame.
double hull_half_width(int frame) {
    auto c = [&](double k) { return std::cos((5.0 * frame + k) * std::numbers::pi / 180); };
    return 80 * std::max(std::abs(c(100)), std::abs(c(80)));
}

struct ShotFrame {
    int frame;
    double sail_x;
};

constexpr ShotFrame crossing[] = {{1, 4},     {80, 320}, {155, 320}, {156, 324},
                                  {244, 676}, {245, 0},  {246, 4}};

std::string shot_name(int frame) {
    return "frame" + std::to_string(frame) + ".png";
}

TEST(ShellFarewellScreen, OneCrossingThenTheProgramEnds) {
    std::string script = "tap space\npolls 2\ntap e\n";
    int shown = 0;
    for (const ShotFrame& s : crossing) {
        script +=
            "frames " + std::to_string(s.frame - shown) + "\nshot " + shot_name(s.frame) + "\n";
        shown = s.frame;
    }
    // The farewell's key ends the program without another wait for a key.
    script += "tap x\npolls 1\nshot never.png\n";
    const RunResult run = run_headless("kestrum", script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(test_folder() / "never.png"));

    const PngImage first = load_png(test_folder() / shot_name(1));
    ASSERT_EQ(first.width, 640);
    for (const ShotFrame& s : crossing) {
        const PngImage shot = load_png(test_folder() / shot_name(s.frame));
        ASSERT_EQ(shot.width, 640) << s.frame;
        int left = -1;
        int right = -1;
        for (int x = 0; x < 640; ++x) {
            if (shot.colour_at(x, 150) != 7) continue;
            if (left < 0) left = x;
            right = x;
        }
        ASSERT_GE(left, 0) << "no hull in frame " << s.frame;
        const double h = hull_half_width(s.frame);
        if (left > 0) {
            EXPECT_NEAR(left, s.sail_x - h, 1.0) << "frame " << s.frame;
        }
        if (right < 639) {
            EXPECT_NEAR(right, s.sail_x + h, 1.0) << "frame " << s.frame;
        }
        for (int y = 152; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) {
                ASSERT_EQ(shot.colour_at(x, y), first.colour_at(x, y))
                    << "credits changed at " << x << "," << y << " in frame " << s.frame;
            }
        }
    }
    EXPECT_GT(first.count(12, 33 * 8, 12 * 14, 42 * 8 - 1, 13 * 14 - 1), 0) << "Korvane";
    EXPECT_GT(first.count(11, 29 * 8, 14 * 14, 52 * 8 - 1, 15 * 14 - 1), 0)
        << "Programming and Design";
    EXPECT_GT(first.count(15, 29 * 8, 15 * 14, 38 * 8 - 1, 16 * 14 - 1), 0) << "Orvandel";
}

}  // namespace
}  // namespace korvane::testing

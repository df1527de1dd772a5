// The whole run of kestrum headless: title, menu, Exit, farewell, and a normal end.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/png_image.h"
#include "support/programs.h"

namespace korvane::testing {
namespace {

TEST(ShellFlow, StartTitleMenuExitFarewellEnd) {
    // A shot taken in text mode leaves a .txt beside its .png and one taken in graphics leaves
    // none, so the checks on title.txt, menu.txt and farewell.txt tell which kind of screen was up
    // at each step.
    const RunResult run = run_headless("kestrum",
                                       "polls 10\nshot title.png\ntap x\npolls 2\nshot menu.png\n"
                                       "tap shift+e\nframes 3\nshot farewell.png\ntap space\n"
                                       "polls 1\nshot never.png\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    const std::filesystem::path folder = test_folder();
    EXPECT_FALSE(std::filesystem::exists(folder / "title.txt")) << "the title is in graphics";
    EXPECT_TRUE(std::filesystem::exists(folder / "menu.txt")) << "the menu is in text mode";
    EXPECT_FALSE(std::filesystem::exists(folder / "farewell.txt"));
    const PngImage farewell = load_png(folder / "farewell.png");
    ASSERT_EQ(farewell.width, 640);
    // Both points are taken at x 600, out of the ship's reach: after 3 frames at 4 pixels a frame
    // it is near x 12, and its hull reaches at most 80 to either side.
    EXPECT_EQ(farewell.colour_at(600, 150), 9) << "the horizon line";
    EXPECT_EQ(farewell.colour_at(600, 100), 0) << "the black sky band";
    EXPECT_FALSE(std::filesystem::exists(folder / "never.png"))
        << "the program ends after the farewell without waiting for more keys";
}

}  // namespace
}  // namespace korvane::testing

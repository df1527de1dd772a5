// Golden pictures of the drawing primitives and turtle strings, drawn by the sketch tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/png_image.h"
#include "support/programs.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

const fs::path golden_folder = fs::path(KORVANE_SOURCE_DIR) / "tests" / "golden";

// Runs tests/golden/NAME.sketch and compares its shot with NAME.png pixel by pixel. After a
// deliberate change to the drawing, look at the new shot in the test's folder and copy it over.
void expect_same_as_golden(const std::string& name) {
    const testing::RunResult run =
        testing::run_headless("sketch", "", {(golden_folder / (name + ".sketch")).string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const fs::path shot = testing::test_folder() / (name + ".png");
    const testing::PngImage made = testing::load_png(shot);
    const testing::PngImage golden = testing::load_png(golden_folder / (name + ".png"));
    ASSERT_EQ(made.width, 640) << shot;
    ASSERT_EQ(golden.width, 640);
    ASSERT_EQ(made.height, golden.height);
    int differing = 0;
    for (std::size_t i = 0; i < made.rgb.size(); ++i) differing += made.rgb[i] != golden.rgb[i];
    EXPECT_EQ(differing, 0) << "compare " << shot;
}

TEST(DisplayGolden, LinesBoxesCirclesArcsAndFills) {
    expect_same_as_golden("display_shapes");
}

TEST(DisplayGolden, TurtleStringsTurnedScaledAndFilled) {
    expect_same_as_golden("display_macro");
}

}  // namespace
}  // namespace korvane

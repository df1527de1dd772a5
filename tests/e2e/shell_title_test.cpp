// The title screen seen in headless runs of kestrum: the picture and the sea after many strokes.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/png_image.h"
#include "support/programs.h"

namespace korvane::testing {
namespace {

// A pixel of the title picture, counted from 0 at the top left, and the palette colour it must
// have.
struct TitlePoint {
    const char* what;
    int x;
    int y;
    int colour;
};

// Every point lies above row 196, where the sea checked below begins, so none of them depends on
// where the strokes fall.
constexpr TitlePoint title_points[] = {
    {"sky", 20, 20, 9},
    {"sky over the stern", 460, 190, 9},
    {"sun centre", 130, 50, 14},
    {"sun fill", 140, 60, 14},
    {"hull", 400, 190, 8},
    {"bow", 238, 184, 8},
    {"funnel", 305, 140, 15},
    {"fore flag", 290, 122, 1},
    {"aft flag", 400, 162, 1},
    {"fore mast", 279, 140, 6},
    {"bridge", 330, 175, 7},
    {"deck line", 300, 184, 0},
    {"K of the title", 120, 100, 15},
    {"E of the title", 270, 100, 15},
};

TEST(ShellTitleScreen, PictureAndSeaAfterManyStrokes) {
    const RunResult run = run_headless("kestrum", "polls 5000\nshot title.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const PngImage shot = load_png(test_folder() / "title.png");
    ASSERT_EQ(shot.width, 640);
    for (const TitlePoint& p : title_points) {
        EXPECT_EQ(shot.colour_at(p.x, p.y), p.colour) << p.what;
    }
    // Yellow is given only to strokes above row 230; deeper it only carries over from one.
    const double band = shot.count(14, 0, 196, 639, 229) / 34.0;
    // The two areas differ in height, 34 rows against 120, so the yellow pixels are compared per
    // row. With 340 in the band, 10 a row, the deeper part must have fewer than 300, under 2.5 a
    // row.
    const double deep = shot.count(14, 0, 230, 639, 349) / 120.0;
    EXPECT_GT(band, 0) << "5000 strokes make some glitter";
    EXPECT_GT(band, 4 * deep) << "the glitter crowds in the rows y 196-229";
    EXPECT_GT(shot.count(9, 0, 196, 639, 349), 0) << "light-blue strokes";
    // The two boxes subtracted enclose the flags and do not overlap, so the result is 0 only if
    // all colour 1 above row 196 lies inside them.
    EXPECT_EQ(shot.count(1, 0, 0, 639, 195) - shot.count(1, 280, 118, 295, 124) -
                  shot.count(1, 391, 160, 406, 166),
              0)
        << "no dark-blue stroke above the sea; only the two flags are colour 1";
    // The left side counts the whole picture, so a white pixel in the sea would also break the
    // equality.
    EXPECT_EQ(shot.count(15, 0, 0, 639, 349),
              shot.count(15, 120, 90, 290, 120) + shot.count(15, 300, 135, 315, 159))
        << "white only in the title word's band and the funnel";
}

TEST(ShellTitleScreen, AKeyEndsItAndTheMenuFollows) {
    // Two polls follow the key because the menu is drawn only by its second one.
    const RunResult run = run_headless("kestrum", "polls 50\ntap x\npolls 2\nshot menu.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(test_folder() / "menu.txt"))
        << "a text-mode shot: the menu is showing";
}

}  // namespace
}  // namespace korvane::testing

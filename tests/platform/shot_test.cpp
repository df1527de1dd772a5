// Shots: what the display shows as pixels, the PNG files and the text written beside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/shots/shot.h"
#include "support/png_image.h"
#include "support/programs.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

// Drives the display through the platform calls, then reads it back in two ways: rendered into a
// page of colour indices, or saved as a PNG in the test folder, loaded, and counted or compared
// pixel by pixel. In text mode the text file beside the PNG is read as well. The backend is
// installed before each test, since the tests draw at once and expect cells they have not touched
// to be blank.
class ShotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::install_test_backend();
        shown = std::make_unique<Page>();
    }

    // A failed save is recorded but does not stop the test, and the path comes back either way.
    static std::string save(const std::string& name) {
        const std::string path = (testing::test_folder() / name).string();
        std::string error;
        EXPECT_TRUE(save_shot(path, error)) << error;
        return path;
    }

    // getline drops each newline, so the one that ends the text adds no empty entry: 25 ended
    // lines give 25 strings.
    static std::vector<std::string> lines_of(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::unique_ptr<Page> shown;
};

// A caller that saves many shots under one name keeps the number: the next search starts after
// the last one taken, so the names below it are never tried again (they are free here, and
// still passed over), and one taken meanwhile is passed over too.
TEST_F(ShotTest, ASearchStartsAtTheNumberGivenAndLeavesItAtTheOneTaken) {
    const std::filesystem::path folder = testing::test_folder();
    std::ofstream(folder / "n-6.png") << "planted";
    int number = 5;
    std::string error;
    const auto first = save_shot(folder / "n.png", error, &number);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->filename(), "n-5.png");
    EXPECT_EQ(number, 5);
    ++number;
    const auto second = save_shot(folder / "n.png", error, &number);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(second->filename(), "n-7.png");
    EXPECT_EQ(number, 7);
    EXPECT_FALSE(std::filesystem::exists(folder / "n.png"));
}

TEST_F(ShotTest, GraphicsShowsTheVisualPageNotTheActiveOne) {
    // Drawing goes to page 1 while page 0 is shown, so the first render must miss the box and the
    // second, once page 1 is shown, must find it.
    set_screen(9, 1, 0);
    fill_box(0, 0, 639, 349, 4);
    render_shown(*shown);
    EXPECT_EQ((*shown)[0], 0);
    set_screen(9, 1, 1);
    render_shown(*shown);
    EXPECT_EQ((*shown)[0], 4);
    EXPECT_EQ((*shown)[page_width * page_height - 1], 4);
}

TEST_F(ShotTest, TextModeDrawsEachCellsGlyphInItsOwnColours) {
    set_color(14, 1);
    locate(2, 3);  // cell x 16-23, y 14-27
    print_text("A");
    render_shown(*shown);
    for (int y = 0; y < cell_height; ++y) {
        for (int x = 0; x < cell_width; ++x) {
            EXPECT_EQ((*shown)[(14 + y) * page_width + 16 + x], glyph_pixel('A', x, y) ? 14 : 1)
                << "x " << x << " y " << y;
        }
    }
    // x 15 lies in column 2, just left of the painted cell.
    EXPECT_EQ((*shown)[20 * page_width + 15], 0) << "an untouched cell is grey on black, blank";
}

TEST_F(ShotTest, PngIsFullSizeWithTheExactPaletteColours) {
    set_screen(9);
    for (int colour = 0; colour < 16; ++colour) {
        fill_box(colour * 40, 0, colour * 40 + 39, 349, colour);
    }
    const testing::PngImage png = testing::load_png(save("colours.png"));
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 350);
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(png.rgb[200 * 640 + colour * 40 + 20], palette_rgb[colour]) << colour;
        // Sixteen bars of 40 columns fill the 640, and the exact count of 14000 pixels also
        // catches a bar that is one column off.
        EXPECT_EQ(png.count(colour, colour * 40, 0, colour * 40 + 39, 349), 40 * 350) << colour;
    }
}

TEST_F(ShotTest, PngOfTextModeMatchesTheRenderedCells) {
    set_color(11, 4);
    locate(25, 80);
    print_text("\xC9");
    render_shown(*shown);
    const testing::PngImage png = testing::load_png(save("cells.png"));
    ASSERT_EQ(png.width, 640);
    int differing = 0;
    for (int y = 0; y < page_height; ++y) {
        for (int x = 0; x < page_width; ++x) {
            differing += png.colour_at(x, y) != (*shown)[y * page_width + x];
        }
    }
    EXPECT_EQ(differing, 0);
    // The last cell must hold both colours, or two equally blank pictures would pass the
    // comparison.
    EXPECT_GT(png.count(11, 632, 336, 639, 349), 0);
    EXPECT_GT(png.count(4, 632, 336, 639, 349), 0);
}

TEST_F(ShotTest, TextModeWritesTheCellsAsUtf8Lines) {
    locate(1, 1);
    print_text(std::string(80, '\xB0'));  // light shade
    locate(2, 1);
    print_text("\xC9\xCD\xBB Korvane \x18\x19");
    locate(25, 80);
    print_text("\xDB");
    save("menu.png");
    const std::string text = testing::read_text_file(testing::test_folder() / "menu.txt");
    ASSERT_FALSE(text.empty()) << "menu.txt beside menu.png";
    EXPECT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = lines_of(text);
    ASSERT_EQ(lines.size(), 25u);
    std::string shade;
    for (int i = 0; i < 80; ++i) shade += "░";
    EXPECT_EQ(lines[0], shade);
    // The text takes 14 cells, so 66 spaces pad it to 80: trailing blanks are written too.
    EXPECT_EQ(lines[1], "╔═╗ Korvane ↑↓" + std::string(66, ' '));
    EXPECT_EQ(lines[2], std::string(80, ' '));
    EXPECT_EQ(lines[24], std::string(79, ' ') + "█");
}

TEST_F(ShotTest, GraphicsWritesNoText) {
    // A file left by an earlier run would fail the check below.
    std::filesystem::remove(testing::test_folder() / "graphics.txt");
    set_screen(9);
    save("graphics.png");
    EXPECT_FALSE(std::filesystem::exists(testing::test_folder() / "graphics.txt"));
}

TEST_F(ShotTest, AnUnwritablePathFailsWithAMessage) {
    // The missing folder makes the write fail, and the message must name the path.
    const std::string path = (testing::test_folder() / "no-such-folder" / "x.png").string();
    std::string error;
    EXPECT_FALSE(save_shot(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

}  // namespace
}  // namespace korvane

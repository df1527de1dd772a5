// The logo program run headless: its identification screen from the shot, the animation's
// frames, and the chime in the sound log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"
#include "support/png_image.h"
#include "support/programs.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

using testing::load_png;
using testing::PngImage;
using testing::read_text_file;
using testing::run_headless;
using testing::test_folder;

const std::string rule(80, static_cast<char>(196));
// Eight characters, so the bytes fill offsets FFF5 to FFFC, clear of the model byte at FFFE.
const std::string bios_date = "11/08/82";
// 39 vendor bytes with a bell, a tab and a delete among them, which the screen shows as blanks.
const std::string vendor_bytes = "KORVANE\x07 SEA\x09SYSTEMS\x7f (C) 1982 \xb2\xb2 BOARD";
// Each of the three control bytes becomes one blank, so the text keeps its 39 columns: the bell
// and the space after KORVANE show as two blanks. The two B2 bytes stay as they are.
const std::string vendor_shown = "KORVANE  SEA SYSTEMS  (C) 1982 \xb2\xb2 BOARD";

// Builds script lines that put the model byte, the date and the vendor text into ROM one byte at a
// time. Offsets and values are in hex, as in "rom FFFE FF" for model byte 255.
std::string rom_commands(int model_byte) {
    std::string script;
    char line[32];
    auto put = [&](int offset, int byte) {
        // The mask matters where char is signed: byte B2 arrives as -78 and would print as
        // FFFFFFB2 without it.
        std::snprintf(line, sizeof line, "rom %X %X\n", offset, byte & 0xFF);
        script += line;
    };
    put(0xFFFE, model_byte);
    for (std::size_t i = 0; i < bios_date.size(); ++i) put(0xFFF5 + i, bios_date[i]);
    for (std::size_t i = 0; i < vendor_bytes.size(); ++i) put(0xE008 + i, vendor_bytes[i]);
    return script;
}

// Rows count from 1 and the text starts in column 1, so its leading blank is part of what is
// compared.
struct Row {
    int row;
    int colour;
    std::string text;
};

// The rows that depend on the run: the headless clock, the machine type and the ROM lines.
std::vector<Row> machine_rows(const std::string& type_line, bool other) {
    // With other set, the lines after the machine type move down by one: the date goes from row 19
    // to 20, the closing rule from 21 to 22.
    const int shift = other ? 1 : 0;
    std::vector<Row> rows = {
        {14, 9, " 12:00:00  01-01-2000"},
        {17, 9, rule},
        {18, 9, type_line},
        {19 + shift, 9, " ROM BIOS Version Date " + bios_date},
        {20 + shift, 9, " " + vendor_shown},
        {21 + shift, 9, rule},
    };
    // The row that the shift opens up must be blank, as must the one after the closing rule.
    if (other) rows.push_back({19, 9, ""});
    rows.push_back({22 + shift, 9, ""});
    return rows;
}

// The pixel lines of one text row as the same services paint it on a black page.
Page reference_row(const Row& r) {
    // Backend and screen are set up again on each call, so text painted for an earlier row does
    // not carry over into this page.
    testing::install_test_backend();
    set_screen(9, 0, 0);
    set_color(r.colour);
    locate(r.row, 1);
    print_text(r.text);
    return machine().display.pages[0];
}

// Compares the full page width, so stray pixels past the end of the text count too. With an empty
// text the reference is black, and the row must be black as well.
int differing_pixels_in_row(const PngImage& shot, const Page& reference, int row) {
    int differing = 0;
    for (int y = (row - 1) * cell_height; y < row * cell_height; ++y) {
        for (int x = 0; x < page_width; ++x) {
            differing += shot.colour_at(x, y) != reference[y * page_width + x];
        }
    }
    return differing;
}

struct MachineCase {
    int model_byte;
    const char* type_line;
    bool other;
};

class LogoIdentification : public ::testing::TestWithParam<MachineCase> {};

TEST_P(LogoIdentification, ShowsTheMachineTypeAndTheRomLinesInTheirRows) {
    const MachineCase& c = GetParam();
    const auto result = run_headless("logo", rom_commands(c.model_byte) + "shot ident.png\nquit\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const PngImage shot = load_png(test_folder() / "ident.png");
    ASSERT_EQ(shot.width, page_width);
    for (const Row& r : machine_rows(c.type_line, c.other)) {
        EXPECT_EQ(differing_pixels_in_row(shot, reference_row(r), r.row), 0)
            << "row " << r.row << " should read \"" << r.text << "\"";
    }
}

// 251 stands for a byte outside the four that have a name; it is the case that takes the extra
// row.
INSTANTIATE_TEST_SUITE_P(ModelBytes, LogoIdentification,
                         ::testing::Values(MachineCase{255, " PC", false},
                                           MachineCase{254, " PC-XT or Portable PC", false},
                                           MachineCase{253, " PCjr", false},
                                           MachineCase{252, " PC AT", false},
                                           MachineCase{251, " Other", true}));

// The start values lie outside the page on either side, so the first matching pixel replaces both.
// With no match, count stays 0 and the columns mean nothing.
struct ColumnSpan {
    int first = 9999, last = -1, count = 0;
};

ColumnSpan span_of(const PngImage& shot, int colour) {
    ColumnSpan s;
    for (int y = 0; y < page_height; ++y) {
        for (int x = 0; x < page_width; ++x) {
            if (shot.colour_at(x, y) != colour) continue;
            s.first = std::min(s.first, x);
            s.last = std::max(s.last, x);
            ++s.count;
        }
    }
    return s;
}

TEST(LogoAnimation, StartsEdgeOnAtTheLeftEdgeAndIsTurningAtFrameOneHundred) {
    // Both shots come from one run, so the second is taken at frame 1 + 99 = 100.
    const auto result = run_headless(
        "logo", "tap space\nframes 1\nshot first.png\nframes 99\nshot turning.png\nquit\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const PngImage first = load_png(test_folder() / "first.png");
    ASSERT_EQ(first.width, page_width);
    const ColumnSpan edge_on = span_of(first, 12);
    EXPECT_EQ(edge_on.first, 0);
    EXPECT_EQ(edge_on.last, 0);
    EXPECT_EQ(edge_on.count, 21) << "one red line 21 pixels tall";
    EXPECT_EQ(span_of(first, 15).count, 0);

    // Frame 100 is the 34th of the turn, at 328 degrees: factor about 0.848 about x 325.
    const PngImage turning = load_png(test_folder() / "turning.png");
    ASSERT_EQ(turning.width, page_width);
    // The word is drawn in 15 and the emblem in 12, so colour alone separates them. The factor is
    // the cosine of 328 degrees, and both spans shrink towards x 325 by it.
    const ColumnSpan word = span_of(turning, 15);
    const ColumnSpan emblem = span_of(turning, 12);
    EXPECT_EQ(word.first, 249);
    EXPECT_EQ(word.last, 380);
    EXPECT_EQ(emblem.first, 384);
    EXPECT_EQ(emblem.last, 401);
}

struct ChimeCase {
    const char* name;
    const char* script;
};

class LogoChime : public ::testing::TestWithParam<ChimeCase> {};

// The wait left at the end of each script is never met: the program ends on its own first.
TEST_P(LogoChime, SoundsEightHundredThenTwelveHundredHertz) {
    const auto result = run_headless("logo", GetParam().script, {"--sound-log", "sound.log"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The whole log is compared, so a missing, extra or reordered tone fails in either ending.
    EXPECT_EQ(read_text_file(test_folder() / "sound.log"), "800 2\n1200 1.5\n");
}

// The second case taps a key after ten frames and still expects both tones. The last argument
// names the cases in the test output; gtest wants such names unique and made of plain letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Endings, LogoChime,
                         ::testing::Values(ChimeCase{"WholeAnimation", "tap space\nframes 1000\n"},
                                           ChimeCase{"CutShort",
                                                     "tap space\nframes 10\ntap x\nframes 1000\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane

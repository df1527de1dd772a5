// The identification screen row by row, for every kind of machine the model byte names.
#include "intro/identification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

// The screen is drawn from a ROM filled with known bytes and a fixed clock, then compared pixel by
// pixel with a page printed from a list of expected rows. Both pages are drawn through the same
// machine state, so the actual page and cursor row are copied before the reference is rendered.
// The model byte selects the type line, and an unknown model moves the rows below it down by one.
struct ExpectedRow {
    int row;
    int colour;
    std::string text;
};

// The parentheses matter: with braces this would be a string of two characters, not 80.
const std::string rule(80, static_cast<char>(196));

// The ROM's vendor line with control codes among its 39 bytes, and a block glyph that stays.
const std::string vendor_bytes =
    std::string("KORVANE\x01\x1f SYSTEMS\x7f BIOS ") + '\0' + "(C)1987 \xdb\x0d\x0a R2";
// Each of the six control codes turns into one blank, so the length stays 39.
const std::string vendor_shown = "KORVANE   SYSTEMS  BIOS  (C)1987 \xdb   R2";

void load_rom(std::uint8_t model_byte) {
    auto& rom = machine().rom;
    // The filler is neither blank nor zero, so a read beyond the fields set below changes the
    // text.
    rom.fill(0xAA);
    rom[0xFFFE] = model_byte;
    const std::string bios_date = "04/22/02";
    // The eight characters fill 0xFFF5 to 0xFFFC and leave the model byte at 0xFFFE alone.
    for (std::size_t i = 0; i < bios_date.size(); ++i) rom[0xFFF5 + i] = bios_date[i];
    for (std::size_t i = 0; i < vendor_bytes.size(); ++i) rom[0xE008 + i] = vendor_bytes[i];
}

std::vector<ExpectedRow> expected_rows(const std::string& type_line, bool other) {
    std::vector<ExpectedRow> rows = {
        {4, 9, rule},
        {5, 9, " Code : 230312-22042002-0032"},
        {6, 9, " Name : INTRO - KORVANE (VGA) (EGA)"},
        {7, 9, rule},
        {9, 9, " Email: teskaro@example.com"},
        {10, 9, " WebSite: www.example.com/teskaro"},
        {11, 7, " Orvandel"},
        {12, 7, " orvandel@example.com"},
        {13, 9, rule},
        {14, 9, " 09:05:07  12-31-1999"},
        {15, 9, rule},
        {16, 9, "Press a key when ready..."},
        {17, 9, rule},
        {18, 9, type_line},
    };
    // For " Other" the date, vendor line and closing rule move to rows 20, 21 and 22, and row 19
    // must stay blank.
    const int shift = other ? 1 : 0;
    rows.push_back({19 + shift, 9, " ROM BIOS Version Date 04/22/02"});
    rows.push_back({20 + shift, 9, " " + vendor_shown});
    rows.push_back({21 + shift, 9, rule});
    return rows;
}

// The rows go through the same print routines as the screen itself, so the comparison checks text,
// place and colour, not the shapes of the glyphs.
Page render_reference(const std::vector<ExpectedRow>& rows) {
    testing::install_test_backend();
    set_screen(9, 0, 0);
    for (const ExpectedRow& r : rows) {
        set_color(r.colour);
        locate(r.row, 1);
        print_text(r.text);
    }
    return machine().display.pages[0];
}

// The first text row (counted from 1) whose 14 pixel lines differ, or 0 when all agree.
int first_differing_row(const Page& actual, const Page& expected) {
    for (int y = 0; y < page_height; ++y) {
        for (int x = 0; x < page_width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * page_width + x;
            // Integer division gives the row: y 238 to 251 belong to row 18, the type line.
            if (actual[i] != expected[i]) return y / cell_height + 1;
        }
    }
    return 0;
}

struct MachineCase {
    std::uint8_t model_byte;
    const char* type_line;
    bool other;
};

class IdentificationScreen : public ::testing::TestWithParam<MachineCase> {};

TEST_P(IdentificationScreen, PrintsEveryRowInPlace) {
    const MachineCase& c = GetParam();
    testing::TestBackend& backend = testing::install_test_backend();
    // The time is in seconds since midnight, 32707 here, and must appear as 09:05:07 with its
    // leading zeros.
    backend.time = {1999, 12, 31, 9 * 3600.0 + 5 * 60 + 7};
    load_rom(c.model_byte);
    set_screen(9, 0, 0);
    show_identification_screen();
    const Page actual = machine().display.pages[0];
    const int cursor_row = machine().display.cursor_row;

    const Page expected = render_reference(expected_rows(c.type_line, c.other));
    EXPECT_EQ(first_differing_row(actual, expected), 0);
    EXPECT_EQ(cursor_row, c.other ? 23 : 22) << "the closing rule takes a row of its own";
}

// 251 lies just below the four named models and 0 is the lowest byte, so both ends of the fallback
// range are tried.
INSTANTIATE_TEST_SUITE_P(ModelBytes, IdentificationScreen,
                         ::testing::Values(MachineCase{255, " PC", false},
                                           MachineCase{254, " PC-XT or Portable PC", false},
                                           MachineCase{253, " PCjr", false},
                                           MachineCase{252, " PC AT", false},
                                           MachineCase{251, " Other", true},
                                           MachineCase{0, " Other", true}));

TEST(RomText, ShowsControlCodesAsBlanksAndKeepsOtherCharacters) {
    testing::install_test_backend();
    load_rom(255);
    // The 39 bytes end at 0xE02E; one more would take in the filler.
    EXPECT_EQ(rom_text(0xE008, 39), vendor_shown);
    EXPECT_EQ(rom_text(0xFFF5, 8), "04/22/02");
}

}  // namespace
}  // namespace korvane

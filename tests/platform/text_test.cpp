// Text at the cursor: wrapping, the pending move of a full row, scrolling, cell painting, glyphs.
#include <gtest/gtest.h>

#include <bitset>
#include <set>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

// Places the cursor, prints, and reads the result straight from the machine's display state:
// character cells in text mode, page pixels in graphics. The wrapping rules are a table run by one
// parameterised test, while scrolling and cell painting have a test each for a single rule. All of
// these share the global display, so the backend is installed before each one, and they count on
// starting from a blank text screen. The glyph tests need no display and look only at the font's
// bits.
class TextTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::install_test_backend(); }

    static DisplayState& display() { return machine().display; }
    // Rows and columns count from 1 as in locate, while the cells lie row by row from 0: row 5,
    // column 70 is index 4 * 80 + 69 = 389. Nothing checks the range, so column 81, where a full
    // row leaves the cursor, would read the first cell of the next row.
    static const TextCell& cell(int row, int column) {
        return display().cells[(row - 1) * text_columns + (column - 1)];
    }
    // Pages and pixels count from 0, unlike the rows and columns of cell().
    static std::uint8_t pixel(int page, int x, int y) {
        return display().pages[page][y * page_width + x];
    }
};

// ---- Wrapping ------------------------------------------------------------------------------

// One call of a wrapping case: locate, or a run of one letter printed with print_text or
// print_line. Each run uses its own letter, so where it landed can be read from the cells.
struct Step {
    enum Kind { locate_to, text, line } kind;
    // The row of a locate, or the length of a run; a run may be 0 long.
    int first;
    int second = 0;  // the column of a locate
};

// Both ends are inclusive and count from 1, so a run of 11 from column 70 ends in column 80.
struct Landing {
    int first_row, first_column, last_row, last_column;
};

// The expected cursor column may be 81: the row is full and the move to the next one is still
// pending.
struct WrapCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<Landing> runs;  // where each non-empty run's first and last letter went
    int cursor_row, cursor_column;
};

// GoogleTest finds this overload by argument type and uses it to name the case in failure
// messages; without it the parameter would be printed as raw bytes.
void PrintTo(const WrapCase& c, std::ostream* out) {
    *out << c.name;
}

class WrapTest : public TextTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTest, TextLandsWhereTheCursorRulesPutIt) {
    const WrapCase& c = GetParam();
    char letter = 'A';
    std::vector<char> letters;
    for (const Step& step : c.steps) {
        if (step.kind == Step::locate_to) {
            locate(step.first, step.second);
            continue;
        }
        const std::string run(step.first, letter);
        if (step.kind == Step::text) print_text(run);
        if (step.kind == Step::line) print_line(run);
        // An empty run leaves no letter to find, so it uses none up and has no entry in the case's
        // runs.
        if (!run.empty()) letters.push_back(letter++);
    }
    // Stops here on a mismatch, because the loop below indexes letters by run.
    ASSERT_EQ(letters.size(), c.runs.size());
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
        const Landing& at = c.runs[i];
        EXPECT_EQ(cell(at.first_row, at.first_column).character, letters[i])
            << "first letter of run " << i;
        EXPECT_EQ(cell(at.last_row, at.last_column).character, letters[i])
            << "last letter of run " << i;
        // Index of the cell just before the run: for a start at row 5, column 70 it is 320 + 70 -
        // 2 = 388, which is column 69. Finding the run's letter there would mean it started too
        // early. A run from the first cell of the screen gives -1 and has nothing to check.
        const int before = (at.first_row - 1) * text_columns + at.first_column - 2;
        if (before >= 0) {
            EXPECT_NE(display().cells[before].character, letters[i]) << "run " << i;
        }
        // Index of the cell just after the run: an end at row 5, column 80 gives 320 + 80 = 400,
        // the first cell of row 6. A run that ends in the last cell gives 2000, past the screen,
        // and is skipped.
        const int after = (at.last_row - 1) * text_columns + at.last_column;
        if (after < text_columns * text_rows) {
            EXPECT_NE(display().cells[after].character, letters[i]) << "run " << i;
        }
    }
    EXPECT_EQ(display().cursor_row, c.cursor_row);
    EXPECT_EQ(display().cursor_column, c.cursor_column);
}

// A text of up to 80 characters is kept whole: from column 70 there is room for 11, so 12 move to
// the next row together. A longer one starts in column 1 and breaks wherever a row ends: 100 from
// column 41 of row 5 fill row 6 and put 20 in row 7. A line end after a full row makes only the
// pending move, not a second one. The case names become test names, so they must be unique and
// hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rules, WrapTest,
    ::testing::Values(
        WrapCase{"TextThatFitsTheRestOfTheRowStays",
                 {{Step::locate_to, 5, 70}, {Step::text, 11}},
                 {{5, 70, 5, 80}},
                 5,
                 81},
        WrapCase{"OneCharacterTooManyStartsOnTheNextRow",
                 {{Step::locate_to, 5, 70}, {Step::text, 12}},
                 {{6, 1, 6, 12}},
                 6,
                 13},
        WrapCase{"FortyColumnsLeftPushAnEightyCharacterTextDown",
                 {{Step::locate_to, 5, 41}, {Step::text, 80}},
                 {{6, 1, 6, 80}},
                 6,
                 81},
        WrapCase{"AnEightyCharacterLineTakesOneRow",
                 {{Step::locate_to, 5, 1}, {Step::line, 80}},
                 {{5, 1, 5, 80}},
                 6,
                 1},
        WrapCase{"AFullRowWaitsForTheNextCharacterToMoveOn",
                 {{Step::locate_to, 5, 1}, {Step::text, 80}, {Step::text, 3}},
                 {{5, 1, 5, 80}, {6, 1, 6, 3}},
                 6,
                 4},
        WrapCase{"AnEmptyLineEndFromAFullRowMovesOnce",
                 {{Step::locate_to, 5, 1}, {Step::text, 80}, {Step::line, 0}, {Step::text, 1}},
                 {{5, 1, 5, 80}, {6, 1, 6, 1}},
                 6,
                 2},
        WrapCase{"AnEmptyTextLeavesTheFullRowPending",
                 {{Step::locate_to, 5, 1}, {Step::text, 80}, {Step::text, 0}},
                 {{5, 1, 5, 80}},
                 5,
                 81},
        WrapCase{"LongerThanARowWrapsCharacterByCharacterFromColumnOne",
                 {{Step::locate_to, 5, 1}, {Step::text, 100}},
                 {{5, 1, 6, 20}},
                 6,
                 21},
        WrapCase{"LongerThanARowFromMidRowFirstMovesToTheNextRow",
                 {{Step::locate_to, 5, 41}, {Step::text, 100}},
                 {{6, 1, 7, 20}},
                 7,
                 21},
        WrapCase{"TheRuleAfterTheFortyColumnROMLineStartsItsOwnRow",
                 {{Step::locate_to, 9, 1}, {Step::text, 1}, {Step::text, 39}, {Step::line, 80}},
                 {{9, 1, 9, 1}, {9, 2, 9, 40}, {10, 1, 10, 80}},
                 11,
                 1},
        WrapCase{"PrintLineGoesToColumnOneOfTheNextRow",
                 {{Step::locate_to, 3, 15}, {Step::line, 32}, {Step::text, 1}},
                 {{3, 15, 3, 46}, {4, 1, 4, 1}},
                 4,
                 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextTest, LocateClampsToTheScreen) {
    // Row and column are clamped separately, so a bad row keeps a good column, as in -5,40. Column
    // 81 becomes 80: locate cannot set up the pending state that printing a full row leaves.
    const struct {
        int row, column, want_row, want_column;
    } cases[] = {{0, 0, 1, 1}, {-5, 40, 1, 40}, {26, 81, 25, 80}, {12, 200, 12, 80}, {7, 9, 7, 9}};
    for (const auto& c : cases) {
        locate(c.row, c.column);
        EXPECT_EQ(display().cursor_row, c.want_row) << c.row << "," << c.column;
        EXPECT_EQ(display().cursor_column, c.want_column) << c.row << "," << c.column;
    }
}

// ---- Scrolling -----------------------------------------------------------------------------

TEST_F(TextTest, ALineEndOnTheBottomRowScrollsTheCellsUpOneRow) {
    locate(1, 1);
    print_text("top");
    locate(2, 1);
    print_text("second");
    // Set before the scroll, since the row that scrolls in takes the background in force at that
    // moment.
    set_color(14, 1);
    locate(25, 1);
    print_line("bottom");
    EXPECT_EQ(cell(1, 1).character, 's') << "row 2 moved to row 1, row 1 is gone";
    EXPECT_EQ(cell(24, 1).character, 'b');
    EXPECT_EQ(cell(25, 1).character, ' ');
    EXPECT_EQ(cell(25, 1).background, 1) << "the new row is blank in the colours in force";
    EXPECT_EQ(display().cursor_row, 25);
    EXPECT_EQ(display().cursor_column, 1);
}

TEST_F(TextTest, AFullBottomRowScrollsOnceForItsLineEnd) {
    // A marker to count scrolls by: one scroll takes it from row 24 to row 23, a second would take
    // it to row 22.
    locate(24, 1);
    print_text("x");
    locate(25, 1);
    // The 80 characters leave the move pending at column 81, and the line end must use up that
    // move instead of adding its own.
    print_line(std::string(80, 'y'));
    EXPECT_EQ(cell(23, 1).character, 'x') << "exactly one scroll";
    EXPECT_EQ(cell(24, 80).character, 'y');
    EXPECT_EQ(cell(25, 1).character, ' ');
}

TEST_F(TextTest, ACharacterAfterTheLastCellScrollsAndStartsTheBottomRow) {
    locate(25, 80);
    print_text("a");
    EXPECT_EQ(cell(25, 80).character, 'a') << "no scroll until another character comes";
    // The pending move is made only now: the screen scrolls, carrying the first letter to row 24,
    // and the new letter takes column 1 of row 25.
    print_text("b");
    EXPECT_EQ(cell(24, 80).character, 'a');
    EXPECT_EQ(cell(25, 1).character, 'b');
    EXPECT_EQ(display().cursor_column, 2);
}

TEST_F(TextTest, InGraphicsScrollingMovesTheActivePageUpOneCellRow) {
    // Page 1 is drawn on while page 0 is shown, so a scroll of the wrong page shows up in the last
    // check.
    set_screen(9, 1, 0);
    fill_box(0, 0, 639, 349, 4);
    fill_box(0, 14, 639, 27, 2);  // cell row 2
    locate(25, 1);
    print_line("");
    // The first and last pixel lines of the cell row; a scroll by anything but 14 lines would miss
    // one of them.
    for (int y : {0, 13}) EXPECT_EQ(pixel(1, 100, y), 2) << "row 2's pixels moved to row 1";
    EXPECT_EQ(pixel(1, 100, 14), 4);
    for (int y : {336, 349}) EXPECT_EQ(pixel(1, 600, y), 0) << "the new bottom row is black";
    EXPECT_EQ(pixel(1, 600, 335), 4);
    EXPECT_EQ(pixel(0, 100, 0), 0) << "the shown page is not the one scrolled";
}

// ---- Painting cells ------------------------------------------------------------------------

TEST_F(TextTest, TextModeCellsTakeTheCharacterAndBothColours) {
    set_color(14, 1);
    locate(3, 4);
    print_text("Hi");
    // With one argument only the foreground changes, so the third character keeps background 1.
    set_color(12);
    print_text("!");
    const struct {
        int column;
        char character;
        int foreground, background;
    } want[] = {{4, 'H', 14, 1}, {5, 'i', 14, 1}, {6, '!', 12, 1}};
    for (const auto& w : want) {
        EXPECT_EQ(cell(3, w.column).character, w.character);
        EXPECT_EQ(cell(3, w.column).foreground, w.foreground) << "column " << w.column;
        EXPECT_EQ(cell(3, w.column).background, w.background) << "the background stays set";
    }
    EXPECT_EQ(cell(3, 7).character, ' ');
}

TEST_F(TextTest, InGraphicsACharacterRepaintsItsWholeCell) {
    set_screen(9);
    fill_box(0, 0, 639, 349, 4);
    set_color(14, 1);
    locate(2, 3);  // cell x 16-23, y 14-27
    print_text("A");
    int lit = 0;
    for (int y = 0; y < cell_height; ++y) {
        for (int x = 0; x < cell_width; ++x) {
            // Unlit pixels become 0, not the background 1 set above: in graphics the cell is
            // cleared to black, and the box's colour 4 must not show through.
            const int want = glyph_pixel('A', x, y) ? 14 : 0;
            EXPECT_EQ(pixel(0, 16 + x, 14 + y), want) << "x " << x << " y " << y;
            lit += want != 0;
        }
    }
    // Guards against an empty glyph, which would satisfy the loop above with a black cell.
    EXPECT_GT(lit, 10);
    EXPECT_EQ(pixel(0, 15, 20), 4) << "left neighbour untouched";
    EXPECT_EQ(pixel(0, 24, 20), 4) << "right neighbour untouched";
    EXPECT_EQ(pixel(0, 20, 13), 4) << "cell above untouched";
    EXPECT_EQ(pixel(0, 20, 28), 4) << "cell below untouched";
}

TEST_F(TextTest, InGraphicsTextGoesToTheActivePageOnly) {
    set_screen(9, 1, 0);
    set_color(15);
    locate(1, 1);
    print_text(std::string(1, '\xDB'));  // full block
    // This pixel and the next are opposite corners of the 8 by 14 cell.
    EXPECT_EQ(pixel(1, 0, 0), 15);
    EXPECT_EQ(pixel(1, 7, 13), 15);
    EXPECT_EQ(pixel(0, 0, 0), 0);
}

TEST_F(TextTest, EveryPrintCountsAsAChange) {
    // Only growth is checked, so a print may raise the counter by more than one.
    const std::uint64_t before = display().changes;
    print_text("a");
    EXPECT_GT(display().changes, before);
    const std::uint64_t after_text = display().changes;
    print_line("");
    EXPECT_GT(display().changes, after_text) << "a line end can scroll, so it counts too";
}

// ---- Glyphs --------------------------------------------------------------------------------

std::set<int> lit_columns(std::uint8_t code, int row) {
    // Columns lit in one pixel row of the glyph; row 0 gives its top edge and row 13 its bottom
    // edge.
    std::set<int> columns;
    for (int x = 0; x < cell_width; ++x) {
        if (glyph_pixel(code, x, row)) columns.insert(x);
    }
    return columns;
}

// Rows lit in one pixel column of the glyph; column 0 gives its left edge and column 7 its right
// edge.
std::set<int> lit_rows(std::uint8_t code, int column) {
    std::set<int> rows;
    for (int y = 0; y < cell_height; ++y) {
        if (glyph_pixel(code, column, y)) rows.insert(y);
    }
    return rows;
}

// A box character touches the cell edges only where its lines leave the cell, and there at the
// same rows (left, right) or columns (top, bottom) as the plain line of its kind, so frames drawn
// cell by cell join without gaps or steps.
TEST(GlyphTest, BoxCharactersJoinCellToCell) {
    // The joining positions are measured from the four plain lines instead of being written down,
    // so the strokes may move in the font as long as every box character moves with them.
    const std::set<int> single_rows = lit_rows(196, 0);
    const std::set<int> single_columns = lit_columns(179, 0);
    const std::set<int> double_rows = lit_rows(205, 0);
    const std::set<int> double_columns = lit_columns(186, 0);
    // Exact counts come first, because two empty sets would compare equal and hide missing lines.
    ASSERT_EQ(single_rows.size(), 1u);
    ASSERT_EQ(single_columns.size(), 1u);
    ASSERT_EQ(double_rows.size(), 2u) << "the double line is two lines";
    ASSERT_EQ(double_columns.size(), 2u) << "the double line is two lines";
    // An edge that no line crosses must have no lit pixel at all, corners included.
    const std::set<int> none;
    const struct {
        int code;
        bool is_double, up, down, left, right;
    } boxes[] = {
        {196, false, false, false, true, true}, {179, false, true, true, false, false},
        {218, false, false, true, false, true}, {191, false, false, true, true, false},
        {192, false, true, false, false, true}, {217, false, true, false, true, false},
        {205, true, false, false, true, true},  {186, true, true, true, false, false},
        {201, true, false, true, false, true},  {187, true, false, true, true, false},
        {200, true, true, false, false, true},  {188, true, true, false, true, false},
    };
    for (const auto& b : boxes) {
        const auto code = static_cast<std::uint8_t>(b.code);
        const std::set<int>& rows = b.is_double ? double_rows : single_rows;
        const std::set<int>& columns = b.is_double ? double_columns : single_columns;
        // For 218, which goes down and right, the top and left edges must be empty, the bottom
        // must match 179 and the right must match 196.
        EXPECT_EQ(lit_columns(code, 0), b.up ? columns : none) << "top edge of " << b.code;
        EXPECT_EQ(lit_columns(code, cell_height - 1), b.down ? columns : none)
            << "bottom edge of " << b.code;
        EXPECT_EQ(lit_rows(code, 0), b.left ? rows : none) << "left edge of " << b.code;
        EXPECT_EQ(lit_rows(code, cell_width - 1), b.right ? rows : none)
            << "right edge of " << b.code;
    }
    // Each glyph row is one byte with a bit for each of its 8 pixels, so 0xFF is a row lit from
    // edge to edge.
    EXPECT_EQ(font_cp437[196][*single_rows.begin()], 0xFF) << "196 runs the full width";
    for (int row : double_rows) EXPECT_EQ(font_cp437[205][row], 0xFF) << "205 row " << row;
}

TEST(GlyphTest, ShadesAndBlocksCoverWhatTheirNamesSay) {
    const struct {
        int code;
        // Ranges leave the font some freedom in the shades and in where the upper and lower halves
        // meet. The full block and the side halves have exact counts: 8 * 14 = 112 and 4 * 14 =
        // 56.
        int least, most;  // lit pixels of the 112
    } cases[] = {{176, 20, 36}, {177, 50, 62}, {178, 76, 92}, {219, 112, 112},
                 {220, 48, 64}, {223, 48, 64}, {221, 56, 56}, {222, 56, 56}};
    for (const auto& c : cases) {
        int lit = 0;
        // Counts the set bits of each of the 14 row bytes and adds them up.
        for (int y = 0; y < cell_height; ++y) lit += std::bitset<8>(font_cp437[c.code][y]).count();
        EXPECT_GE(lit, c.least) << "code " << c.code;
        EXPECT_LE(lit, c.most) << "code " << c.code;
    }
    for (int y = 0; y < cell_height; ++y) {
        EXPECT_NE(font_cp437[176][y], 0) << "the light shade lights every row, row " << y;
        EXPECT_NE(font_cp437[176][y], 0xFF) << "row " << y;
    }
    EXPECT_EQ(font_cp437[220][cell_height - 1], 0xFF) << "lower half reaches the bottom";
    EXPECT_EQ(font_cp437[223][0], 0xFF) << "upper half reaches the top";
    // The high bits are the left pixels, so 0xF0 lights columns 0-3 and 0x0F columns 4-7.
    EXPECT_EQ(font_cp437[221][5], 0xF0) << "left half";
    EXPECT_EQ(font_cp437[222][5], 0x0F) << "right half";
}

TEST(GlyphTest, BlanksAreEmptyAndEveryOtherCharacterShowsSomething) {
    const Glyph empty{};
    for (int code = 0; code < 256; ++code) {
        // Codes 0, 32 and 255 are the only ones allowed, and required, to be empty.
        const bool blank = code == 0 || code == ' ' || code == 255;
        if (blank) {
            EXPECT_EQ(font_cp437[code], empty) << "code " << code;
        } else {
            EXPECT_NE(font_cp437[code], empty) << "code " << code << " has no picture";
        }
    }
}

TEST(GlyphTest, TheHelpScreenArrowsPointFourDifferentWays) {
    // A set drops equal glyphs, so a size of 4 means that no two arrows share a picture.
    std::set<Glyph> arrows;
    for (int code = 24; code <= 27; ++code) arrows.insert(font_cp437[code]);
    EXPECT_EQ(arrows.size(), 4u);
    // The up arrow is widest near its top, the down arrow near its bottom.
    auto widest_row = [](int code) {
        int best = 0;
        for (int y = 0; y < cell_height; ++y) {
            // Only a strictly wider row replaces the best one, so among equal rows the topmost is
            // returned.
            if (std::bitset<8>(font_cp437[code][y]).count() >
                std::bitset<8>(font_cp437[code][best]).count()) {
                best = y;
            }
        }
        return best;
    };
    // With rows 0-13, below 7 is the upper half and above 6 the lower half.
    EXPECT_LT(widest_row(24), 7);
    EXPECT_GT(widest_row(25), 6);
    // The right arrow's head lies right of its middle, the left arrow's left of it.
    EXPECT_GT(lit_rows(26, 5).size(), lit_rows(26, 1).size());
    // Compares how many rows are lit in column 1 and in column 5: the head is taller than the
    // shaft, so the fuller column is the side it points to.
    EXPECT_GT(lit_rows(27, 1).size(), lit_rows(27, 5).size());
}

}  // namespace
}  // namespace korvane

// The main menu seen in headless runs of kestrum: the text and colours a player sees.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/png_image.h"
#include "support/programs.h"

namespace korvane::testing {
namespace {

// The title takes the first key; the menu is drawn by its second poll.
constexpr std::string_view to_the_menu = "tap space\npolls 2\n";

// The 25 rows of 80 columns with every setting at its default. Screen row r is at index r - 1, so
// the Mode line, row 10, is first_screen[9]. Several tests compare with it, so a changed default
// or label must be changed here too.
const std::vector<std::string> first_screen = {
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░╔══════════════════════════════╗░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░║    Korvane                   ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░╚══════════════════════════════╝░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░╔════════════════════════════════════════════════════════════╗░░░░░░░░░",
    "░░░░░░░░░║                                                            ║░░░░░░░░░",
    "░░░░░░░░░║    Mode: Defense                                           ║░░░░░░░░░",
    "░░░░░░░░░║    Stage: City                                             ║░░░░░░░░░",
    "░░░░░░░░░║    Sun position: Northwest                                 ║░░░░░░░░░",
    "░░░░░░░░░║    Hull: Bronze                                            ║░░░░░░░░░",
    "░░░░░░░░░║    Ammunition: 800                                         ║░░░░░░░░░",
    "░░░░░░░░░║         Hit F1 during the game for help                    ║░░░░░░░░░",
    "░░░░░░░░░║                                                            ║░░░░░░░░░",
    "░░░░░░░░░║        Accept        Exit         Random settings          ║░░░░░░░░░",
    "░░░░░░░░░║                                                            ║░░░░░░░░░",
    "░░░░░░░░░╚════════════════════════════════════════════════════════════╝░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "                                                                                ",
    "                                                                                ",
};

// getline drops each newline but keeps trailing blanks, so the two blank rows at the bottom
// compare as 80 spaces. A newline at the end of the file adds no extra empty line.
std::vector<std::string> text_lines(const std::filesystem::path& txt) {
    std::vector<std::string> lines;
    std::istringstream in(read_text_file(txt));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs kestrum with the script and returns the lines of the text shot it ends with.
std::vector<std::string> menu_lines_after(std::string_view steps) {
    // The shot command is glued on after the steps, so steps that are not empty must end with a
    // newline. They must also leave a text-mode screen up, or no menu.txt is written to read back.
    const RunResult run =
        run_headless("kestrum", std::string(to_the_menu) + std::string(steps) + "shot menu.png\n");
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so do
    // not compile in a function that returns one. After a failed run the lines are still read and
    // compared.
    EXPECT_EQ(run.status, 0) << run.err;
    return text_lines(test_folder() / "menu.txt");
}

TEST(ShellMenuScreen, FirstScreenAsTheTextShotHasIt) {
    EXPECT_EQ(menu_lines_after(""), first_screen);
}

// The same "e" pressed in the menu would choose Exit. Here it is the only key of the script, so an
// unchanged first screen after three polls shows that the title used it up.
TEST(ShellMenuScreen, KeyThatEndedTheTitleIsNotSeenByTheMenu) {
    const RunResult run = run_headless("kestrum", "tap e\npolls 3\nshot menu.png\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text_lines(test_folder() / "menu.txt"), first_screen)
        << "an Exit seen by the menu would have led to the farewell's graphics";
}

TEST(ShellMenuScreen, KeysThatAreNoHotkeysChangeNothing) {
    EXPECT_EQ(menu_lines_after("tap f1\ntap up\ntap enter\ntap esc\ntap x\ntap tab\npolls 8\n"),
              first_screen);
}

// A row of the settings panel: the backdrop, the frame's sides and the text from column 15.
std::string panel_line(std::string_view text) {
    // The padding counts bytes, so the text must be plain ASCII and at most 56 characters, or
    // resize cuts it. The shades and frame sides take several bytes each in UTF-8 and are
    // therefore added only afterwards: 9 + 1 + 60 + 1 + 9 makes 80 columns.
    std::string inside = "    " + std::string(text);
    inside.resize(60, ' ');
    const std::string shade = "░░░░░░░░░";
    return shade + "║" + inside + "║" + shade;
}

// One run of the menu: the steps to play and the whole line expected afterwards. The row counts
// from 1, as on the screen.
struct StepCase {
    const char* what;
    const char* steps;
    int row;
    std::string line;
};

TEST(ShellMenuScreen, HotkeysInBothCasesShowTheirNextValues) {
    // Each case is a new run and starts from the defaults. The steps poll once for each key and
    // once more, so the last change is on the screen before the shot. Ten presses of P in a cycle
    // of 8 end where two would: Northwest, North, Northeast.
    const StepCase cases[] = {
        {"Reconnaissance to Attack leaves no tail", "type mmm\npolls 4\n", 10,
         panel_line("Mode: Attack")},
        {"Shift+M", "tap shift+m\ntap shift+m\npolls 3\n", 10, panel_line("Mode: Reconnaissance")},
        {"stage wraps after 4", "type ssss\npolls 5\n", 11, panel_line("Stage: City")},
        {"Shift+S", "tap shift+s\npolls 2\n", 11, panel_line("Stage: Cliffs")},
        {"sun wraps after 8", "type pppppppp\npolls 9\n", 12,
         panel_line("Sun position: Northwest")},
        {"Shift+P past West", "type ppppppp\ntap shift+p\ntap shift+p\ntap shift+p\npolls 11\n", 12,
         panel_line("Sun position: Northeast")},
        {"Shift+H", "tap shift+h\ntap shift+h\npolls 3\n", 13, panel_line("Hull: Titanium")},
        {"ammunition from 10000 to 800", "type uuuu\npolls 5\n", 14, panel_line("Ammunition: 800")},
        {"Shift+U", "tap shift+u\ntap shift+u\ntap shift+u\npolls 4\n", 14,
         panel_line("Ammunition: 10000")},
    };
    for (const StepCase& c : cases) {
        const std::vector<std::string> lines = menu_lines_after(c.steps);
        // ASSERT, because the next line indexes the vector and a short or missing text shot would
        // make it read past the end.
        ASSERT_EQ(lines.size(), 25u) << c.what;
        // The whole line is compared, so remains of a longer old value show up as a failure, as
        // when Attack is printed over Reconnaissance.
        EXPECT_EQ(lines[static_cast<std::size_t>(c.row - 1)], c.line) << c.what;
    }
}

// The values drawn at random cannot be known, so the five settings rows, indexes 9 to 13, are left
// out of the whole-line comparisons.
TEST(ShellMenuScreen, RandomSettingsKeepTheScreenWhole) {
    const std::vector<std::string> lines = menu_lines_after("tap r\ntap shift+r\npolls 3\n");
    ASSERT_EQ(lines.size(), 25u);
    // Index 14 is screen row 15, the hint just under the last setting.
    EXPECT_EQ(lines[14], first_screen[14]) << "the hint is printed again over the blanks";
    for (std::size_t row : {0u, 2u, 3u, 4u, 7u, 8u, 15u, 16u, 17u, 18u, 22u, 23u, 24u}) {
        EXPECT_EQ(lines[row], first_screen[row]) << "row " << row + 1;
    }
    for (std::size_t row = 9; row <= 13; ++row) {
        EXPECT_EQ(lines[row].substr(0, 31), first_screen[row].substr(0, 31))
            << "label, row " << row + 1;
    }
}

// A character cell of the screen, row and column counted from 1, with the two colours its pixels
// may have.
struct CellColours {
    const char* what;
    int row;
    int column;
    int foreground;  // -1: the cell is blank
    int background;
};

TEST(ShellMenuScreen, ColoursOfHotkeysValuesAndButtons) {
    const RunResult run = run_headless("kestrum", std::string(to_the_menu) + "shot menu.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const PngImage shot = load_png(test_folder() / "menu.png");
    ASSERT_EQ(shot.width, 640);
    // Hotkey letters are colour 12 in the settings and 1 on the buttons, and need not be the first
    // letter: the p of position and the u of Ammunition are picked out while the S of Sun stays
    // 15.
    constexpr CellColours cells[] = {
        {"M of Mode", 10, 15, 12, 0},
        {"o of Mode", 10, 16, 15, 0},
        {"D of Defense", 10, 21, 14, 0},
        {"S of Stage", 11, 15, 12, 0},
        {"C of City", 11, 22, 14, 0},
        {"p of position", 12, 19, 12, 0},
        {"S of Sun", 12, 15, 15, 0},
        {"N of Northwest", 12, 29, 14, 0},
        {"H of Hull", 13, 15, 12, 0},
        {"B of Bronze", 13, 21, 14, 0},
        {"u of Ammunition", 14, 18, 12, 0},
        {"8 of 800", 14, 27, 14, 0},
        {"button edge", 17, 18, -1, 3},
        {"A of Accept", 17, 19, 1, 3},
        {"c of Accept", 17, 20, 15, 3},
        {"E of Exit", 17, 33, 1, 3},
        {"x of Exit", 17, 34, 15, 3},
        {"R of Random", 17, 46, 1, 3},
        {"end of Random settings", 17, 61, -1, 3},
        {"H of the hint", 15, 20, 7, 0},
        {"title", 4, 20, 7, 0},
        {"title frame", 3, 15, 15, 0},
        {"panel frame", 8, 10, 11, 0},
        {"backdrop", 1, 1, 9, 0},
        {"row 24", 24, 1, -1, 0},
    };
    for (const CellColours& c : cells) {
        // Turns a cell into its 8 by 14 pixel box, both corners included. Row 10, column 15 gives
        // x 112 to 119 and y 126 to 139.
        const int x1 = (c.column - 1) * 8;
        const int y1 = (c.row - 1) * 14;
        const int x2 = x1 + 7;
        const int y2 = y1 + 13;
        const int back = shot.count(c.background, x1, y1, x2, y2);
        // A blank cell has no foreground to count, so its background must fill all 112 pixels.
        if (c.foreground < 0) {
            EXPECT_EQ(back, 8 * 14) << c.what;
            continue;
        }
        const int fore = shot.count(c.foreground, x1, y1, x2, y2);
        EXPECT_GT(fore, 0) << c.what;
        EXPECT_GT(back, 0) << c.what;
        // The two counts must add up to 112, so a single pixel of a third colour makes the sum
        // fall short.
        EXPECT_EQ(fore + back, 8 * 14) << c.what << ": no other colour in the cell";
    }
}

TEST(ShellMenuScreen, AfterAMissionTheMenuShowsTheDefaultsAgain) {
    // Titanium, North, then Accept; Esc gives the mission up and leaves its outcome screens.
    const std::string steps =
        "type hhpa\nframes 3\nshot mission.png\n"
        "tap esc\npolls 200\ntap esc\npolls 200\ntap esc\npolls 200\ntap esc\npolls 200\n";
    // The helper takes its own shot after the last Esc, so the comparison sees the second menu.
    // Bronze and Northwest there show that the Titanium and North chosen before the mission were
    // not kept.
    const std::vector<std::string> lines = menu_lines_after(steps);
    EXPECT_EQ(lines, first_screen);
    // Checked together with the missing mission.txt, which alone would also pass if that shot had
    // never been taken.
    EXPECT_TRUE(std::filesystem::exists(test_folder() / "mission.png"));
    EXPECT_FALSE(std::filesystem::exists(test_folder() / "mission.txt"))
        << "the mission was running in graphics between the two menus";
}

}  // namespace
}  // namespace korvane::testing

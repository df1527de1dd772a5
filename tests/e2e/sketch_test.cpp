// The sketch tool end to end: running files of display calls, their shots, and bad lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/png_image.h"
#include "support/programs.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::load_png;
using testing::PngImage;
using testing::RunResult;

const fs::path golden_folder = fs::path(KORVANE_SOURCE_DIR) / "tests" / "golden";

// Writes the sketch into the test's folder, emptied of earlier shots, and runs it there.
RunResult run_sketch(const std::string& text) {
    // A shot left by an earlier run would satisfy a later fs::exists check or be read as this
    // run's picture, so the tests that expect no file depend on this loop.
    for (const fs::directory_entry& entry : fs::directory_iterator(testing::test_folder())) {
        const fs::path extension = entry.path().extension();
        if (extension == ".png" || extension == ".txt") fs::remove(entry.path());
    }
    // The temporary stream closes at the end of this statement, so the whole sketch is on disk
    // before the tool starts.
    std::ofstream(testing::test_folder() / "test.sketch", std::ios::binary) << text;
    // The file is passed by its bare name because the error tests expect messages to begin with
    // exactly "test.sketch:".
    return testing::run_headless("sketch", "", {"test.sketch"});
}

// Counts the unequal entries of rgb. Different sizes give -1, which can't pass for a match with 0
// and keeps the loop from indexing b by a's length.
int differing_pixels(const PngImage& a, const PngImage& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int differing = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) differing += a.rgb[i] != b.rgb[i];
    return differing;
}

// A golden sketch is run from its own folder; its shot must match the stored picture. After a
// deliberate change to the glyphs, copy the new shot from the test's folder over the golden.
void expect_golden(const std::string& name) {
    const fs::path sketch = golden_folder / (name + ".sketch");
    const RunResult run = testing::run_headless("sketch", "", {sketch.string()});
    // A failed ASSERT leaves only this helper, so the calling test still goes on to its own checks
    // of the .txt file.
    ASSERT_EQ(run.status, 0) << run.err;
    const fs::path shot = testing::test_folder() / (name + ".png");
    const PngImage made = load_png(shot);
    const PngImage golden = load_png(golden_folder / (name + ".png"));
    // Two empty images would have 0 differences, so the width is checked before the comparison.
    ASSERT_EQ(made.width, 640) << shot;
    EXPECT_EQ(differing_pixels(made, golden), 0) << "compare " << shot;
}

TEST(SketchGolden, MenuFramesInTextMode) {
    expect_golden("menu_frames");
    EXPECT_EQ(testing::read_text_file(testing::test_folder() / "menu_frames.txt"),
              testing::read_text_file(golden_folder / "menu_frames.txt"));
}

TEST(SketchGolden, HelpBoxAndSymbolsOverAPictureInGraphics) {
    expect_golden("graphics_text");
    EXPECT_FALSE(fs::exists(testing::test_folder() / "graphics_text.txt"))
        << "graphics shots have no text";
}

// The escapes are decimal code page 437 codes: 176 is ░ and 201 is ╔, so the second call repeats
// the first. The three texts run on along one row, 30 characters in all, and 50 spaces fill it to
// 80 columns. A # inside quotes is text, while the one after the closing quote starts a comment.
TEST(Sketch, TextsTakeUtf8CharactersAndEscapes) {
    const RunResult run = run_sketch(
        "print_text \"░╔\"  # the characters as they look\n"
        "print_text \"\\176\\201\"\n"
        "print_text \"say \\\"hi\\\" \\\\ # not a comment\"\n"
        "shot out.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = testing::read_text_file(testing::test_folder() / "out.txt");
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "░╔░╔say \"hi\" \\ # not a comment" + std::string(50, ' '));
}

TEST(Sketch, OptionalArgumentsAreThoseOfTheOperations) {
    const RunResult run = run_sketch(
        "set_screen 9 1 0\n"
        "set_color 14\n"
        "draw_line 0 0 100 0      # no colour: the foreground\n"
        "fill_box 0 10 100 20 4\n"
        "shot hidden.png          # page 1 is drawn on, page 0 shown\n"
        "copy_page 1 0\n"
        "shot shown.png\n"
        "set_screen 9 1           # an active page alone is also shown\n"
        "shot active.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const PngImage hidden = load_png(testing::test_folder() / "hidden.png");
    const PngImage shown = load_png(testing::test_folder() / "shown.png");
    const PngImage active = load_png(testing::test_folder() / "active.png");
    // Both corners are included, so this covers all 640 * 350 = 224000 pixels. All of them being
    // colour 0 means nothing drawn on page 1 reached page 0 before copy_page.
    EXPECT_EQ(hidden.count(0, 0, 0, 639, 349), 640 * 350);
    EXPECT_EQ(shown.colour_at(50, 0), 14);
    EXPECT_EQ(shown.colour_at(50, 15), 4);
    EXPECT_EQ(active.colour_at(50, 15), 4);
}

struct BadLine {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* sketch;
    // Counted from 1 in the whole file. The test puts three lines in front, so a one-line sketch
    // fails at 4 and the third line of LaterLine at 6.
    int line;
    const char* message;  // a part of what the tool says
};

// GoogleTest finds this through BadLine's namespace and would otherwise print the struct's raw
// bytes in failure messages.
void PrintTo(const BadLine& c, std::ostream* out) {
    *out << c.name;
}

class SketchBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(SketchBadLine, EndsTheRunNamingFileAndLine) {
    const BadLine& c = GetParam();
    // The comment and the blank line in front check that skipped lines still count, and the shot
    // behind checks that nothing after the bad line runs.
    const RunResult run =
        run_sketch(std::string("set_screen 9\n# a comment\n\n") + c.sketch + "\nshot never.png\n");
    EXPECT_EQ(run.status, 2);
    const std::string where = "test.sketch:" + std::to_string(c.line) + ": ";
    // Searching backwards from position 0 can match only at the very start, so nothing may be
    // printed before the file and line.
    EXPECT_EQ(run.err.rfind(where, 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(testing::test_folder() / "never.png")) << "the run stops at the line";
}

// HalfANumber guards against reading only the valid front of a word: "5e" starts with a good 5 but
// must be refused whole. QuotedNumber shows that quotes make a text even of digits.
INSTANTIATE_TEST_SUITE_P(
    Errors, SketchBadLine,
    ::testing::Values(BadLine{"UnknownCommand", "draw_star 1 2", 4, "unknown command draw_star"},
                      BadLine{"TooFewArguments", "locate 4", 4, "locate takes 2 arguments, not 1"},
                      BadLine{"TooManyArguments", "draw_line 0 0 1 1 2 3", 4,
                              "draw_line takes 4 to 5 arguments, not 6"},
                      BadLine{"NotANumber", "draw_circle 10 x 5", 4, "\"x\" is not a number"},
                      BadLine{"HalfANumber", "draw_circle 10 5e 5", 4, "\"5e\" is not a number"},
                      BadLine{"NotAWholeNumber", "set_color 2.5", 4, "not a whole number"},
                      BadLine{"UnterminatedQuote", "print_text \"Hello", 4, "no closing quote"},
                      BadLine{"TextWithoutQuotes", "print_line Hello", 4, "not a text"},
                      BadLine{"QuotedNumber", "locate \"4\" 5", 4, "not a whole number"},
                      BadLine{"CharacterOutsideCodePage437", "print_text \"€\"", 4, "U+20AC"},
                      BadLine{"BadEscape", "print_text \"\\999\"", 4, "backslash"},
                      BadLine{"LaterLine", "clear_screen\nlocate 1 1\nfill_box 1 2 3", 6,
                              "fill_box takes 4 to 5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Sketch, AShotThatCannotBeWrittenEndsWithStatusOne) {
    const RunResult run = run_sketch("set_screen 9\nshot no-such-folder/x.png\nshot after.png\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("test.sketch:2: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("no-such-folder/x.png"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(testing::test_folder() / "after.png"));
}

// Both cases call the tool directly, since run_sketch would write a sketch and pass its name. They
// share status 2, so the message tells them apart: the missing file's name, or the usage.
TEST(Sketch, AMissingFileOrNoFileIsAUsageError) {
    const RunResult missing = testing::run_headless("sketch", "", {"no-such.sketch"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("no-such.sketch"), std::string::npos) << missing.err;
    const RunResult none = testing::run_headless("sketch", "", {});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("usage"), std::string::npos) << none.err;
}

}  // namespace
}  // namespace korvane

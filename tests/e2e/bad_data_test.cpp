// Broken and hostile data files, one row each: every one ends either in a clean mission that goes
// back to the menu, or in a clear message and status 1; never a crash, a hang or a slow frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "mission/setup.h"
#include "support/png_image.h"
#include "support/programs.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

// The title wants a key, then `a` starts Defense on the City stage; 30 frames, then Esc gives
// up, and two more lead through the captured box and picture back to the menu.
constexpr std::string_view mission_and_back =
    "tap space\npolls 2\ntap a\nframes 30\nshot frame.png\n"
    "tap esc\npolls 3\ntap esc\npolls 3\ntap esc\npolls 3\nshot menu.png\nquit\n";

// In the shipped world, line 9 of vehic.kfs is post 1 (the fort at bearing 95, in view from the
// first frame) and line 2 of escenari.kfs the first piece of the City; modes.kfs line 1 is the
// key "Defense", line 2 its units, line 3 its posts, line 4 scenery bearing and kills to win.
enum class Change : std::uint8_t { remove, whole, line, link };

// One change to one data file. The views are not copies, so what they point at must outlive the
// row: a literal or a string held by derived().
struct Edit {
    Change change;
    std::string_view file;
    int line = 0;  // for Change::line, counted from 1
    // The whole file, the new line or the link's target, depending on the change; remove ignores
    // it.
    std::string_view text = {};
    // Lets a short text stand for a huge one: 14 bytes written 1300000 times make a file of 18.2
    // million bytes. It counts for whole and line, not for link.
    int repeat = 1;  // the text written this many times over
};

struct Row {
    std::string_view name;
    // Applied in order, so a later edit of the same file works on what the earlier one left.
    std::vector<Edit> edits;
    // Looked for as a part of standard error, so a row may give just the telling words. A message
    // ending in a newline also pins the end of its line.
    std::string_view message;      // empty: a clean mission; else what standard error must say
    bool same_as_shipped = false;  // the first frame must be the shipped world's, pixel for pixel
};

const fs::path shipped_data = fs::path(KORVANE_SOURCE_DIR) / "data";
// world_for writes these four and every_file edits them all, so a new data file has to be added
// here to reach the test worlds.
constexpr std::string_view data_files[] = {"modes.kfs", "options.kfs", "escenari.kfs", "vehic.kfs"};

// Splits at newlines without adding an empty line for a final one: "a\nb\n" and "a\nb" both give a
// and b. A carriage return would stay in its line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        // The last line had no newline, so there is nothing after it to move on to.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Ends every line with a newline, the last included, so a file changed by Change::line always has
// a final newline.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string repeated(const Edit& edit) {
    std::string text;
    text.reserve(edit.text.size() * static_cast<std::size_t>(edit.repeat));
    for (int i = 0; i < edit.repeat; ++i) text += edit.text;
    return text;
}

// The shipped files with the row's edits, written into a folder of the test's own.
fs::path world_for(const Row& row) {
    // The edits work on the texts in memory, and the folder is written only once they are all
    // done. The shipped files are read and never changed.
    std::map<std::string, std::string, std::less<>> files;
    for (std::string_view name : data_files)
        files[std::string(name)] = read_text_file(shipped_data / name);
    const fs::path folder = test_folder() / "data";
    // Clears away what an earlier run left. A leftover link would otherwise be followed when the
    // file is written, and the text would land in its target; remove_all deletes the link itself.
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::map<std::string, fs::path, std::less<>> links;
    for (const Edit& edit : row.edits) {
        const std::string file(edit.file);
        switch (edit.change) {
            case Change::remove:
                files.erase(file);
                break;
            case Change::whole:
                files[file] = repeated(edit);
                break;
            case Change::line: {
                std::vector<std::string> lines = lines_of(files[file]);
                // at() throws when the file has no such line, so a row with a wrong number fails
                // instead of quietly testing the unchanged world. A line of 0 wraps to a huge
                // index and throws as well.
                lines.at(static_cast<std::size_t>(edit.line - 1)) = repeated(edit);
                files[file] = joined(lines);
                break;
            }
            case Change::link:
                // Taken off the list of files to write, since create_symlink fails if the name
                // already exists.
                files.erase(file);
                // A relative target is resolved from the folder the link is in, so "nowhere"
                // points at a name that does not exist there.
                links[file] = fs::path(edit.text);
                break;
        }
    }
    for (const auto& [name, text] : files) {
        // The text is written by its size and not up to a terminator, so NUL bytes reach the file.
        // The stream is a temporary, closed and flushed at the end of the statement.
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    for (const auto& [name, target] : links) fs::create_symlink(target, folder / name);
    return folder;
}

std::string crlf(std::string_view file) {
    std::string text;
    // Adds a carriage return before each newline and copies every other byte as it is.
    for (char c : read_text_file(shipped_data / file))
        text += c == '\n' ? "\r\n" : std::string(1, c);
    return text;
}

// Takes off all newlines at the end, not just one, so that the last line really does end with the
// file.
std::string without_final_newline(std::string_view file) {
    std::string text = read_text_file(shipped_data / file);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Texts built from the shipped files, kept alive for the rows that point at them.
const std::map<std::string, std::string, std::less<>>& derived() {
    // Built once and constant from then on. The rows hold views into these strings, and those
    // views stay valid because nothing is added or replaced later.
    static const std::map<std::string, std::string, std::less<>> texts = [] {
        std::map<std::string, std::string, std::less<>> t;
        for (std::string_view name : data_files) {
            t["crlf " + std::string(name)] = crlf(name);
            t["open " + std::string(name)] = without_final_newline(name);
            t["bom " + std::string(name)] = "\xEF\xBB\xBF" + read_text_file(shipped_data / name);
        }
        // A picture line at every limit at once: the most strokes, the most fills, the most bytes.
        std::string longest;
        // Each round is 8 bytes and draws 4 strokes. With the limit at 2048 strokes that makes 512
        // rounds and 4096 bytes.
        for (std::size_t i = 0; i < most_picture_strokes / 4; ++i) longest += "U1R1D1L1";
        // The 12 fills follow the strokes, and the loop below pads the line with C, which adds
        // neither strokes nor fills, up to 65536 bytes.
        longest += std::string(most_picture_fills, 'P');
        while (longest.size() < longest_picture_line) longest += 'C';
        t["longest picture"] = longest;
        // Breaks only the limit on length, as the extra C leaves the numbers of strokes and fills
        // alone.
        t["one byte too long"] = longest + "C";
        // A stroke here takes 2 bytes, so the first 4096 bytes are exactly the 2048 allowed
        // strokes, without fills or padding. The U added makes 2049, and the line stays far below
        // the limit on length.
        t["one stroke too many"] = longest.substr(0, most_picture_strokes * 2) + "U";
        return t;
    }();
    return texts;
}

// Replaces all four files by the variant whose name in derived() starts with the prefix. The
// prefix has to carry its blank, as in "crlf ", or at() throws.
std::vector<Edit> every_file(std::string_view prefix) {
    std::vector<Edit> edits;
    for (std::string_view name : data_files) {
        edits.push_back(
            {Change::whole, name, 0, derived().at(std::string(prefix) + std::string(name))});
    }
    return edits;
}

// For rows where the key is not found: the search then reads on to the end of the file, so a wrong
// key is reported in the same words as a file cut short.
constexpr std::string_view past_end = "Input past end of file";
constexpr std::string_view post_picture = "vehic.kfs";

const std::vector<Row>& rows() {
    // Texts with NUL bytes carry the sv suffix, because a plain literal would be cut at the first
    // NUL when it becomes a string_view. Rows that use derived() call it while this table is being
    // built, so its strings are finished first and destroyed last.
    static const std::vector<Row> table = {
        {"ShippedWorld", {}, ""},
        {"EveryFileMissing",
         {{Change::remove, "modes.kfs"},
          {Change::remove, "options.kfs"},
          {Change::remove, "escenari.kfs"},
          {Change::remove, "vehic.kfs"}},
         "kestrum: modes.kfs: File not found"},
        {"ModesMissing", {{Change::remove, "modes.kfs"}}, "kestrum: modes.kfs: File not found"},
        {"OptionsMissing",
         {{Change::remove, "options.kfs"}},
         "kestrum: options.kfs: File not found"},
        {"EscenariMissing",
         {{Change::remove, "escenari.kfs"}},
         "kestrum: escenari.kfs: File not found"},
        {"VehicMissing", {{Change::remove, "vehic.kfs"}}, "kestrum: vehic.kfs: File not found"},
        {"ModesADirectory",
         {{Change::link, "modes.kfs", 0, "/"}},
         "kestrum: modes.kfs: File not found (Is a directory)\n"},
        {"ModesADanglingLink",
         {{Change::link, "modes.kfs", 0, "nowhere"}},
         "kestrum: modes.kfs: File not found (No such file or directory)\n"},
        {"ModesADevice",
         {{Change::link, "modes.kfs", 0, "/dev/zero"}},
         "kestrum: modes.kfs: File not found (not a regular file)\n"},
        {"ModesEmpty",
         {{Change::whole, "modes.kfs"}},
         "kestrum: modes.kfs: Input past end of file"},
        {"OptionsEmpty",
         {{Change::whole, "options.kfs"}},
         "kestrum: options.kfs: Input past end of file"},
        {"EscenariEmpty",
         {{Change::whole, "escenari.kfs"}},
         "kestrum: escenari.kfs: Input past end of file"},
        {"VehicEmpty",
         {{Change::whole, "vehic.kfs"}},
         "kestrum: vehic.kfs: Input past end of file"},
        {"ModesUnreadable",
         {{Change::link, "modes.kfs", 0, "/proc/self/mem"}},
         "kestrum: modes.kfs: Input past end of file (Input/output error)\n"},
        {"ModesTooLarge",
         {{Change::whole, "modes.kfs", 0, "Defense 1 1 1 ", 1300000}},
         "kestrum: modes.kfs: File too large"},
        {"RecordCutShort",
         {{Change::whole, "modes.kfs", 0, "Defense\n1, 1, 1\n9, 95, 10\n"}},
         "kestrum: modes.kfs: Input past end of file"},
        {"NoMatchingKey", {{Change::line, "modes.kfs", 1, "Defence"}}, past_end},
        {"KeyWithATrailingBlank", {{Change::line, "modes.kfs", 1, "Defense "}}, past_end},
        {"KeyWithANulByte", {{Change::line, "modes.kfs", 1, "Defense\0"sv}}, past_end},
        {"KeyInCapitals", {{Change::line, "modes.kfs", 1, "DEFENSE"}}, ""},
        {"NonNumericVehicles", {{Change::line, "modes.kfs", 2, "one, two, x1"}}, ""},
        {"NonNumericKills",
         {{Change::line, "modes.kfs", 4, "90, ten"}},
         "kestrum: modes.kfs: kills to win of mode \"Defense\" is 0; it must be more than 0"},
        {"ZeroKills", {{Change::line, "modes.kfs", 4, "90, 0"}}, "it must be more than 0"},
        {"NegativeKills",
         {{Change::line, "modes.kfs", 4, "90, -5"}},
         "kills to win of mode \"Defense\" is -5; it must be more than 0"},
        {"NanKills", {{Change::line, "modes.kfs", 4, "90, nan"}}, "it must be more than 0"},
        {"FractionalKills", {{Change::line, "modes.kfs", 4, "90, 0.5"}}, ""},
        {"HugeKills", {{Change::line, "modes.kfs", 4, "90, 1e999"}}, ""},
        {"VehiclesOutOfRange",
         {{Change::line, "modes.kfs", 2, "99, -4, 1e30"},
          {Change::line, "modes.kfs", 3, "-1, 95, 11, 70, 0.4, 200, 1e9, 300"}},
         ""},
        {"NegativeStageCount",
         {{Change::whole, "options.kfs", 0, "-5\n10\n"}},
         "kestrum: options.kfs: stage count is -5; it must lie between 0 and 50000"},
        {"HugeStageCount",
         {{Change::whole, "options.kfs", 0, "1e9\n10\n"}},
         "kestrum: options.kfs: stage count is "},
        {"InfiniteVehicleCount",
         {{Change::whole, "options.kfs", 0, "4\n1e999\n"}},
         "kestrum: options.kfs: vehicle count is "},
        {"HugeVehicleCount",
         {{Change::whole, "options.kfs", 0, "4, 1e30"}},
         "kestrum: options.kfs: vehicle count is "},
        {"ZeroCounts", {{Change::whole, "options.kfs", 0, "0\n0\n"}}, ""},
        {"FractionalCounts", {{Change::whole, "options.kfs", 0, "3.5\n8.6\n"}}, ""},
        {"NonNumericCounts", {{Change::whole, "options.kfs", 0, "four, nan"}}, ""},
        {"OneStageOnly", {{Change::whole, "options.kfs", 0, "1\n10\n"}}, ""},
        {"MoreStagesThanLines",
         {{Change::whole, "options.kfs", 0, "40\n10\n"}},
         "kestrum: escenari.kfs: Input past end of file"},
        {"LongestPicture",
         {{Change::line, post_picture, 9, derived().at("longest picture")},
          {Change::line, "escenari.kfs", 2, derived().at("longest picture")}},
         ""},
        {"PictureOneByteTooLong",
         {{Change::line, post_picture, 9, derived().at("one byte too long")}},
         "kestrum: vehic.kfs: line 9 is 65537 bytes long; a picture line may be at most 65536\n"},
        {"PictureOneStrokeTooMany",
         {{Change::line, "escenari.kfs", 2, derived().at("one stroke too many")}},
         "kestrum: escenari.kfs: line 2 draws 2049 strokes; a picture line may draw at most "
         "2048\n"},
        {"PictureOneFillTooMany",
         {{Change::line, "vehic.kfs", 3, "C3R40D40L40BE5PPPPPPPPPPPPP"}},
         "kestrum: vehic.kfs: line 3 has 13 fills; a picture line may have at most 12\n"},
        {"BlindMovesDrawNoStrokes", {{Change::line, post_picture, 9, "BU1BM+1,+1", 5000}}, ""},
        {"AStrokeTooManyInALineNoModeShows",
         {{Change::line, "vehic.kfs", 2, derived().at("one stroke too many")}},
         "kestrum: vehic.kfs: line 2 draws 2049 strokes"},
        {"HugeMoves",
         {{Change::line, post_picture, 9, "R999999999D999999999BM-999999999,5L9"}},
         ""},
        {"HugeTurnAndScale", {{Change::line, post_picture, 9, "TA1e30S999999999R50U50A-7R5"}}, ""},
        {"NegativeScale", {{Change::line, post_picture, 9, "S-5R50U50"}}, ""},
        {"ColourOutOfRange", {{Change::line, post_picture, 9, "C99R50C-7U50C1e30L5"}}, ""},
        {"FillsWithOddArguments",
         {{Change::line, post_picture, 9, "PP,P-3,-7P99,99,99P1e9BU5P,"}},
         ""},
        {"UnterminatedMoves",
         {{Change::line, post_picture, 9, "R5M100"}, {Change::line, "vehic.kfs", 10, "M"}},
         ""},
        {"FillWithoutABorder", {{Change::line, post_picture, 9, "C3R40D40L40BE5P5,3"}}, ""},
        {"CrLfLines", every_file("crlf "), "", true},
        {"NoFinalNewline", every_file("open "), "", true},
        {"ByteOrderMarks", every_file("bom "), "", true},
        {"NulBytesInPictures", {{Change::line, post_picture, 9, "R20\0U20\0\0L5"sv}}, ""},
        {"InvalidUtf8",
         {{Change::line, post_picture, 9, "\xff\xfeR20\xc3(U20\xed\xa0\x80"},
          {Change::whole, "modes.kfs", 0,
           "\xc0\xaf\xff\n1 2 3\nDefense\n1,1,1,9,95,10,70,6,200,6,300,90,10\n"}},
         ""},
    };
    return table;
}

// Holds no state of its own; the row is the parameter, and world_for builds the files within the
// test.
class BadData : public ::testing::TestWithParam<Row> {};

// Root reads every file, so the game is run as nobody for this one; the screen's message stays
// "File not found" and standard error gives the reason.
TEST(BadDataReasons, AFileThatCannotBeReadIsNotFoundForWantOfPermission) {
    const fs::path data = world_for({"Unreadable", {}, ""});
    // Takes the rights from the file alone, so the folder can still be entered and the failure
    // comes from opening modes.kfs. The file can still be deleted later, as that depends on the
    // folder's rights.
    fs::permissions(data / "modes.kfs", fs::perms::none);
    std::string as_nobody;
    if (::geteuid() == 0) {
        // Without setpriv root has no way here to give up its rights, and the file would simply be
        // read, so the test is skipped and not failed.
        if (run_command("command -v setpriv").status != 0) GTEST_SKIP() << "no setpriv";
        // The blank at the end parts this prefix from the program's path. For any user but root
        // the prefix stays empty and the program runs directly.
        as_nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    // Space leaves the title and a accepts the default settings, which makes the game open its
    // data files. The script needs no more, as the run must end there.
    std::ofstream(test_folder() / "script.txt") << "tap space\npolls 2\ntap a\npolls 3\n";
    // The world is named from the test's folder: nobody may not pass through the folders above
    // it (a clone in a private temporary folder), and needs no way through them from there.
    const RunResult run =
        run_command("cd '" + test_folder().string() + "' && " + as_nobody + "'" +
                    KORVANE_BUILD_DIR "/kestrum' --headless --script script.txt --data '" +
                    fs::relative(data, test_folder()).string() + "'");
    EXPECT_EQ(run.status, 1);
    // Compares the whole of standard error, so a second message would fail the test too.
    EXPECT_EQ(run.err, "kestrum: modes.kfs: File not found (Permission denied)\n");
}

TEST_P(BadData, EndsCleanlyOrWithAClearMessage) {
    const Row& row = GetParam();
    const fs::path data = world_for(row);
    // A steady clock, so setting the system's time during the run cannot falsify the measure. It
    // covers the start of the process as well as the game.
    const auto started = std::chrono::steady_clock::now();
    const RunResult run = run_headless("kestrum", mission_and_back, {"--data", data.string()});
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took.count(), 20) << "the whole run, set-up and 30 frames, is quick";
    // A row with a message is finished here, since the pictures below exist only for a mission
    // that was played and left again.
    if (!row.message.empty()) {
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        return;
    }
    ASSERT_EQ(run.status, 0) << run.err;
    // A clean mission must be silent, so even a warning beside status 0 fails the row.
    EXPECT_EQ(run.err, "");
    const PngImage frame = load_png(test_folder() / "frame.png");
    ASSERT_EQ(frame.width, 640) << "the mission showed its frames";
    // Looks at every fifth column of every seventh row, about one pixel in 35, which keeps the
    // check quick over this many rows.
    for (int y = 0; y < frame.height; y += 7) {
        for (int x = 0; x < frame.width; x += 5) {
            ASSERT_NE(frame.colour_at(x, y), -1) << "a colour outside the 16 at " << x << "," << y;
        }
    }
    // The script asks for menu.png, but the menu is a text screen and its shot is read from
    // menu.txt. "Defense" is the mode a newly opened menu starts with, whatever was played before.
    EXPECT_NE(read_text_file(test_folder() / "menu.txt").find("Defense"), std::string::npos)
        << "the menu came back";
    if (row.same_as_shipped) {
        // The same keys and the same 30 frames as in mission_and_back, so the two pictures show
        // the same moment. The comparison relies on two headless runs of one script drawing the
        // same frames.
        const RunResult shipped =
            run_headless("kestrum", "tap space\npolls 2\ntap a\nframes 30\nshot shipped.png\n",
                         {"--data", shipped_data.string()});
        ASSERT_EQ(shipped.status, 0) << shipped.err;
        EXPECT_EQ(frame.rgb, load_png(test_folder() / "shipped.png").rgb)
            << "the same world, whatever its line ends";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, BadData, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             // The name becomes part of the test's name, so GoogleTest needs it to
                             // be unique and made of letters, digits and underscores only.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace korvane::testing

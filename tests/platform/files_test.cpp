// Reading the data files: whole lines, numbers in their several layouts, and the two fatal ends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"
#include "support/programs.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Writes small data files byte by byte into an emptied folder, then reads them back through the
// platform's reader and compares lines, numbers and positions. The reader's state lives in
// machine(), so a file must be written first, then opened, then read, and each read goes on from
// where the last one stopped. Endings that kill the process run inside EXPECT_EXIT, which checks a
// child's exit status and standard error while the test itself goes on. Later tests swap in a
// backend that reports when it is asked to hold the message and to shut down, so the order of a
// failure's steps can be read from standard error.
class Files : public ::testing::Test {
  protected:
    // The backend goes in first and the folder is emptied for each test, because the missing-file
    // tests rely on finding nothing left by an earlier one.
    void SetUp() override {
        testing::install_test_backend();
        folder_ = testing::test_folder() / "data";
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        machine().files.data_directory = folder_;
    }

    void write(const std::string& name, const std::string& contents) {
        // Binary mode keeps CR, LF and NUL exactly as given. The temporary stream closes at the
        // end of this statement, so the bytes are in the file before anything opens it.
        std::ofstream(folder_ / name, std::ios::binary) << contents;
    }

    // Opens a file holding `contents` and reads `count` lines.
    std::vector<std::string> lines_of(const std::string& contents, int count) {
        write("lines.kfs", contents);
        open_text("lines.kfs");
        std::vector<std::string> lines;
        // Asking for more lines than the file holds would end the whole test process, so `count`
        // must not exceed them.
        for (int i = 0; i < count; ++i) lines.push_back(read_line());
        return lines;
    }

    // Reads exactly `count` numbers from the top of a fresh file; as with lines, one too many ends
    // the process.
    std::vector<float> numbers_of(const std::string& contents, int count) {
        write("numbers.kfs", contents);
        open_text("numbers.kfs");
        std::vector<float> numbers;
        for (int i = 0; i < count; ++i) numbers.push_back(read_number());
        return numbers;
    }

    fs::path folder_;
};

using Lines = std::vector<std::string>;
using Numbers = std::vector<float>;

TEST_F(Files, ReadLineTakesWholeLinesWithoutTheirEnds) {
    struct Case {
        const char* name;
        std::string contents;
        Lines lines;
    };
    // One LF ends a line and takes at most one CR with it: "a\r\rb\rc\r\n" loses only its last CR.
    // The NUL case gives its lengths, 8 with the LF and 7 without, since a plain literal would be
    // cut at the NUL.
    const Case cases[] = {
        {"LF", "Defense\n1,2\n", {"Defense", "1,2"}},
        {"CR LF", "Defense\r\n1,2\r\n", {"Defense", "1,2"}},
        {"no final newline", "one\ntwo", {"one", "two"}},
        {"empty lines", "\n\r\nx\n\n", {"", "", "x", ""}},
        {"blanks are kept", "  Defense \t\n", {"  Defense \t"}},
        {"only the CR before the LF goes", "a\r\rb\rc\r\n", {"a\r\rb\rc"}},
        {"a last CR without LF stays", "a\nb\r", {"a", "b\r"}},
        {"NUL and high bytes are ordinary",
         std::string("s4\0ta\xC4\xFF\n", 8),
         {std::string("s4\0ta\xC4\xFF", 7)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lines_of(c.contents, static_cast<int>(c.lines.size())), c.lines) << c.name;
    }
}

TEST_F(Files, ReadNumberTakesNumbersInEveryLayout) {
    struct Case {
        const char* name;
        std::string contents;
        Numbers numbers;
    };
    // The expected fractions, 0.5 and 0.25, are exact in binary, so floats can be compared with
    // ==. An item with no leading number counts as 0 and still uses up its place: "12abc,abc,7"
    // gives 12, 0, 7.
    const Case cases[] = {
        {"commas", "1,2,3\n", {1, 2, 3}},
        {"one per line", "1\n2\r\n3", {1, 2, 3}},
        {"blanks", "  1  2\t3 \n", {1, 2, 3}},
        {"blank then comma", "1 , 2 ,3", {1, 2, 3}},
        {"commas across lines", "1,\n2,\r\n3", {1, 2, 3}},
        {"a trailing comma on a line", "1,2,\n3", {1, 2, 3}},
        {"empty item between commas", "1,,2", {1, 0, 2}},
        {"signs, fractions and exponents", "-45,.5,1E3,2.5d-1", {-45, 0.5f, 1000, 0.25f}},
        {"non-numeric items read as their leading number", "12abc,abc,7", {12, 0, 7}},
        {"blank lines before a number", "\n\n\r\n  \n42", {42}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numbers_of(c.contents, static_cast<int>(c.numbers.size())), c.numbers) << c.name;
    }
}

// Every read moves on, so a loop of reads over any bytes ends at the end of the file.
TEST_F(Files, ArbitraryBytesAlwaysMoveTheReaderOn) {
    // The explicit length carries the string past its embedded NUL; without it the alphabet would
    // stop at the x.
    const std::string alphabet("\n\r\t ,0123456789.-+eEdDx\0\xFF", 26);
    // A fixed start makes each run produce the same files, so the file number in a failure message
    // is enough to find it again.
    std::uint32_t state = 12345;
    for (int file = 0; file < 200; ++file) {
        std::string contents;
        // Lengths run from 0 to 39; the first file has 12345 % 40 = 25 bytes.
        const int length = static_cast<int>(state % 40);
        for (int i = 0; i < length; ++i) {
            state = state * 1664525u + 1013904223u;
            // Takes the upper half of the state, because the low bits of such a generator repeat
            // after short cycles.
            contents += alphabet[(state >> 16) % alphabet.size()];
        }
        const bool ends_in_newline = !contents.empty() && contents.back() == '\n';
        // Each LF ends one line, and bytes after the last LF make one more: "a\nb" counts 1 + 1 =
        // 2, while "a\n" counts 1.
        const auto expected_lines = std::count(contents.begin(), contents.end(), '\n') +
                                    (contents.empty() || ends_in_newline ? 0 : 1);
        write("bytes.kfs", contents);
        open_text("bytes.kfs");
        long lines = 0;
        for (; machine().files.position < contents.size(); ++lines) read_line();
        EXPECT_EQ(lines, expected_lines) << file;
        open_text("bytes.kfs");
        // If each read takes at least one byte, size() reads are enough to use up the file, so
        // this bound also stops the loop should the reader get stuck.
        const std::size_t items = contents.size() + 1;
        for (std::size_t n = 0; n < items; ++n) {
            const std::size_t before = machine().files.position;
            // With only blanks and line ends left, read_number would end the process, so the loop
            // has to stop before asking.
            const bool only_blanks_left =
                contents.find_first_not_of(std::string(" \t\r\n"), before) == std::string::npos;
            if (only_blanks_left) break;
            read_number();
            ASSERT_GT(machine().files.position, before) << file;
        }
    }
}

TEST_F(Files, LinesAndNumbersMixAsInTheModesFile) {
    write("modes.kfs", "Escort\n1,2,3\nDefense\n 4 , 5\n6\nNext\n");
    open_text("modes.kfs");
    EXPECT_EQ(read_line(), "Escort");
    EXPECT_EQ(read_line(), "1,2,3");
    EXPECT_EQ(read_line(), "Defense");
    EXPECT_EQ(read_number(), 4);
    EXPECT_EQ(read_number(), 5);
    // Getting from 5 to 6 crosses a line end, yet the line end after 6 is left unread, which is
    // why the next read_line gives an empty line and not "Next".
    EXPECT_EQ(read_number(), 6);
    EXPECT_EQ(read_line(), "") << "the rest of the number's line";
    EXPECT_EQ(read_line(), "Next");
}

TEST_F(Files, OpeningAnotherFileStartsItFromTheTop) {
    write("a.kfs", "a1\na2\n");
    write("b.kfs", "b1\n");
    open_text("a.kfs");
    EXPECT_EQ(read_line(), "a1");
    open_text("b.kfs");
    EXPECT_EQ(read_line(), "b1");
    // One line of this file was read before, so getting "a1" and not "a2" shows that no position
    // is remembered per file.
    open_text("a.kfs");
    EXPECT_EQ(read_line(), "a1");
    close_files();
    EXPECT_FALSE(machine().files.open);
}

TEST_F(Files, EditsBetweenOpeningsAreSeen) {
    write("options.kfs", "4,8\n");
    open_text("options.kfs");
    EXPECT_EQ(read_number(), 4);
    close_files();
    // Replaces the old contents under the same name; a copy kept from the first opening would give
    // 4 again.
    write("options.kfs", "5,9\n");
    open_text("options.kfs");
    EXPECT_EQ(read_number(), 5);
}

using FilesDeathTest = Files;

// The alias reuses the fixture under a suite name ending in DeathTest, which GoogleTest runs ahead
// of the other suites.
TEST_F(FilesDeathTest, MissingFileEndsTheProgram) {
    EXPECT_EXIT(open_text("modes.kfs"), ::testing::ExitedWithCode(1),
                "^kestrum: modes\\.kfs: File not found \\(No such file or directory\\)\n$");
}

// The screen says "File not found" for all of them; standard error adds the reason.
TEST_F(FilesDeathTest, AFileThatCannotBeReadIsNotFoundForItsReason) {
    struct Case {
        const char* what;
        // Puts the obstacle in place just before the opening; it runs in the test process, and
        // only open_text runs in the child.
        std::function<void()> make;
        std::string name;  // the file opened
        const char* reason;
    };
    const fs::path path = folder_ / "vehic.kfs";
    const Case cases[] = {
        {"a folder", [&] { fs::create_directories(path); }, "vehic.kfs", "Is a directory"},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "vehic.kfs",
         "not a regular file"},
        {"a dangling link", [&] { fs::create_symlink("nowhere", path); }, "vehic.kfs",
         "No such file or directory"},
        {"a link round in a loop", [&] { fs::create_symlink("vehic.kfs", path); }, "vehic.kfs",
         "Too many levels of symbolic links"},
        {"a file taken for a folder", [&] { write("options.kfs", "4 10\n"); },
         "options.kfs/vehic.kfs", "Not a directory"},
    };
    for (const Case& c : cases) {
        // Clears the previous case's obstacle, since mkfifo and create_symlink fail on a name that
        // exists. For a link this removes the link itself, not its target.
        fs::remove_all(path);
        c.make();
        std::string pattern;
        // The name becomes part of a regular expression, so each dot is escaped: "vehic.kfs" turns
        // into "vehic\.kfs".
        for (char ch : c.name) pattern += ch == '.' ? std::string("\\.") : std::string(1, ch);
        EXPECT_EXIT(open_text(c.name), ::testing::ExitedWithCode(1),
                    "^kestrum: " + pattern + ": File not found \\(" + c.reason + "\\)\n$")
            << c.what;
    }
}

TEST_F(FilesDeathTest, AReadErrorCutsTheFileShortAndSaysSo) {
    // On Linux this file opens normally, but reading it from offset 0 asks for memory that is not
    // mapped and gives an I/O error, so the failure comes from reading, not from finding the file.
    fs::create_symlink("/proc/self/mem", folder_ / "modes.kfs");
    EXPECT_EXIT(
        {
            open_text("modes.kfs");
            read_line();
        },
        ::testing::ExitedWithCode(1),
        "^kestrum: modes\\.kfs: Input past end of file \\(Input/output error\\)\n$");
}

TEST_F(Files, AByteOrderMarkAtTheTopIsSkipped) {
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows, and the D, e and f of "Defense" are hex digits. The later mark is followed by x,
    // which is not one.
    write("modes.kfs", "\xEF\xBB\xBF" "Defense\r\n1\n\xEF\xBB\xBFx\n");
    open_text("modes.kfs");
    EXPECT_EQ(read_line(), "Defense");
    EXPECT_EQ(read_number(), 1);
    EXPECT_EQ(read_line(), "") << "the rest of the number's line";
    EXPECT_EQ(read_line(), "\xEF\xBB\xBFx") << "only at the top of the file";
    write("options.kfs", "\xEF\xBB\xBF" "4,10\n");
    open_text("options.kfs");
    EXPECT_EQ(read_number(), 4);
    EXPECT_EQ(read_number(), 10);
}

TEST_F(FilesDeathTest, ReadingPastTheEndEndsTheProgram) {
    struct Case {
        const char* name;
        std::string contents;
        int lines;
        int numbers;
    };
    // The counts include the read that fails: "a\nb\n" gives two lines and the third ends the
    // program. A comma at the very end opens no empty item, so "1," holds one number, unlike
    // "1,,2", where the gap reads as 0.
    const Case cases[] = {
        {"line of an empty file", "", 1, 0},
        {"line after the last", "a\nb\n", 3, 0},
        {"line after one without a newline", "a", 2, 0},
        {"number of an empty file", "", 0, 1},
        {"number after the last", "1,2\n", 0, 3},
        {"number where only blanks and line ends are left", "1\n  \r\n\t\n", 0, 2},
        {"number after a trailing comma", "1,", 0, 2},
    };
    for (const Case& c : cases) {
        write("escenari.kfs", c.contents);
        EXPECT_EXIT(
            {
                open_text("escenari.kfs");
                for (int i = 0; i < c.lines; ++i) read_line();
                for (int i = 0; i < c.numbers; ++i) read_number();
            },
            ::testing::ExitedWithCode(1), "^kestrum: escenari\\.kfs: Input past end of file\n$")
            << c.name;
    }
}

TEST_F(FilesDeathTest, TheFailureNamesTheProgramThatFailed) {
    machine().program_name = "logo";
    EXPECT_EXIT(open_text("options.kfs"), ::testing::ExitedWithCode(1),
                "^logo: options\\.kfs: File not found \\(No such file or directory\\)\n$");
    // Puts back the name that the other patterns here start with.
    machine().program_name = "kestrum";
}

TEST_F(FilesDeathTest, AFailureWithoutASubjectIsJustTheMessage) {
    EXPECT_EXIT(fail("", "Out of memory"), ::testing::ExitedWithCode(1),
                "^kestrum: Out of memory\n$");
}

TEST_F(FilesDeathTest, AHugeFileIsRefusedUnread) {
    const fs::path path = folder_ / "vehic.kfs";
    write("vehic.kfs", "");
    // Grows the empty file to 64 MiB, 67,108,864 bytes, so the size limit must stay at or below
    // that for this test to hold.
    fs::resize_file(path, 64 * 1024 * 1024);  // sparse: nothing is written
    EXPECT_EXIT(open_text("vehic.kfs"), ::testing::ExitedWithCode(1),
                "^kestrum: vehic\\.kfs: File too large\n$");
    fs::remove(path);
}

// Tells on standard error what the fatal path asks of it and what the screen held by then.
class TellingBackend : public testing::TestBackend {
  public:
    // Reports the fifth text row, index 4, so a test must call locate(5, 1) before failing. In
    // text mode it copies 14 characters, the length of "File not found"; in graphics it counts
    // pixels of colour 14 in the same row's band of pixel lines.
    void hold_failure() override {
        const DisplayState& display = machine().display;
        std::string row;
        if (display.mode == 0) {
            for (int column = 0; column < 14; ++column) {
                row += static_cast<char>(display.cells[4 * text_columns + column].character);
            }
        } else {
            const Page& page = display.pages[display.active_page];
            int yellow = 0;
            for (int y = 4 * cell_height; y < 5 * cell_height; ++y) {
                for (int x = 0; x < page_width; ++x) yellow += page[y * page_width + x] == 14;
            }
            row = yellow > 0 ? "yellow ink" : "no ink";
        }
        std::fprintf(stderr, "held: %s\n", row.c_str());
        if (close_while_holding) end_program(0);
    }
    void shut_down() override {
        std::fprintf(stderr, "shut down\n");
        // Fails again from inside the shutdown that the first failure asked for.
        if (fail_again) fail("shut_down", "Device I/O error");
    }
    bool fail_again = false;
    bool close_while_holding = false;  // the window is closed while the message is shown
};

class FailDeathTest : public Files {
  protected:
    void SetUp() override {
        // The base set-up installs its own backend, so it has to run before this one replaces it.
        Files::SetUp();
        auto backend = std::make_unique<TellingBackend>();
        // The plain pointer is taken before the move, which leaves `backend` null. The machine
        // owns the object, so `telling` is good only while that backend stays installed.
        telling = backend.get();
        machine().backend = std::move(backend);
    }
    TellingBackend* telling = nullptr;
};

TEST_F(FailDeathTest, ShowsTheMessageThenHoldsItThenShutsDown) {
    locate(5, 1);
    EXPECT_EXIT(open_text("modes.kfs"), ::testing::ExitedWithCode(1),
                "^kestrum: modes\\.kfs: File not found \\(No such file or directory\\)\n"
                "held: File not found\nshut down\n$");
}

TEST_F(FailDeathTest, InGraphicsTheMessageIsInTheForegroundColour) {
    set_screen(9);
    set_color(14);
    locate(5, 1);
    // The pattern has no ^, so it matches the held line wherever it comes after the failure
    // message.
    EXPECT_EXIT(fail("vehic.kfs", "Input past end of file"), ::testing::ExitedWithCode(1),
                "held: yellow ink\n");
}

TEST_F(FailDeathTest, AFailureWhileFailingEndsAtOnce) {
    telling->fail_again = true;
    // The second failure still prints its message, but no second "held" line comes before it and
    // the status stays 1.
    EXPECT_EXIT(fail("modes.kfs", "File not found"), ::testing::ExitedWithCode(1),
                "File not found\nheld: .*\nshut down\nkestrum: shut_down: Device I/O error\n$");
}

TEST_F(FailDeathTest, ClosingTheWindowOnAFailureStillEndsAsFailed) {
    // Holding the message now calls end_program(0), yet the status expected is the failure's 1,
    // not the 0 passed there.
    telling->close_while_holding = true;
    EXPECT_EXIT(fail("options.kfs", "Input past end of file"), ::testing::ExitedWithCode(1),
                "held: .*\n$");
}

TEST_F(FailDeathTest, EndProgramShutsDownAndEndsWithItsStatus) {
    // The anchors show that an ordinary end prints no message and holds nothing. Each call ends
    // only its own child, so the second still finds the backend in place.
    EXPECT_EXIT(end_program(0), ::testing::ExitedWithCode(0), "^shut down\n$");
    EXPECT_EXIT(end_program(3), ::testing::ExitedWithCode(3), "^shut down\n$");
}

}  // namespace
}  // namespace korvane

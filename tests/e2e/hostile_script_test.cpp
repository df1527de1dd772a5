// Scripts and recordings from strangers, run as a player would run them: whatever their lines say,
// nothing is created outside the folder the replay runs in, their messages show control bytes
// written out, and what they ask beyond the limits is refused before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/png_image.h"
#include "support/programs.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Every entry below the folder, with a file's size or "folder".
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        entries[name] = entry.is_directory() ? "folder" : std::to_string(entry.file_size());
    }
    return entries;
}

// A home folder with the replay's folder in it, as a player who saved a stranger's recording
// in home/replay and runs it there.
struct Home {
    fs::path root = test_folder() / "home";
    fs::path replay = root / "replay";
    Home() {
        fs::remove_all(root);
        fs::create_directories(replay / "sub");
        std::ofstream(root / ".bashrc") << "# the player's own\n";
    }
    RunResult run(const std::string& script, const std::string& args = "") const {
        std::ofstream(test_folder() / "hostile.txt", std::ios::binary) << script;
        return run_command("cd " + quoted(replay) + " && " +
                           quoted(fs::path(build_path("kestrum"))) + " --headless --script " +
                           quoted(test_folder() / "hostile.txt") + " " + args);
    }
};

bool holds_control_bytes(const std::string& text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n') || byte == 0x7F) return true;
    }
    return false;
}

std::string repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line;
    return text;
}

struct HostileCase {
    const char* what;
    std::string script;
    std::string message;  // all of standard error
};

const std::string menu = "tap space\npolls 2\n";
const std::string outside = "a shot is a file name without a folder; --shots DIR names the folder";

std::vector<HostileCase> hostile_cases(const fs::path& home) {
    return {
        {"a dotfile beside the replay's folder", menu + "shot ../.gitconfig\n",
         "script:3: bad shot name '../.gitconfig': " + outside + "\n"},
        {"a good shot before the bad one is not taken either",
         menu + "shot fine.png\nshot ../.ssh/config\n",
         "script:4: bad shot name '../.ssh/config': " + outside + "\n"},
        {"an absolute path", menu + "shot " + (home / "made.png").string() + "\n",
         "script:3: bad shot name '" + (home / "made.png").string() + "': " + outside + "\n"},
        {"a folder below", menu + "shot sub/x.png\n",
         "script:3: bad shot name 'sub/x.png': " + outside + "\n"},
        {"a hidden file here", menu + "shot .hidden.png\n",
         "script:3: bad shot name '.hidden.png': a shot's name may not start with a dot\n"},
        {"a terminal's clipboard in a shot name", menu + "shot x\x1b]52;c;aGVsbG8=\x07.png\n",
         "script:3: bad shot name 'x\\x1b]52;c;aGVsbG8=\\x07.png': a shot's name may not hold "
         "control bytes\n"},
        {"a line rewritten by an unknown command", "\r\x1b[2Kquit\n",
         "script:1: unknown command '\\x1b[2Kquit'\n"},
        {"a NUL in a key", std::string("tap a\0b\n", 8), "script:1: unknown key 'a\\x00b'\n"},
        {"polls without end", "polls 9223372036854775807\n",
         "script:1: the script waits more than 250000000 polls in all, longer than any session\n"},
        {"waits that add up past a day", repeated("polls 100000000\n", 3),
         "script:3: the script waits more than 250000000 polls in all, longer than any session\n"},
        {"shots past the limit", menu + repeated("shot a.png\n", 10001),
         "script:10003: more than 10000 shots in one script\n"},
        {"a clock before midnight", "clock -1:00:00\n",
         "script:1: clock needs a time HH:MM:SS, not '-1:00:00'\n"},
        {"a clock of negative minutes", "clock 00:-1:-1\n",
         "script:1: clock needs a time HH:MM:SS, not '00:-1:-1'\n"},
        {"the year 0", "date 01-01-0000\n",
         "script:1: date needs a year from 1980 to 2099, not '01-01-0000'\n"},
        {"a negative year", "date 01-01--001\n",
         "script:1: date needs a date MM-DD-YYYY, not '01-01--001'\n"},
        {"a recording header after a byte-order mark is still checked",
         "\xEF\xBB\xBF# korvane recording: kestrum " + project_version() +
             " --fps 30 --data-hash 0000000000000000\nquit\n",
         "kestrum: " + (test_folder() / "hostile.txt").string() +
             " was recorded with other data files (world 0000000000000000, here "},
        {"a version that rewrites the terminal's line",
         "# korvane recording: kestrum 9\x1b[2K\x08 --fps 30 --data-hash 0000000000000000\n",
         "kestrum: " + (test_folder() / "hostile.txt").string() +
             " was recorded by kestrum 9\\x1b[2K\\x08 and would not play the same"},
    };
}

TEST(HostileScripts, AreRefusedWithTheirLineAndStatusTwoAndCreateNothingAnywhere) {
    const Home home;
    for (const HostileCase& c : hostile_cases(home.root)) {
        const std::map<std::string, std::string> before = snapshot(home.root);
        const RunResult run = home.run(c.script);
        EXPECT_EQ(run.status, 2) << c.what << "\n" << run.err;
        if (c.message.ends_with('\n')) {
            EXPECT_EQ(run.err, c.message) << c.what;
        } else {
            EXPECT_TRUE(run.err.starts_with(c.message)) << c.what << "\n" << run.err;
        }
        EXPECT_FALSE(holds_control_bytes(run.err)) << c.what << "\n" << run.err;
        EXPECT_EQ(snapshot(home.root), before) << c.what << ": nothing created or changed";
    }
}

// A recording saved by an editor that puts a byte-order mark at its top replays as it was made.
TEST(HostileScripts, ARecordingWithAByteOrderMarkReplaysTheSame) {
    const Home home;
    const fs::path made = test_folder() / "made";
    fs::create_directories(made);
    std::ofstream(made / "keys.txt") << menu << "tap a\nframes 10\nshot m.png\n";
    const std::string kestrum = quoted(fs::path(build_path("kestrum")));
    const std::string data = " --data " + quoted(fs::path(KORVANE_BUILD_DIR) / "data");
    ASSERT_EQ(run_command("cd " + quoted(made) + " && " + kestrum + data +
                          " --headless --script keys.txt --record rec.txt")
                  .status,
              0);
    std::ofstream(test_folder() / "marked.txt", std::ios::binary)
        << "\xEF\xBB\xBF" << read_text_file(made / "rec.txt");
    const RunResult run =
        run_command("cd " + quoted(home.replay) + " && " + kestrum + data +
                    " --headless --script " + quoted(test_folder() / "marked.txt"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(load_png(home.replay / "m.png").rgb == load_png(made / "m.png").rgb);
}

// Many shots under one name each take the next number, in the run's folder or that of --shots;
// one planted under a number is passed over, and nothing lands anywhere else.
TEST(HostileScripts, ShotsUnderOneNameTakeTheNextNumbersInTheirFolder) {
    const Home home;
    fs::create_directories(home.replay / "shots");
    std::ofstream(home.replay / "shots" / "a-3.png") << "planted";
    const RunResult run = home.run(menu + repeated("shot a.png\n", 200), "--shots shots");
    ASSERT_EQ(run.status, 0) << run.err;
    std::map<std::string, std::string> after = snapshot(home.replay / "shots");
    EXPECT_EQ(after.size(), 1 + 2 * 200u) << "each shot of the menu has its text beside it";
    EXPECT_EQ(after["a-3.png"], "7") << "the planted file stays";
    for (const char* name : {"a.png", "a.txt", "a-2.png", "a-4.txt", "a-201.png", "a-201.txt"}) {
        EXPECT_TRUE(after.contains(name)) << name;
    }
    EXPECT_FALSE(after.contains("a-202.png"));
    EXPECT_EQ(snapshot(home.replay).size(), 2 + after.size()) << "sub/, shots/ and the shots";
}

bool can_mount_a_small_tmpfs() {
    return run_command("unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs /mnt'").status == 0;
}

// A recording made on a disk that fills up: the game plays on to its end and says once that the
// recording stopped; the recording ends at a whole line, replays, and the status says it is cut.
TEST(HostileScripts, ARecordingCutByAFullDiskEndsAtAWholeLineAndReplays) {
    if (!can_mount_a_small_tmpfs()) GTEST_SKIP() << "cannot mount a tmpfs in a user namespace";
    const fs::path disk = test_folder() / "disk";
    const fs::path kept = test_folder() / "kept.txt";
    fs::create_directories(disk);
    fs::remove(kept);
    // Each x on the menu is a press, a release and their waits in the recording: some 90 KB.
    std::ofstream(test_folder() / "keys.txt")
        << menu << repeated("tap x\npolls 1\n", 3000) << "tap e\npolls 5\ntap space\npolls 400\n";
    const RunResult run =
        run_command("unshare -rm sh -c \"mount -t tmpfs -o size=16k tmpfs '" + disk.string() +
                    "' && '" + KORVANE_BUILD_DIR "/kestrum' --headless --script '" +
                    (test_folder() / "keys.txt").string() + "' --record '" +
                    (disk / "rec.txt").string() + "'; status=\\$?; cp '" +
                    (disk / "rec.txt").string() + "' '" + kept.string() + "'; exit \\$status\"");
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_EQ(run.err, "kestrum: the recording " + (disk / "rec.txt").string() +
                           " stops here: No space left on device\n")
        << "said once";
    const std::string recording = read_text_file(kept);
    ASSERT_GT(recording.size(), 4000u);
    EXPECT_LE(recording.size(), 16u * 1024);
    EXPECT_TRUE(recording.ends_with('\n')) << "a whole line last";
    const Home home;
    const RunResult replay =
        run_command("cd " + quoted(home.replay) + " && " + quoted(fs::path(build_path("kestrum"))) +
                    " --headless --script " + quoted(kept));
    EXPECT_EQ(replay.status, 0) << replay.err;
}

}  // namespace
}  // namespace korvane::testing

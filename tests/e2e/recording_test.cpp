// Recordings seen from outside, headless: a replay on another world, version or program is
// refused with a clear message, and a recording is never written over anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/png_image.h"
#include "support/programs.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

std::string program_path(const std::string& program) {
    return shell_word(build_path(program));
}

// A short mission recorded headless on a world of its own, in folder/made.
struct Recorded {
    // The private copy of the data, the folder the session ran in, and the rec.txt inside it. The
    // screenshot m.png lies in the same folder as the recording.
    fs::path world, made, recording;
};

Recorded record_a_mission() {
    Recorded r{test_folder() / "world", test_folder() / "made", test_folder() / "made" / "rec.txt"};
    fs::copy(fs::path(KORVANE_SOURCE_DIR) / "data", r.world);
    fs::create_directories(r.made);
    std::ofstream(r.made / "keys.txt") << "tap space\npolls 2\ntap a\nframes 20\nshot m.png\n";
    const RunResult run = run_command("cd " + shell_word(r.made) + " && " +
                                      program_path("kestrum") + " --headless --data " +
                                      shell_word(r.world) + " --script keys.txt --record rec.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    return r;
}

RunResult replay(const std::string& program, const fs::path& recording, const fs::path& world,
                 const std::string& mode = "--headless") {
    const fs::path folder = test_folder() / "replay";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // logo reads no data files, and so takes no --data.
    const std::string data = program == "logo" ? "" : " --data " + shell_word(world);
    return run_command("cd " + shell_word(folder) + " && env -u DISPLAY -u WAYLAND_DISPLAY " +
                       program_path(program) + " " + mode + data + " --script " +
                       shell_word(recording));
}

void replace_in_file(const fs::path& path, const std::string& from, const std::string& to) {
    std::string text = read_text_file(path);
    const std::size_t at = text.find(from);
    // Ends only this helper when the text is not found; the calling test carries on with the file
    // unchanged.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary) << text;
}

TEST(Recordings, ReplayOnlyWithTheProgramVersionAndWorldTheyWereMadeWith) {
    const Recorded r = record_a_mission();
    const RunResult same = replay("kestrum", r.recording, r.world);
    EXPECT_EQ(same.status, 0) << same.err;
    const PngImage made = load_png(r.made / "m.png");
    EXPECT_EQ(made.width, 640);
    EXPECT_TRUE(load_png(test_folder() / "replay" / "m.png").rgb == made.rgb);

    const fs::path other_world = test_folder() / "other-world";
    fs::copy(r.world, other_world);
    replace_in_file(other_world / "modes.kfs", "Defense", "Defence");
    const RunResult other = replay("kestrum", r.recording, other_world);
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.err.find("kestrum: " + r.recording.string() +
                             " was recorded with other data files (world "),
              std::string::npos)
        << other.err;
    EXPECT_NE(other.err.find("replay it with the --data folder it was made with"),
              std::string::npos)
        << other.err;
    EXPECT_FALSE(fs::exists(test_folder() / "replay" / "m.png")) << "nothing is drawn instead";

    const RunResult in_a_window = replay("kestrum", r.recording, other_world, "--scale 1");
    EXPECT_EQ(in_a_window.status, 2) << "a demo is refused before any window opens\n"
                                     << in_a_window.err;

    const RunResult by_logo = replay("logo", r.recording, r.world);
    EXPECT_EQ(by_logo.status, 2);
    EXPECT_NE(by_logo.err.find(" is a recording of kestrum, not of logo"), std::string::npos)
        << by_logo.err;

    replace_in_file(r.recording, "kestrum " + project_version(), "kestrum 0.9.0");
    const RunResult older = replay("kestrum", r.recording, r.world);
    EXPECT_EQ(older.status, 2);
    EXPECT_NE(older.err.find(" was recorded by kestrum 0.9.0 and would not play the same in " +
                             project_version()),
              std::string::npos)
        << older.err;

    replace_in_file(r.recording, "kestrum 0.9.0 --fps 30", "kestrum");
    const RunResult damaged = replay("kestrum", r.recording, r.world);
    EXPECT_EQ(damaged.status, 2);
    EXPECT_NE(damaged.err.find("the first line of the recording "), std::string::npos)
        << damaged.err;
}

TEST(Recordings, AreNeverWrittenOverAnything) {
    const fs::path folder = test_folder();
    std::ofstream(folder / "taken.txt") << "the player's own file\n";
    std::ofstream(folder / "target.txt") << "a file a link leads to\n";
    fs::create_symlink(folder / "target.txt", folder / "link.txt");
    fs::create_symlink(folder / "nowhere.txt", folder / "dangling.txt");
    std::ofstream(folder / "keys.txt") << "tap space\n";
    for (const char* name : {"taken.txt", "link.txt", "dangling.txt"}) {
        const RunResult run =
            run_command("cd " + shell_word(folder) + " && " + program_path("kestrum") +
                        " --headless --script keys.txt --record " + name);
        EXPECT_EQ(run.status, 2) << name;
        EXPECT_NE(run.err.find(std::string("kestrum: cannot create the recording ") + name + ": "),
                  std::string::npos)
            << run.err;
    }
    EXPECT_EQ(read_text_file(folder / "taken.txt"), "the player's own file\n");
    EXPECT_EQ(read_text_file(folder / "target.txt"), "a file a link leads to\n");
    EXPECT_FALSE(fs::exists(folder / "nowhere.txt"));
}

}  // namespace
}  // namespace korvane::testing

// Shots never destroy anything: planted files, folders and links under a shot's names stay byte
// for byte as they were, the shot goes to the next free name, and a shot that cannot be written
// whole leaves nothing of itself behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

// What stands under a name before the shot: a file with these bytes, a folder, or a link to a
// path outside the shot's folder (which may not exist).
struct Planted {
    enum Kind { file, folder, link } kind;
    std::string name;
    std::string target = {};  // for a link: absolute, or from the test's own folder
};

struct ShotCase {
    const char* what;
    std::vector<Planted> planted;
    std::string saved;  // where the menu's shot must land (its .txt beside it)
};

const std::vector<ShotCase>& shot_cases() {
    static const std::vector<ShotCase> cases = {
        {"nothing there", {}, "shots/menu"},
        {"the picture's name taken", {{Planted::file, "menu.png"}}, "shots/menu-2"},
        {"only the text's name taken", {{Planted::file, "menu.txt"}}, "shots/menu-2"},
        {"both names taken, and the next picture's",
         {{Planted::file, "menu.png"}, {Planted::file, "menu.txt"}, {Planted::file, "menu-2.png"}},
         "shots/menu-3"},
        {"a link to a file elsewhere",
         {{Planted::link, "menu.png", "elsewhere/victim"}},
         "shots/menu-2"},
        {"a link to the text elsewhere",
         {{Planted::link, "menu.txt", "elsewhere/victim"}},
         "shots/menu-2"},
        {"a dangling link, which a write would create",
         {{Planted::link, "menu.txt", "elsewhere/created"}},
         "shots/menu-2"},
        {"a folder", {{Planted::folder, "menu.png"}}, "shots/menu-2"},
        {"a link to a device that takes no bytes", {{Planted::link, "menu.png", "/dev/full"}},
         "shots/menu-2"},
    };
    return cases;
}

TEST(ShotFiles, PlantedEntriesStayAsTheyWereAndTheShotTakesTheNextFreeName) {
    for (const ShotCase& c : shot_cases()) {
        const fs::path root = test_folder() / "case";
        fs::remove_all(root);
        fs::create_directories(root / "shots");
        fs::create_directories(root / "elsewhere");
        std::ofstream(root / "elsewhere" / "victim", std::ios::binary) << "keep me\n";
        for (const Planted& p : c.planted) {
            const fs::path at = root / "shots" / p.name;
            if (p.kind == Planted::file)
                std::ofstream(at, std::ios::binary) << "planted " << p.name;
            if (p.kind == Planted::folder) fs::create_directory(at);
            if (p.kind == Planted::link) {
                const fs::path target(p.target);
                fs::create_symlink(target.is_absolute() ? target : ".." / target, at);
            }
        }
        const std::map<std::string, std::string> before = snapshot(root);
        const fs::path script = test_folder() / "script.txt";
        std::ofstream(script) << "tap space\npolls 2\nshot menu.png\n";
        const RunResult run = run_command(
            "cd '" + root.string() + "' && '" KORVANE_BUILD_DIR "/kestrum' --headless --script '" +
            script.string() + "' --shots shots");
        ASSERT_EQ(run.status, 0) << c.what << "\n" << run.err;
        std::map<std::string, std::string> after = snapshot(root);
        for (const auto& [name, contents] : before) {
            EXPECT_EQ(after[name], contents) << c.what << ": " << name << " changed";
        }
        EXPECT_FALSE(fs::exists(root / "elsewhere" / "created")) << c.what;
        const PngImage shot = load_png(root / (c.saved + ".png"));
        EXPECT_EQ(shot.width, 640) << c.what << ": the shot is " << c.saved << ".png";
        EXPECT_NE(read_text_file(root / (c.saved + ".txt")).find("Defense"), std::string::npos)
            << c.what << ": its text beside it";
        EXPECT_EQ(after.size(), before.size() + 2) << c.what << ": the shot's two files, no more";
        if (c.saved != "shots/menu") {
            EXPECT_NE(
                run.err.find("shots/menu.png is taken; the shot is saved as " + c.saved + ".png"),
                std::string::npos)
                << c.what << "\n"
                << run.err;
        }
    }
}

// The sketch tool saves its shots the same way.
TEST(ShotFiles, SketchKeepsAPlantedLinkAndItsTarget) {
    const fs::path folder = test_folder();
    std::ofstream(folder / "victim", std::ios::binary) << "keep me\n";
    fs::create_symlink("victim", folder / "out.png");
    std::ofstream(folder / "test.sketch")
        << "set_screen 9\ndraw_line 0 0 100 100 14\nshot out.png\n";
    const RunResult run = run_headless("sketch", "", {"test.sketch"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_text_file(folder / "victim"), "keep me\n");
    EXPECT_EQ(fs::read_symlink(folder / "out.png"), "victim");
    EXPECT_EQ(load_png(folder / "out-2.png").colour_at(50, 50), 14);
    EXPECT_NE(run.err.find("out.png is taken; the shot is saved as out-2.png"), std::string::npos)
        << run.err;
}

// A device that takes no bytes, given as the sound log: the run ends naming it and the reason,
// and the device is still there.
TEST(ShotFiles, ASoundLogOntoAFullDeviceEndsTheRun) {
    const RunResult run = run_headless("logo", "tap space\nframes 10\ntap x\nframes 1000\n",
                                       {"--sound-log", "/dev/full"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "logo: /dev/full: No space left on device\n");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

bool can_mount_a_small_tmpfs() {
    return run_command("unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs /mnt'").status == 0;
}

// A full disk: the shot and the sound log end the run naming the file and the reason, and leave
// no part of themselves there. The disk is a small tmpfs, filled up, in a namespace of its own.
TEST(ShotFiles, AFullDiskEndsTheRunAndLeavesNothingHalfWritten) {
    if (!can_mount_a_small_tmpfs()) GTEST_SKIP() << "cannot mount a tmpfs in a user namespace";
    struct FullCase {
        const char* what;
        const char* program;
        std::string script;
        std::vector<std::string> args;
        std::string message;
    };
    const std::string disk = (test_folder() / "disk").string();
    const FullCase cases[] = {
        {"a text-mode shot",
         "kestrum",
         "tap space\npolls 2\nshot menu.png\n",
         {"--shots", disk},
         "script:3: cannot write " + disk + "/menu.png: No space left on device\n"},
        {"the intro's sound log",
         "logo",
         "tap space\nframes 10\ntap x\nframes 1000\n",
         {"--sound-log", disk + "/tones.txt"},
         "logo: " + disk + "/tones.txt: No space left on device\n"},
    };
    for (const FullCase& c : cases) {
        fs::create_directories(disk);
        std::ofstream(test_folder() / "script.txt") << c.script;
        std::string args;
        for (const std::string& a : c.args) args += " '" + a + "'";
        const RunResult run = run_command(
            "unshare -rm sh -c \"mount -t tmpfs -o size=64k tmpfs '" + disk + "' && " +
            "(dd if=/dev/zero of='" + disk + "/filler' bs=4k 2>/dev/null; true) && '" +
            KORVANE_BUILD_DIR "/" + c.program + "' --headless --script '" + test_folder().string() +
            "/script.txt'" + args + "; status=\\$?; ls -A '" + disk + "' >&2; exit \\$status\"");
        EXPECT_EQ(run.status, 1) << c.what << "\n" << run.err;
        EXPECT_EQ(run.err, c.message + "filler\n") << c.what << ": only the filler is left";
    }
}

}  // namespace
}  // namespace korvane::testing

// The Windows build under wine against the native programs: the zip's files, the file rules
// (planted files, links, folders, names outside ASCII) with the same outcome as on Linux, the
// data search beside the executable and along a `;` search path, and the window on an X server
// of its own. The headless runs of the other end-to-end tests are twinned under wine as well
// (support/twin_run.h). All of it needs KORVANE_WINE_TWIN (tools/windows test sets it).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/background.h"
#include "support/png_image.h"
#include "support/programs.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

class WindowsBuild : public ::testing::Test {
  protected:
    void SetUp() override {
        unpacked_ = variable("KORVANE_WINE_TWIN");
        if (unpacked_.empty()) GTEST_SKIP() << "KORVANE_WINE_TWIN names no Windows build";
        if (!have_tool("wine")) GTEST_SKIP() << "wine is not installed";
    }
    // The Windows program of this name, as the zip has it.
    fs::path exe(const std::string& program) const {
        return unpacked_ / (program == "logo" ? "korvane-logo.exe" : "kestrum.exe");
    }
    std::string wine(const fs::path& program) const {
        return "WINEDEBUG=-all wine " + shell_word(program.string());
    }

    fs::path unpacked_;
};

TEST_F(WindowsBuild, TheZipHoldsThePlayersFilesAndTheLicences) {
    const std::string zip = variable("KORVANE_WINDOWS_ZIP");
    if (zip.empty()) GTEST_SKIP() << "KORVANE_WINDOWS_ZIP names no zip";
    const RunResult listing = run_command("(unzip -Z1 " + shell_word(zip) + " | LC_ALL=C sort)");
    ASSERT_EQ(listing.status, 0) << listing.err;
    const std::string top = fs::path(zip).stem().string() + "/";
    std::string expected;
    for (const char* name :
         {"", "README.txt", "data/", "data/escenari.kfs", "data/modes.kfs", "data/options.kfs",
          "data/vehic.kfs", "kestrum.exe", "korvane-logo.exe", "licences/", "licences/GPL-3.txt",
          "licences/SDL2.txt", "licences/gcc-runtime.txt", "licences/korvane.txt",
          "licences/libpng.txt", "licences/mingw-w64-runtime.txt", "licences/terminus-font.txt",
          "licences/zlib.txt"}) {
        expected += top + name + "\n";
    }
    EXPECT_EQ(listing.out, expected);
    for (const char* data : {"escenari.kfs", "modes.kfs", "options.kfs", "vehic.kfs"}) {
        EXPECT_EQ(read_text_file(unpacked_ / "data" / data),
                  read_text_file(fs::path(KORVANE_SOURCE_DIR) / "data" / data))
            << data;
    }
    const std::string readme = read_text_file(unpacked_ / "README.txt");
    EXPECT_NE(readme.find("Alt+S"), std::string::npos);
    EXPECT_NE(readme.find("\r\n"), std::string::npos) << "Notepad's line ends";
}

TEST_F(WindowsBuild, EachProgramCarriesItsVersionAndIcon) {
    for (const char* program : {"kestrum", "logo"}) {
        const std::string bytes = read_text_file(exe(program));
        // The version resource's strings are UTF-16.
        std::string version;
        for (char c : std::string("ProductVersion")) version.append({c, '\0'});
        EXPECT_NE(bytes.find(version), std::string::npos) << program;
        // The icon's largest picture is the 256x256 PNG the build drew, as it stands.
        const std::string icon =
            read_text_file(fs::path(KORVANE_SOURCE_DIR) / "data/icons/256x256/apps/org.korvane.Korvane.png");
        EXPECT_NE(bytes.find(icon), std::string::npos) << program;
        const RunResult run = run_command(wine(exe(program)) + " --version");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, std::string(program) + " " + project_version() + "\n") << "no CR added";
    }
}

// A player unpacks the zip and runs the programs: they need no DLL that Windows does not have,
// and are window programs, so a double click opens no console.
TEST_F(WindowsBuild, EachProgramNeedsOnlyWindowsOwnLibraries) {
    if (!have_tool("x86_64-w64-mingw32-objdump")) GTEST_SKIP() << "no mingw-w64 objdump";
    const std::set<std::string> windows_own = {
        "ADVAPI32.dll", "GDI32.dll",    "IMM32.dll",   "KERNEL32.dll", "msvcrt.dll",  "ole32.dll",
        "OLEAUT32.dll", "SETUPAPI.dll", "SHELL32.dll", "USER32.dll",   "VERSION.dll", "WINMM.dll"};
    for (const char* program : {"kestrum", "logo"}) {
        const RunResult dump =
            run_command("x86_64-w64-mingw32-objdump -p " + shell_word(exe(program).string()));
        ASSERT_EQ(dump.status, 0) << dump.err;
        std::istringstream lines(dump.out);
        int libraries = 0;
        bool window_program = false;
        for (std::string line; std::getline(lines, line);) {
            constexpr std::string_view dll = "\tDLL Name: ";
            if (line.starts_with(dll)) {
                ++libraries;
                EXPECT_TRUE(windows_own.contains(line.substr(dll.size())))
                    << program << " needs " << line.substr(dll.size());
            }
            if (line.starts_with("Subsystem") && line.find("(Windows GUI)") != std::string::npos) {
                window_program = true;
            }
        }
        EXPECT_GT(libraries, 0) << program;
        EXPECT_TRUE(window_program) << program;
    }
}

// A file-system set-up and a command line, run by the native program and by the Windows one
// under wine, each in a folder of its own set up alike.
struct FileCase {
    const char* what;
    std::function<void(const fs::path&)> plant;
    std::string script;
    std::vector<std::string> args;  // FOLDER stands for the case's folder
};

// The folder's entries, each with its size, its kind or a link's target, and a hash of its bytes,
// short enough to read in a failure.
std::map<std::string, std::string> summary(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& [name, contents] : snapshot(folder)) {
        entries[name] = contents == "folder" || contents.starts_with("-> ")
                            ? contents
                            : std::to_string(contents.size()) + " bytes, hash " +
                                  std::to_string(std::hash<std::string>{}(contents));
    }
    return entries;
}

void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void copy_world(const fs::path& to) {
    fs::create_directories(to);
    for (const char* name : {"modes.kfs", "options.kfs", "escenari.kfs", "vehic.kfs"}) {
        fs::copy_file(fs::path(KORVANE_SOURCE_DIR) / "data" / name, to / name);
    }
}

const std::string menu_shot = "tap space\npolls 2\nshot shots/menu.png\n";
const std::string mission_shot = "tap space\npolls 2\ntap a\nframes 3\nshot mission.png\n";

const std::vector<FileCase>& file_cases() {
    static const std::vector<FileCase> cases = {
        {"a shot's names taken by a file, a folder and links",
         [](const fs::path& at) {
             write(at / "shots/menu.png", "planted");
             fs::create_directories(at / "shots/menu-2.png");
             write(at / "elsewhere/victim", "keep me\n");
             fs::create_symlink("../elsewhere/victim", at / "shots/menu-3.png");
             fs::create_symlink("../elsewhere/created", at / "shots/menu-4.txt");
         },
         menu_shot,
         {}},
        {"a recording onto a planted file",
         [](const fs::path& at) { write(at / "session.txt", "planted"); },
         "tap space\npolls 2\n",
         {"--record", "FOLDER/session.txt"}},
        {"a recording onto a link to a file elsewhere",
         [](const fs::path& at) {
             write(at / "elsewhere/victim", "keep me\n");
             fs::create_symlink("elsewhere/victim", at / "session.txt");
         },
         "tap space\npolls 2\n",
         {"--record", "FOLDER/session.txt"}},
        {"a recording onto a dangling link",
         [](const fs::path& at) { fs::create_symlink("elsewhere/created", at / "session.txt"); },
         "tap space\npolls 2\n",
         {"--record", "FOLDER/session.txt"}},
        {"a recording onto a folder",
         [](const fs::path& at) { fs::create_directories(at / "session.txt"); },
         "tap space\npolls 2\n",
         {"--record", "FOLDER/session.txt"}},
        {"a sound log goes on after what is there",
         [](const fs::path& at) { write(at / "tones.txt", "800 1\n"); },
         "tap space\npolls 2\ntap e\nframes 40\n",
         {"--sound-log", "FOLDER/tones.txt"}},
        {"a data folder that is a file",
         [](const fs::path& at) { write(at / "world", "not a folder"); },
         menu_shot,
         {"--data", "FOLDER/world"}},
        {"a data folder that is not there",
         [](const fs::path&) {},
         menu_shot,
         {"--data", "FOLDER/nowhere"}},
        {"a data file that is a folder",
         [](const fs::path& at) {
             copy_world(at / "world");
             fs::remove(at / "world/modes.kfs");
             fs::create_directories(at / "world/modes.kfs");
         },
         mission_shot,
         {"--data", "FOLDER/world"}},
        {"a script that is a folder",
         [](const fs::path& at) { fs::create_directories(at / "keys"); },
         "",
         {"--script", "FOLDER/keys"}},
        {"names outside ASCII: the world, the script and the shots' folder",
         [](const fs::path& at) {
             copy_world(at / "welt-\xc3\xbc\xc3\x9f");
             write(at / "bilder-\xc3\xb8/.keep", "");
             write(at / "skript-\xc3\xa9.txt",
                   "tap space\npolls 2\ntap a\nframes 3\nshot bilder-\xc3\xb8/mission.png\n");
         },
         "",
         {"--data", "FOLDER/welt-\xc3\xbc\xc3\x9f", "--script", "FOLDER/skript-\xc3\xa9.txt"}},
        {"settings under a name outside ASCII, a bad line said with the name as given",
         [](const fs::path& at) {
             write(at / "r\xc3\xa9glages-\xc3\xbc/settings", "# mine\r\nvolume = 200\r\n");
         },
         "tap space\npolls 2\n",
         {"--settings", "FOLDER/r\xc3\xa9glages-\xc3\xbc/settings"}},
        {"settings behind a link to a file elsewhere, read through it",
         [](const fs::path& at) {
             write(at / "elsewhere/mine", "mute = maybe\n");
             fs::create_symlink("elsewhere/mine", at / "settings");
         },
         "tap space\npolls 2\n",
         {"--settings", "FOLDER/settings"}},
        {"settings behind a link to a folder",
         [](const fs::path& at) {
             fs::create_directories(at / "elsewhere");
             fs::create_symlink("elsewhere", at / "settings");
         },
         "tap space\npolls 2\n",
         {"--settings", "FOLDER/settings"}},
    };
    return cases;
}

TEST_F(WindowsBuild, FilesFollowTheSameRulesAsOnLinux) {
    for (const FileCase& c : file_cases()) {
        std::map<std::string, std::string> after[2];
        RunResult runs[2];
        for (int windows = 0; windows < 2; ++windows) {
            const fs::path root = test_folder() / (windows ? "windows" : "native");
            fs::remove_all(root);
            fs::create_directories(root);
            c.plant(root);
            // Wine's drive Z: is the root of the Linux file system.
            const std::string seen = (windows ? "Z:" : "") + root.string();
            std::string command =
                "cd " + shell_word(root.string()) + " && " +
                (windows ? wine(exe("kestrum")) : shell_word(build_path("kestrum")));
            command += " --headless";
            if (!c.script.empty()) {
                write(test_folder() / "script.txt", c.script);
                command += " --script " + shell_word(test_folder().string() + "/script.txt");
            }
            for (const std::string& a : c.args) {
                command += " " + shell_word(replaced(a, "FOLDER", seen));
            }
            runs[windows] = run_command(command);
            // Windows joins a folder and a name with a backslash.
            runs[windows].err = replaced(replaced(runs[windows].err, "\\", "/"), seen, "FOLDER");
            after[windows] = summary(root);
        }
        EXPECT_EQ(runs[1].status, runs[0].status) << c.what << "\n" << runs[1].err;
        EXPECT_EQ(runs[1].err, runs[0].err) << c.what;
        EXPECT_EQ(runs[1].out, runs[0].out) << c.what;
        EXPECT_EQ(after[1], after[0]) << c.what << ": the folders differ after the runs";
    }
}

// The folder the data search starts from: the current folder holds a world of its own.
TEST_F(WindowsBuild, DataBesideTheExecutableComesBeforeTheCurrentFolder) {
    const fs::path folder = test_folder();
    write(folder / "modes.kfs", "a world cut short\n");
    write(folder / "script.txt", mission_shot);
    const RunResult run = run_command("cd " + shell_word(folder.string()) + " && " +
                                      wine(exe("kestrum")) + " --headless --script script.txt");
    ASSERT_EQ(run.status, 0) << "the current folder's broken world was not taken\n" << run.err;
    const fs::path native = folder / "native";
    fs::create_directories(native);
    write(native / "script.txt", mission_shot);
    const RunResult reference =
        run_command("cd " + shell_word(native.string()) + " && " +
                    shell_word(build_path("kestrum")) + " --headless --script script.txt");
    ASSERT_EQ(reference.status, 0) << reference.err;
    EXPECT_EQ(read_text_file(folder / "mission.png"), read_text_file(native / "mission.png"));
}

TEST_F(WindowsBuild, TheSearchPathIsPartedBySemicolons) {
    const fs::path folder = test_folder();
    // The program alone, without data beside it.
    fs::copy_file(exe("kestrum"), folder / "kestrum.exe");
    copy_world(folder / "shared/korvane");
    write(folder / "play/script.txt", mission_shot);
    const std::string dirs =
        "Z:" + (folder / "nowhere").string() + ";Z:" + (folder / "shared").string();
    const RunResult run = run_command(
        "cd " + shell_word((folder / "play").string()) + " && XDG_DATA_DIRS=" + shell_word(dirs) +
        " " + wine(folder / "kestrum.exe") + " --headless --script script.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(folder / "play/mission.png"));
}

// A full disk, a small tmpfs filled up in a namespace of its own: the shot and the sound log end
// the run naming the file and the reason, as on Linux, and leave no part of themselves there.
TEST_F(WindowsBuild, AFullDiskEndsTheRunAsOnLinux) {
    if (run_command("unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs /mnt'").status != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs in a user namespace";
    }
    // Wine's server opens the files for its programs, so the server must be one started in the
    // namespace, and gone with it: the spare prefix's, which no twin run uses meanwhile.
    const std::string spare = variable("KORVANE_WINE_SPARE_PREFIX");
    if (spare.empty()) GTEST_SKIP() << "KORVANE_WINE_SPARE_PREFIX names no wine prefix";
    struct FullCase {
        const char* program;
        std::string script, args;
    };
    const std::string disk = (test_folder() / "disk").string();
    const FullCase cases[] = {
        {"kestrum", "tap space\npolls 2\nshot menu.png\n", " --shots " + shell_word(disk)},
        {"logo", "tap space\nframes 10\ntap x\nframes 1000\n",
         " --sound-log " + shell_word(disk + "/tones.txt")},
    };
    for (const FullCase& c : cases) {
        write(test_folder() / "script.txt", c.script);
        RunResult runs[2];
        for (int windows = 0; windows < 2; ++windows) {
            fs::create_directories(disk);
            const std::string program =
                windows ? "WINEPREFIX=" + shell_word(spare) + " " + wine(exe(c.program))
                        : shell_word(build_path(c.program));
            const std::string server_gone =
                windows ? "; WINEPREFIX=" + shell_word(spare) + " wineserver -k" : "";
            runs[windows] = run_command(
                "unshare -rm sh -c " +
                shell_word("mount -t tmpfs -o size=64k tmpfs " + shell_word(disk) +
                           " && (dd if=/dev/zero of=" + shell_word(disk + "/filler") +
                           " bs=4k 2>/dev/null; true) && " + program + " --headless --script " +
                           shell_word((test_folder() / "script.txt").string()) + c.args +
                           "; status=$?" + server_gone + "; ls -A " + shell_word(disk) +
                           " >&2; exit $status"));
        }
        // Windows joins the shots' folder and the shot's name with a backslash.
        if (const auto at = runs[1].err.find("disk\\menu.png"); at != std::string::npos) {
            runs[1].err[at + 4] = '/';
        }
        EXPECT_EQ(runs[0].status, 1) << c.program << "\n" << runs[0].err;
        EXPECT_EQ(runs[1].status, runs[0].status) << c.program << "\n" << runs[1].err;
        EXPECT_EQ(runs[1].err, runs[0].err) << c.program;
        EXPECT_TRUE(runs[1].err.ends_with("space left on device\nfiller\n")) << runs[1].err;
    }
}

// A recording made by either build replays on both to the very shots it was made with.
TEST_F(WindowsBuild, RecordingsReplayAlikeOnBothBuilds) {
    const std::string native = shell_word(build_path("kestrum"));
    const std::string windows = wine(exe("kestrum"));
    for (const std::string& maker : {native, windows}) {
        const fs::path made = test_folder() / "made";
        fs::remove_all(made);
        write(made / "keys.txt", "tap space\npolls 2\ntap a\nframes 20\nshot m.png\n");
        const RunResult record = run_command("cd " + shell_word(made.string()) + " && " + maker +
                                             " --headless --script keys.txt --record rec.txt");
        ASSERT_EQ(record.status, 0) << record.err;
        for (const std::string& player : {native, windows}) {
            const fs::path replay = test_folder() / "replay";
            fs::remove_all(replay);
            fs::create_directories(replay);
            const RunResult run = run_command("cd " + shell_word(replay.string()) + " && " +
                                              player + " --headless --script ../made/rec.txt");
            EXPECT_EQ(run.status, 0) << maker << " made, " << player << " replayed\n" << run.err;
            EXPECT_EQ(read_text_file(replay / "m.png"), read_text_file(made / "m.png"))
                << maker << " made, " << player << " replayed";
        }
    }
}

// The window under wine, on an X server of the test's own.
class WindowsWindow : public WindowsBuild {
  protected:
    void SetUp() override {
        WindowsBuild::SetUp();
        if (IsSkipped()) return;
        for (const char* tool : {"Xvfb", "xdotool", "import"}) {
            if (!have_tool(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        // Wine draws all windows of a prefix through one desktop process, tied to the display it
        // started on: the window tests take turns in a prefix that no twin run uses.
        prefix_ = variable("KORVANE_WINE_SPARE_PREFIX");
        if (prefix_.empty()) GTEST_SKIP() << "KORVANE_WINE_SPARE_PREFIX names no wine prefix";
        x_.emplace("1280x1024x24");
        if (!x_->up()) GTEST_SKIP() << "no X server could be started";
    }
    std::unique_ptr<Process> start(std::vector<std::string> args) {
        args.insert(args.begin(), exe("kestrum").string());
        args.insert(args.begin(), "wine");
        return std::make_unique<Process>(
            args,
            std::map<std::string, std::string>{{"DISPLAY", x_->display()},
                                               {"WINEPREFIX", prefix_},
                                               {"WINEDEBUG", "-all"},
                                               {"SDL_AUDIODRIVER", "dummy"}},
            test_folder());
    }
    PngImage capture(const std::string& id, const std::string& name) {
        const fs::path path = test_folder() / name;
        x_->x("import -window " + id + " png:" + shell_word(path.string()));
        return load_png(path);
    }
    // Waits for the window to show the picture of the headless shot `shot`, its first `rows`
    // rows pixel for pixel.
    bool shows(const std::string& id, const PngImage& shot, int rows = 350) {
        const auto end = shot.rgb.begin() + static_cast<std::ptrdiff_t>(rows) * 640;
        for (int attempt = 0; attempt < 50; ++attempt) {
            const PngImage seen = capture(id, "window.png");
            if (seen.width == 640 && seen.height == 350 &&
                std::equal(shot.rgb.begin(), end, seen.rgb.begin())) {
                return true;
            }
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    PngImage headless(const std::string& script) {
        const RunResult run = run_headless("kestrum", script + "shot headless.png\n");
        EXPECT_EQ(run.status, 0) << run.err;
        return load_png(test_folder() / "headless.png");
    }

    std::optional<XServer> x_;
    std::string prefix_;
};

TEST_F(WindowsWindow, DrawsTheTitleAndMenuTakesKeysAndCtrlBreakEndsIt) {
    // With square pixels at scale 1 the window shows the page itself.
    const PngImage title = headless("polls 3\n");
    const PngImage menu = headless("tap space\npolls 3\n");
    auto game = start({"--scale", "1", "--square-pixels"});
    const std::string id = x_->window("Korvane");
    ASSERT_FALSE(id.empty()) << game->err();
    // The title's sea, below row 196, goes on drawing itself stroke by stroke.
    EXPECT_TRUE(shows(id, title, 196)) << "the title";
    ASSERT_EQ(x_->x("xdotool key --window " + id + " space").status, 0);
    EXPECT_TRUE(shows(id, menu)) << "the menu after a key";
    x_->x("xdotool key --window " + id + " ctrl+Pause 2>/dev/null");
    EXPECT_EQ(game->wait_for(10s), 0) << game->err();
}

TEST_F(WindowsWindow, ClosingTheWindowEndsItWithStatusZero) {
    const std::string close_window = build_path("close_window");
    if (!fs::exists(close_window)) GTEST_SKIP() << "close_window was not built (no X11)";
    auto game = start({"--scale", "1"});
    const std::string id = x_->window("Korvane");
    ASSERT_FALSE(id.empty()) << game->err();
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(game->running());
    EXPECT_EQ(x_->x(shell_word(close_window) + " " + id).status, 0);
    EXPECT_EQ(game->wait_for(10s), 0) << game->err();
}

TEST_F(WindowsWindow, AltSSavesTheRawPageIntoThePicturesFolder) {
    const PngImage menu = headless("tap space\npolls 3\n");
    auto game = start({"--scale", "1", "--square-pixels", "--raw-screenshots"});
    const std::string id = x_->window("Korvane");
    ASSERT_FALSE(id.empty()) << game->err();
    ASSERT_EQ(x_->x("xdotool key --window " + id + " space").status, 0);
    ASSERT_TRUE(shows(id, menu));
    ASSERT_EQ(x_->x("xdotool key --window " + id + " alt+s").status, 0);
    const std::string said = "kestrum: screenshot saved as ";
    std::string err;
    for (int i = 0; i < 100 && err.find(".png\n") == std::string::npos; ++i) {
        std::this_thread::sleep_for(50ms);
        err = game->err();
    }
    x_->x("xdotool key --window " + id + " ctrl+Pause 2>/dev/null");
    EXPECT_EQ(game->wait_for(10s), 0) << err;
    const std::size_t at = err.find(said);
    ASSERT_NE(at, std::string::npos) << err;
    const std::string name = err.substr(at + said.size(), err.find('\n', at) - at - said.size());
    EXPECT_NE(name.find("Pictures\\kestrum-"), std::string::npos) << name;
    const RunResult unix_name = run_command("WINEPREFIX=" + shell_word(prefix_) +
                                            " WINEDEBUG=-all winepath -u " + shell_word(name));
    const std::string path = unix_name.out.substr(0, unix_name.out.find('\n'));
    const PngImage saved = load_png(path);
    EXPECT_EQ(saved.rgb, menu.rgb) << path;
    fs::remove(path);
    fs::remove(fs::path(path).replace_extension(".txt"));
}

// The settings file as the window writes it when the player has changed something, by the native
// program and by the Windows one under wine, each in a folder of its own set up alike. The usual
// place is set through APPDATA on Windows (wine sets its own, so cmd sets the test's for the
// program) and XDG_CONFIG_HOME on Linux.
TEST_F(WindowsWindow, TheSettingsFileIsWrittenAsOnLinux) {
    // Made by the program itself; a name outside the code page of wine's C library.
    const std::string config = "conf-\xce\xba\xc3\xa9";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
        std::vector<std::string> args;  // FOLDER stands for the case's folder
        // Wine shows a Linux link to a file as the file itself, so what only Windows' own links
        // show is left out: the link stays on Linux and is replaced under wine, and the file it
        // leads to is kept as it was by both.
        bool wine_sees_it = true;
        std::string written;  // the file the native run writes, and the volume line it holds
    };
    const Case cases[] = {
        {"the usual place, its folders made",
         [](const fs::path&) {},
         {},
         true,
         config + "/korvane/settings:volume = 90\n"},
        {"a file of one's own, every line kept with its line end",
         [](const fs::path& at) {
             write(at / "mine.txt", "# mine\r\nvolume = 100\r\nnot a setting\r\n");
         },
         {"--settings", "FOLDER/mine.txt"},
         true,
         "mine.txt:# mine\r\nvolume = 90\r\nnot a setting\r\n"},
        {"a link to a file elsewhere",
         [](const fs::path& at) {
             write(at / "elsewhere/victim", "volume = 100\n");
             fs::create_symlink("elsewhere/victim", at / "settings");
         },
         {"--settings", "FOLDER/settings"},
         false,
         ""},
    };
    const auto lowered = [](const std::map<std::string, std::string>& entries) {
        std::map<std::string, std::string> names;
        for (const auto& [name, contents] : entries) {
            std::string low = name;
            for (char& c : low) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            names[low] = contents;
        }
        return names;
    };
    // The native program has an X server of its own, where wine's desktop process never is; the
    // two start at once.
    XServer native_x("1280x1024x24");
    ASSERT_TRUE(native_x.up());
    for (const Case& c : cases) {
        std::map<std::string, std::string> after[2];
        std::string err[2];
        std::unique_ptr<Process> games[2];
        std::string seen[2];
        for (int windows = 0; windows < 2; ++windows) {
            const fs::path root = test_folder() / (windows ? "windows" : "native");
            const fs::path cwd = test_folder() / (windows ? "windows-run" : "native-run");
            for (const fs::path& folder : {root, cwd}) {
                fs::remove_all(folder);
                fs::create_directories(folder);
            }
            c.plant(root);
            seen[windows] = (windows ? "Z:" : "") + root.string();
            std::vector<std::string> argv;
            std::map<std::string, std::string> env = {
                {"DISPLAY", windows ? x_->display() : native_x.display()},
                {"SDL_AUDIODRIVER", "dummy"}};
            if (windows) {
                env["WINEPREFIX"] = prefix_;
                env["WINEDEBUG"] = "-all";
                const std::string appdata = replaced(seen[1] + "/" + config, "/", "\\");
                argv = {"wine", "cmd", "/c", "set", "APPDATA=" + appdata + "&&",
                        "Z:" + replaced(exe("kestrum").string(), "/", "\\")};
            } else {
                env["XDG_CONFIG_HOME"] = (root / config).string();
                env["HOME"] = cwd.string();
                argv = {build_path("kestrum")};
            }
            argv.insert(argv.end(), {"--scale", "1"});
            for (const std::string& a : c.args) {
                argv.push_back(replaced(a, "FOLDER", seen[windows]));
            }
            games[windows] = std::make_unique<Process>(argv, env, cwd);
        }
        for (int windows = 0; windows < 2; ++windows) {
            const XServer& x = windows ? *x_ : native_x;
            Process& game = *games[windows];
            const fs::path root = test_folder() / (windows ? "windows" : "native");
            const char* who = windows ? "under wine" : "native";
            const std::string id = x.window("Korvane");
            ASSERT_FALSE(id.empty()) << c.what << ", " << who << "\n" << game.err();
            ASSERT_EQ(x.x("xdotool key --window " + id + " alt+minus").status, 0);
            std::string title;
            for (int i = 0; i < 50 && title != "Korvane (volume 90%)\n"; ++i) {
                std::this_thread::sleep_for(50ms);
                title = x.x("xdotool getwindowname " + id).out;
            }
            EXPECT_EQ(title, "Korvane (volume 90%)\n") << c.what << ", " << who;
            x.x("xdotool key --window " + id + " ctrl+Pause 2>/dev/null");
            EXPECT_EQ(game.wait_for(10s), 0) << c.what << ", " << who << "\n" << game.err();
            err[windows] = replaced(replaced(game.err(), "\\", "/"), seen[windows], "FOLDER");
            after[windows] = lowered(summary(root));
            if (fs::exists(root / "elsewhere/victim")) {
                EXPECT_EQ(read_text_file(root / "elsewhere/victim"), "volume = 100\n") << c.what;
            }
            if (!windows && !c.written.empty()) {
                const std::size_t colon = c.written.find(':');
                EXPECT_TRUE(read_text_file(root / c.written.substr(0, colon))
                                .ends_with(c.written.substr(colon + 1)))
                    << c.what;
            }
        }
        if (c.wine_sees_it) {
            EXPECT_EQ(err[1], err[0]) << c.what;
            EXPECT_EQ(after[1], after[0]) << c.what << ": the folders differ after the runs";
        }
    }
}

}  // namespace
}  // namespace korvane::testing

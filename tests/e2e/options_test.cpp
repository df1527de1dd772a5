// The built programs' command line, script faults, the stalled wait, the headless clock and
// sound log, and where kestrum finds its data, seen from outside.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/programs.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

const char* const programs[] = {"kestrum", "logo"};

// logo reads no files, so it has no --data.
std::string usage_tail(const std::string& program) {
    return std::string(" [--headless] [--script FILE] [--sound-log FILE]") +
           (program == "kestrum" ? " [--data DIR]" : "") +
           " [--record FILE] [--shots DIR] [--scale N] [--size WxH] [--fullscreen] [--square-pixels]"
           " [--fps N] [--scaling MODE] [--volume N] [--mute] [--raw-screenshots] [--keys MAP]"
           " [--buttons MAP] [--settings FILE] [--no-settings] [-h|--help] [-V|--version]\n";
}

TEST(Options, VersionNamesTheProgramAndTheProjectVersion) {
    for (const std::string program : programs) {
        for (const char* option : {" --version", " -V", " --version --"}) {
            const RunResult run = run_command(build_path(program) + option);
            EXPECT_EQ(run.status, 0) << program << option;
            EXPECT_EQ(run.out, program + " " + project_version() + "\n");
            EXPECT_EQ(run.err, "");
        }
    }
}

TEST(Options, HelpShowsTheSummaryUsageAndEveryOption) {
    for (const std::string program : programs) {
        for (const char* option : {" --help", " -h"}) {
            const RunResult run = run_command(build_path(program) + option);
            EXPECT_EQ(run.status, 0) << program << option;
            EXPECT_TRUE(run.out.starts_with(program + ": ")) << run.out;
            EXPECT_NE(run.out.find("usage: " + program + usage_tail(program)), std::string::npos)
                << run.out;
            for (const char* shown :
                 {"--headless", "--script FILE", "--sound-log FILE", "--record FILE", "--shots DIR",
                  "--scale N",
                  "--fullscreen", "--square-pixels", "--fps N", "--scaling MODE", "--volume N",
                  "--mute", "--raw-screenshots", "--size WxH", "--settings FILE", "--no-settings",
                  "--keys MAP", "--buttons MAP", "-h, --help", "-V, --version"}) {
                EXPECT_NE(run.out.find("\n  " + std::string(shown) + " "), std::string::npos)
                    << shown;
            }
            EXPECT_EQ(run.out.find("--data") != std::string::npos, program == "kestrum");
            // The controller's default buttons, with their keys in the mission and the menu.
            for (const char* row :
                 {"\n  a               space     a\n", "\n  b               esc       e\n",
                  "\n  start           p         r\n"}) {
                EXPECT_NE(run.out.find(row), std::string::npos) << row;
            }
            EXPECT_EQ(run.err, "");
        }
    }
}

// One refused command line. The arguments go to the shell unquoted, so "-- --help" arrives as two
// words; the message is only the part between the program's name and the usage line.
struct BadCommandLine {
    const char* arguments;
    const char* message;
};

const BadCommandLine bad_command_lines[] = {
    {"--bogus", "unknown option '--bogus'"},
    {"-x", "unknown option '-x'"},
    {"-hV", "unknown option '-hV'"},
    {"--hel", "unknown option '--hel'"},
    {"--full", "unknown option '--full'"},
    {"---help", "unknown option '---help'"},
    {"extra", "unexpected argument 'extra'"},
    {"-", "unexpected argument '-'"},
    {"-- --help", "unexpected argument '--help'"},
    {"--headless -- extra", "unexpected argument 'extra'"},
    {"--headless=yes", "--headless takes no value"},
    {"-h=1", "-h takes no value"},
    {"--scale", "--scale needs a value N"},
    {"--scale 0", "bad value '0' for --scale (1 to 16)"},
    {"--scale 17", "bad value '17' for --scale (1 to 16)"},
    {"--scale=two", "bad value 'two' for --scale (1 to 16)"},
    {"--fps -1", "bad value '-1' for --fps (0 to 1000)"},
    {"--fps 1001", "bad value '1001' for --fps (0 to 1000)"},
    {"--fps 30.5", "bad value '30.5' for --fps (0 to 1000)"},
    {"--scaling smooth", "bad value 'smooth' for --scaling (sharp, nearest, integer)"},
    {"--scaling=", "bad value '' for --scaling (sharp, nearest, integer)"},
    {"--volume 101", "bad value '101' for --volume (0 to 100)"},
    {"--volume -1", "bad value '-1' for --volume (0 to 100)"},
    {"--mute=yes", "--mute takes no value"},
    {"--size 319x480", "bad value '319x480' for --size (WIDTHxHEIGHT, 320x175 to 10240x7680)"},
    {"--size=640x174", "bad value '640x174' for --size (WIDTHxHEIGHT, 320x175 to 10240x7680)"},
    {"--size 10241x480", "bad value '10241x480' for --size (WIDTHxHEIGHT, 320x175 to 10240x7680)"},
    {"--size 640X480", "bad value '640X480' for --size (WIDTHxHEIGHT, 320x175 to 10240x7680)"},
    {"--size 640x", "bad value '640x' for --size (WIDTHxHEIGHT, 320x175 to 10240x7680)"},
    {"--size", "--size needs a value WxH"},
    {"--settings=", "--settings needs a non-empty value"},
    {"--no-settings=yes", "--no-settings takes no value"},
    {"--script", "--script needs a value FILE"},
    {"--script=", "--script needs a non-empty value"},
    {"--headless --script /no/such/script.txt", "/no/such/script.txt: No such file or directory"},
    {"--headless --script /", "/: a folder, not a script"},
    {"--headless --script /dev/zero", "/dev/zero: not a regular file"},
    {"--headless --sound-log /no/such/folder/sound.log",
     "cannot open the sound log /no/such/folder/sound.log: No such file or directory"},
};

TEST(Options, BadCommandLinesGiveAMessageAndTheUsageLineWithStatusTwo) {
    for (const std::string program : programs) {
        for (const BadCommandLine& bad : bad_command_lines) {
            const RunResult run = run_command(build_path(program) + " " + bad.arguments);
            EXPECT_EQ(run.status, 2) << program << " " << bad.arguments;
            // The whole error output is compared. For logo with a bare --scale it must be "logo:
            // --scale needs a value N", a line break and then the complete usage line, with
            // nothing before or after.
            EXPECT_EQ(run.err,
                      program + ": " + bad.message + "\nusage: " + program + usage_tail(program))
                << bad.arguments;
            EXPECT_EQ(run.out, "");
        }
    }
}

// Mixes both ways of giving a value in one command line and ends it with a bare --. The zeros for
// --fps and --volume are the lowest values their ranges allow, and quit as the whole script ends
// the run.
TEST(Options, ValuesMayFollowOrBeJoinedWithEquals) {
    const RunResult run =
        run_headless("kestrum", "quit\n",
                     {"--fps=0", "--scale", "2", "--scaling=integer", "--volume", "0", "--mute",
                      "--raw-screenshots", "--"});
    EXPECT_EQ(run.status, 0) << run.err;
}

struct UnreadableChoice {
    const char* option;
    const char* value;
    const char* message;
};

const UnreadableChoice unreadable_choices[] = {
    {"--keys", "z", "--keys: 'z' is not NAME=KEY; using the usual keys"},
    {"--keys", "z=cc",
     "--keys: 'cc' is no key (keys are named as in key scripts); using the usual "
     "keys"},
    {"--buttons", "q=space", "--buttons: 'q' is no controller button; using the default buttons"},
};

// A choice of keys that cannot be read is said in one line and the game plays on with the usual
// keys, while a good choice is taken without a word.
TEST(Options, AChoiceOfKeysThatCannotBeReadIsSaidAndTheGameStartsAnyway) {
    for (const UnreadableChoice& c : unreadable_choices) {
        const RunResult run = run_headless("kestrum", "quit\n", {c.option, c.value});
        EXPECT_EQ(run.status, 0) << c.value;
        EXPECT_EQ(run.err, std::string("kestrum: ") + c.message + "\n") << c.value;
    }
    const RunResult good =
        run_headless("kestrum", "quit\n", {"--keys=z=c,c=z", "--buttons", "a=v/a"});
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.err, "");
}

// Only the game reads data files: the intro refuses the option, the game checks the folder.
TEST(Options, DataOptionsThatCannotServeStopTheProgramBeforeAnyWindow) {
    const RunResult logo = run_command(build_path("logo") + " --data /tmp");
    EXPECT_EQ(logo.status, 2);
    EXPECT_EQ(logo.err, "logo: --data does nothing for logo, which reads no files\nusage: logo" +
                            usage_tail("logo"));

    const fs::path file = test_folder() / "plain-file";
    std::ofstream(file) << "x\n";
    const fs::path locked = test_folder() / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::none);
    struct Case {
        std::string arguments, folder, reason;
    };
    std::vector<Case> cases = {
        {"--data /no/such/dir", "/no/such/dir", "No such file or directory"},
        {"--data=" + shell_word(file), file.string(), "Not a directory"},
        {"--data=", "", ""},
    };
    // The superuser reads any folder, so a locked one is no fault for it.
    if (geteuid() != 0)
        cases.push_back({"--data " + shell_word(locked), locked.string(), "Permission denied"});
    for (const Case& c : cases) {
        // Without a display a window could not open: the refusal has to come first.
        const RunResult run = run_command("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                          build_path("kestrum") + " " + c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        if (c.folder.empty()) {
            EXPECT_TRUE(run.err.starts_with("kestrum: --data needs a non-empty value\n"))
                << run.err;
        } else {
            EXPECT_EQ(run.err, "kestrum: " + c.folder + ": " + c.reason + "\n") << c.arguments;
        }
        EXPECT_EQ(run.out, "");
    }
    fs::permissions(locked, fs::perms::owner_all);
}

// The fault is in the third line, after a poll wait and a screenshot that are both valid. That
// early.png is missing shows that the whole script is read and checked before its first line is
// carried out.
TEST(Script, ABadLineStopsTheProgramBeforeItStarts) {
    const RunResult run = run_headless("kestrum", "polls 2\nshot early.png\ntap\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "script:3: tap needs a key\n");
    EXPECT_FALSE(fs::exists(test_folder() / "early.png")) << "nothing of the script ran";
}

TEST(Script, AWaitThatIsNeverMetEndsWithStatusThree) {
    // The title screen polls without ever showing a frame.
    const RunResult run = run_headless("kestrum", "# on the title\nframes 1\n");
    // Status 3 sets a stalled script apart from a refused one, which gives 2, and from a failure
    // during the run, which gives 1.
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "script:2: still waiting for frames 1 after 10000000 polls\n");
}

// The shot after quit is valid and would leave a file if the program went on reading, so the
// missing file proves that nothing after quit is carried out.
TEST(Script, QuitEndsAtOnceWithStatusZero) {
    const RunResult run = run_headless("kestrum", "tap space\npolls 2\nquit\nshot after.png\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(test_folder() / "after.png"));
}

TEST(Script, AShotThatCannotBeWrittenFailsNamingTheLine) {
    const RunResult run =
        run_headless("kestrum", "polls 1\nshot a.png\n", {"--shots", "no/such/folder"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with("script:2: cannot create no/such/folder/a.png: No such file or directory"))
        << run.err;
}

TEST(Script, AScriptLargerThanSixteenMebibytesIsRefused) {
    const fs::path script = test_folder() / "huge.txt";
    {
        std::ofstream out(script, std::ios::binary);
        const std::string line = "polls 1\n";
        for (std::size_t size = 0; size <= 16 * 1024 * 1024; size += line.size()) out << line;
    }
    const RunResult run =
        run_command(build_path("kestrum") + " --headless --script " + shell_word(script));
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.starts_with("kestrum: " + script.string() +
                                    ": larger than 16 MiB; not a script\n"))
        << run.err;
    fs::resize_file(script, 16 * 1024 * 1024);
    EXPECT_EQ(
        run_command(build_path("kestrum") + " --headless --script " + shell_word(script)).status, 0)
        << "a script of 16 MiB is taken";
}

RunResult run_fixture(const std::string& body, const std::string& script,
                      const std::vector<std::string>& args = {}) {
    const fs::path script_path = test_folder() / "script.txt";
    std::ofstream(script_path) << script;
    std::string command = "cd " + shell_word(test_folder()) + " && KORVANE_FIXTURE=" + body + " " +
                          build_path("program_fixture") + " --headless --script " +
                          shell_word(script_path);
    for (const std::string& a : args) command += " '" + a + "'";
    return run_command(command);
}

TEST(Headless, TheClockMovesOnlyBySleepsFramesAndTones) {
    const RunResult run = run_fixture("clock", "");
    EXPECT_EQ(run.status, 0) << run.err;
    // The last number on each clock line is the seconds since midnight: 12 hours are 43200. Every
    // step adds an exact amount, 5 for the sleep and 1 each for 60 frames and for 18.2 ticks, so
    // real time spent running must not leak in.
    EXPECT_EQ(run.out,
              "01-01-2000 12:00:00 43200\n"  // the start of every headless run
              "01-01-2000 12:00:05 43205\n"  // sleep_seconds(5)
              "01-01-2000 12:00:06 43206\n"  // 60 frames shown
              "01-01-2000 12:00:07 43207\n"  // a tone of 18.2 ticks
              "252\n");                      // the model byte of the firmware
}

TEST(Headless, TheScriptSetsClockDateAndRomBeforeTheProgramStarts) {
    const RunResult run = run_fixture("clock", "clock 23:59:58\ndate 12-31-1999\nrom FFFE FB\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // Starts at 23 * 3600 + 59 * 60 + 58 = 86398 seconds. The sleep of 5 passes midnight, so the
    // count starts again at 3 and the date moves on to the next year. The last line is the byte
    // the script put at FFFE, FB or 251, in place of the usual 252.
    EXPECT_EQ(run.out,
              "12-31-1999 23:59:58 86398\n"
              "01-01-2000 00:00:03 3\n"
              "01-01-2000 00:00:04 4\n"
              "01-01-2000 00:00:05 5\n"
              "251\n");
}

TEST(Headless, TheSoundLogAppendsEveryToneAsTheGameGaveIt) {
    const fs::path log = test_folder() / "sound.log";
    // A line that is there before the run. It must still come first afterwards, which tells
    // appending from starting the log afresh.
    std::ofstream(log) << "100 1\n";
    const RunResult run = run_fixture("tones", "", {"--sound-log", log.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_text_file(log), "100 1\n800 2\n30000 2\n1200 1.5\n");
    // The three tones last 2 + 2 + 1.5 = 5.5 ticks. At 18.2 ticks a second that is about 0.3
    // seconds past noon, or 43200.3. The line already in the log adds nothing.
    EXPECT_EQ(run.out, "01-01-2000 12:00:00 43200.3\n") << "5.5 ticks of tones";
}

TEST(Headless, KeysReachTheProgramWithTheirScanCodes) {
    const RunResult run =
        run_fixture("keys",
                    "tap a\npolls 1\ntap shift+p\npolls 1\ntap alt+f10\npolls 1\ntap shift+tab\n"
                    "polls 1\ntap kp4\npolls 1\ntap esc\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // Keys that give a character show its code: 97 for a, 80 for the capital P, 27 for Escape. The
    // others show 0 and an extended code, which need not equal the scan code: Alt+F10 gives 113
    // with scan 68, while Shift+Tab gives 15 for both.
    EXPECT_EQ(run.out,
              "97 scan 30\n80 scan 25\n0+113 scan 68\n0+15 scan 15\n0+75 scan 75\n27 scan 1\n");
}

TEST(Headless, AHeldKeyIsDownUntilItsRelease) {
    const RunResult run =
        run_fixture("scan", "polls 2\npress up\npolls 3\nrelease up\npolls 2\ntap q\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // A release is the scan code with its high bit set, 72 + 128 = 200. Each value appears once
    // although the script lets several polls pass in each state.
    EXPECT_EQ(run.out, "scan 0\nscan 72\nscan 200\n");
}

TEST(Headless, AFailureEndsWithStatusOneAndTheMessage) {
    const RunResult run = run_fixture("fail", "");
    EXPECT_EQ(run.status, 1);
    // The message carries the program's name in front and no script line, since the failure comes
    // from the program's own body and not from a step of the script.
    EXPECT_EQ(run.err, "program_fixture: fixture.dat: File not found\n");
}

// ---- The data directory of the built program --------------------------------------------

class ProgramData : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = test_folder() / "places";
        fs::remove_all(root_);
        for (const char* place : {"cwd", "xdg/korvane", "given"}) {
            fs::create_directories(root_ / place);
        }
    }
    std::string found(const std::string& environment, const std::string& args = "") {
        const RunResult run = run_command("cd " + shell_word(root_ / "cwd") + " && env " +
                                          environment + " KORVANE_FIXTURE=data " +
                                          build_path("program_fixture") + " --headless " + args);
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    }
    fs::path root_;
};

TEST_F(ProgramData, TheEnvironmentAndDataOptionChooseTheFolder) {
    const std::string xdg = "XDG_DATA_HOME=" + shell_word(root_ / "xdg") +
                            " XDG_DATA_DIRS=" + shell_word(root_ / "none");
    EXPECT_EQ(found(xdg), ".\n") << "nothing anywhere: the current directory";
    std::ofstream(root_ / "xdg/korvane/fixture.dat") << "x\n";
    EXPECT_EQ(found(xdg), (root_ / "xdg/korvane").string() + "\n");
    std::ofstream(root_ / "cwd/fixture.dat") << "x\n";
    EXPECT_EQ(found(xdg), ".\n") << "the current directory comes first";
    EXPECT_EQ(found(xdg, "--data " + shell_word(root_ / "given")),
              (root_ / "given").string() + "\n")
        << "--data wins even over a folder that holds the files";
}

TEST(ProgramDataKestrum, TheBuildTreeDataIsFoundFromAFolderWithoutIt) {
    // Accept in the menu reads the data files; the test's folder holds none of them.
    const RunResult run = run_headless("kestrum", "tap space\npolls 2\ntap a\nframes 2\nquit\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

TEST(Install, PutsProgramsDataDesktopEntryAndIconsUnderThePrefix) {
    const fs::path stage = test_folder() / "stage";
    fs::remove_all(stage);
    const RunResult install = run_command("DESTDIR=" + shell_word(stage) + " cmake --install " +
                                          shell_word(fs::path(KORVANE_BUILD_DIR)));
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    fs::path prefix;
    for (const auto& entry : fs::recursive_directory_iterator(stage)) {
        if (entry.path().filename() == "kestrum") prefix = entry.path().parent_path().parent_path();
    }
    ASSERT_FALSE(prefix.empty()) << "no kestrum under " << stage;
    // The build's own layout: bin and share, or Debian's games and share/games.
    const fs::path bin = KORVANE_TEST_BINDIR;
    const fs::path data = fs::path(KORVANE_TEST_DATADIR) / "korvane";
    const fs::path installed[] = {
         bin / "kestrum", bin / "korvane-logo", data / "modes.kfs", data / "options.kfs",
         data / "escenari.kfs", data / "vehic.kfs",
         "share/applications/org.korvane.Korvane.desktop",
         "share/metainfo/org.korvane.Korvane.metainfo.xml",
         "share/icons/hicolor/16x16/apps/org.korvane.Korvane.png",
         "share/icons/hicolor/48x48/apps/org.korvane.Korvane.png",
         "share/icons/hicolor/256x256/apps/org.korvane.Korvane.png", "share/man/man6/kestrum.6",
         "share/man/man6/korvane-logo.6", "share/doc/korvane/LICENSE",
         "share/doc/korvane/FONT-LICENSE.txt"};
    for (const fs::path& file : installed) {
        EXPECT_TRUE(fs::exists(prefix / file)) << file;
    }
    const std::string entry =
        read_text_file(prefix / "share/applications/org.korvane.Korvane.desktop");
    for (const char* line :
         {"\nExec=kestrum\n", "\nIcon=org.korvane.Korvane\n",
          "\nStartupWMClass=org.korvane.Korvane\n"}) {
        EXPECT_NE(entry.find(line), std::string::npos) << line << entry;
    }
    const std::string metainfo =
        read_text_file(prefix / "share/metainfo/org.korvane.Korvane.metainfo.xml");
    for (const char* part :
         {"<id>org.korvane.Korvane</id>", "<project_license>MIT AND OFL-1.1</project_license>",
          "<launchable type=\"desktop-id\">org.korvane.Korvane.desktop</launchable>",
          "<release version=\"1.0.0\" date=\"2026-12-22\">", "/docs/shots/title.png</image>"}) {
        EXPECT_NE(metainfo.find(part), std::string::npos) << part;
    }
    // What desktops and software centres check them with (desktop-file-utils, appstream).
    const RunResult desktop_valid =
        run_command("desktop-file-validate " +
                    shell_word(prefix / "share/applications/org.korvane.Korvane.desktop"));
    EXPECT_EQ(desktop_valid.status, 0) << desktop_valid.out << desktop_valid.err;
    EXPECT_EQ(desktop_valid.out, "");
    const RunResult metainfo_valid =
        run_command("appstreamcli validate --no-net " +
                    shell_word(prefix / "share/metainfo/org.korvane.Korvane.metainfo.xml"));
    EXPECT_EQ(metainfo_valid.status, 0) << metainfo_valid.out << metainfo_valid.err;

    EXPECT_FALSE(fs::exists(prefix / bin / "logo")) << "the intro keeps a name of its own";

    // Staged away from its prefix, the installed game finds its data through XDG_DATA_DIRS.
    const fs::path empty = test_folder() / "empty";
    fs::create_directories(empty);
    const fs::path script = test_folder() / "accept.txt";
    std::ofstream(script) << "tap space\npolls 2\ntap a\nframes 2\nquit\n";
    const RunResult run = run_command(
        "cd " + shell_word(empty) + " && XDG_DATA_HOME=" + shell_word(empty) +
        " XDG_DATA_DIRS=" + shell_word(prefix / KORVANE_TEST_DATADIR) + " " +
        shell_word(prefix / bin / "kestrum") + " --headless --script " + shell_word(script));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

// A cross build installs the icons kept in data/icons: they are the ones the game draws.
TEST(Install, TheKeptIconsAreTheDrawnOnes) {
    for (const char* size : {"16x16", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"}) {
        const fs::path name = fs::path(size) / "apps/org.korvane.Korvane.png";
        EXPECT_EQ(read_text_file(fs::path(KORVANE_SOURCE_DIR) / "data/icons" / name),
                  read_text_file(fs::path(KORVANE_BUILD_DIR) / "icons" / name))
            << size << ": run make_icon data/icons after changing the icon";
    }
}

}  // namespace
}  // namespace korvane::testing

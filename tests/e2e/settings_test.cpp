// The settings file seen from outside, headless: a run reads it only when asked, and no fault of
// the file keeps the game from starting as always.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/programs.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const char* const menu_shot_script = "tap space\npolls 3\nshot menu.png\nquit\n";

// Where the program looks for it: every test program has a settings folder of its own.
fs::path usual_settings() {
    return fs::path(std::getenv("XDG_CONFIG_HOME")) / "korvane" / "settings";
}

TEST(Settings, AHeadlessRunReadsNoSettingsFileUnlessAsked) {
    const fs::path usual = usual_settings();
    const std::string bad = "colour = red\n";
    write_text_file(usual, bad);
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{}, ""},
        {{"--settings", usual.string()},
         "kestrum: " + usual.string() + ": line 1: unknown setting 'colour', left out\n"},
        {{"--settings", usual.string(), "--no-settings"}, ""},
        {{"--no-settings", "--settings=" + usual.string()}, ""},
    };
    for (const Case& c : cases) {
        const RunResult run = run_headless("kestrum", "quit\n", c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(read_text_file(usual), bad) << "a headless run never writes it";
    }
    fs::remove(usual);
}

// One message a fault, naming the file and the line; the menu is the very one of a run without
// the file, and the file is left as the person wrote it.
TEST(Settings, ABadFileIsReportedAndTheGameStartsAsAlways) {
    const RunResult plain = run_headless("kestrum", menu_shot_script, {"--no-settings"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string menu = read_text_file(test_folder() / "menu.png");
    ASSERT_FALSE(menu.empty());

    const fs::path file = test_folder() / "settings";
    const std::string at = "kestrum: " + file.string() + ": ";
    struct Case {
        const char* name;
        std::string text;  // the file's; "(folder)": a folder in its place
        std::string err;
    };
    const Case cases[] = {
        {"good", "# mine\nvolume = 20\r\nmute = yes\n\nscaling = nearest", ""},
        {"unknown setting", "volume = 20\nspeed = 9\n",
         at + "line 2: unknown setting 'speed', left out\n"},
        {"out of range", "volume = 200\n",
         at + "line 1: bad value '200' for volume (0 to 100); volume keeps its default\n"},
        {"not a line of settings", "# mine\nfullscreen\n",
         at + "line 2: cannot read 'fullscreen': a setting is NAME = VALUE\n"},
        {"two faults", "mute = 1\nscale = 0\n",
         at + "line 1: bad value '1' for mute (yes, no); mute keeps its default\n" + at +
             "line 2: bad value '0' for scale (1 to 16); scale keeps its default\n"},
        {"control bytes", "size = 9\x1b]0;x\x07\n",
         at + "line 1: bad value '9\\x1b]0;x\\x07' for size (WIDTHxHEIGHT, 320x175 to "
              "10240x7680); size keeps its default\n"},
        {"NUL bytes", "mu\0te = yes\n"s, at + "line 1: unknown setting 'mu\\x00te', left out\n"},
        {"too large", std::string(64 * 1024 + 1, '#'), at + "larger than 64 KiB, so not read\n"},
        {"a folder", "(folder)", at + "not a regular file\n"},
    };
    for (const Case& c : cases) {
        fs::remove_all(file);
        if (c.text == "(folder)") {
            fs::create_directories(file);
        } else {
            write_text_file(file, c.text);
        }
        const RunResult run =
            run_headless("kestrum", menu_shot_script, {"--settings", file.string()});
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
        EXPECT_EQ(read_text_file(test_folder() / "menu.png"), menu) << c.name;
        if (c.text != "(folder)") {
            EXPECT_EQ(read_text_file(file), c.text) << c.name;
        }
    }
}

// Keys and buttons of one's own are lines of the settings file too: a good one is taken without a
// word, one that cannot be read is said in one line and the game starts with the defaults. (A
// script's keys and buttons are the game's own, so what they give is the window's to show.)
TEST(Settings, KeysAndButtonsOfOnesOwnComeFromTheFileAndABadOneIsSaid) {
    const fs::path file = test_folder() / "settings";
    struct Case {
        const char* text;
        const char* err;
    };
    const Case cases[] = {
        {"keys = q=m,m=q\nbuttons = x=v/m\n", ""},
        {"keys = q=mm\n",
         "kestrum: --keys: 'mm' is no key (keys are named as in key scripts); using the usual "
         "keys\n"},
        {"buttons = x=\n", "kestrum: --buttons: 'x=' is not NAME=KEY; using the default buttons\n"},
    };
    for (const Case& c : cases) {
        write_text_file(file, c.text);
        const RunResult run =
            run_headless("kestrum", menu_shot_script, {"--settings", file.string()});
        EXPECT_EQ(run.status, 0) << c.text;
        EXPECT_EQ(run.err, c.err) << c.text;
        EXPECT_EQ(read_text_file(file), c.text) << "the file is left as it was";
    }
}

}  // namespace
}  // namespace korvane::testing

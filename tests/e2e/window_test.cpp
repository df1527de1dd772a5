// The real window under Xvfb: its picture against the headless shot of the same steps scaled the
// same way, the screenshot key, and the ways out (Ctrl+Break, closing, also during a tone).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/present/sharp_scaler.h"
#include "support/background.h"
#include "support/png_image.h"
#include "support/programs.h"
#include "support/sharp_reference.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class Window : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "import"}) {
            if (!have_tool(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        x_.emplace("2048x1536x24");
        if (!x_->up()) GTEST_SKIP() << "no X server could be started";
    }

    // Starts a program in a window of the test's X server, silent, in the test's folder.
    std::unique_ptr<Process> start(const std::string& program, std::vector<std::string> args,
                                   std::map<std::string, std::string> env = {}) {
        env["DISPLAY"] = x_->display();
        env["HOME"] = test_folder().string();
        env.emplace("SDL_AUDIODRIVER", "dummy");
        args.insert(args.begin(), build_path(program));
        return std::make_unique<Process>(args, env, test_folder());
    }
    // The id of the window with this title, once it is there.
    std::string window(const std::string& title) { return x_->window(title); }
    void keys(const std::string& id, const std::string& names) {
        ASSERT_EQ(x_->x("xdotool key --window " + id + " " + names).status, 0);
    }
    // The last key may end the program before xdotool has sent its release, and xdotool then
    // fails on the window that is gone: the program's own end is what the test checks.
    void keys_ending_the_program(const std::string& id, const std::string& names) {
        x_->x("xdotool key --window " + id + " " + names + " 2>/dev/null");
    }
    PngImage capture(const std::string& id, const std::string& name) {
        const fs::path path = test_folder() / name;
        x_->x("import -window " + id + " png:'" + path.string() + "'");
        return load_png(path);
    }
    // Waits until the window shows `expected`, as it should within moments of the keys.
    int pixels_differing_after_waiting(const std::string& id, const PngImage& expected) {
        int differing = -1;
        for (int attempt = 0; attempt < 30; ++attempt) {
            const PngImage shown = capture(id, "window.png");
            differing = differences(shown, expected);
            if (differing == 0) return 0;
            std::this_thread::sleep_for(100ms);
        }
        return differing;
    }
    // Pixels further apart than the rounding of the scaler's 256ths can take them.
    static int differences(const PngImage& a, const PngImage& b) {
        if (a.width != b.width || a.height != b.height) return -1;
        int count = 0;
        for (std::size_t i = 0; i < a.rgb.size(); ++i) {
            count += channel_difference(a.rgb[i], b.rgb[i]) > 3;
        }
        return count;
    }

    std::optional<XServer> x_;
};

// The headless shot letterboxed as the window does it and scaled by the plain area mean.
PngImage scaled(const PngImage& shot, int width, int height, bool square_pixels,
                ScalingMode mode = ScalingMode::sharp) {
    PngImage out;
    out.width = width;
    out.height = height;
    out.rgb.assign(static_cast<std::size_t>(width) * height, 0);
    const Viewport v = picture_viewport(width, height, square_pixels, mode);
    const std::vector<std::uint32_t> picture =
        area_scaled(shot.rgb, shot.width, shot.height, v.width, v.height);
    for (int y = 0; y < v.height; ++y) {
        for (int x = 0; x < v.width; ++x) {
            if (v.x + x < 0 || v.x + x >= width || v.y + y < 0 || v.y + y >= height) continue;
            out.rgb[(v.y + y) * width + v.x + x] = picture[y * v.width + x];
        }
    }
    return out;
}

PngImage headless_menu() {
    const RunResult run = run_headless("kestrum", "tap space\npolls 3\nshot headless.png\n");
    EXPECT_EQ(run.status, 0) << run.err;
    return load_png(test_folder() / "headless.png");
}

struct WindowCase {
    const char* name;
    std::vector<std::string> args;
    int width, height;  // the window's size in pixels
    bool resize = false;
    bool square_pixels = false;
    ScalingMode mode = ScalingMode::sharp;
};

const WindowCase window_cases[] = {
    {"one times 640x480", {"--scale", "1"}, 640, 480},
    {"two times with square pixels", {"--scale", "2", "--square-pixels"}, 1280, 700, false, true},
    {"resized wide: bars left and right", {"--scale", "1"}, 900, 500, true},
    {"resized tall: bars above and below", {"--scale", "1"}, 500, 611, true},
    {"three times", {"--scale", "3"}, 1920, 1440},
    {"resized narrower than the page", {"--scale", "1"}, 900, 400, true},
    {"whole multiples only, centred",
     {"--scale", "2", "--scaling", "integer"},
     1400,
     1000,
     true,
     false,
     ScalingMode::integer},
};

TEST_F(Window, ShowsTheHeadlessPictureScaledPixelForPixel) {
    const PngImage shot = headless_menu();
    ASSERT_EQ(shot.width, 640);
    for (const WindowCase& c : window_cases) {
        auto game = start("kestrum", c.args);
        const std::string id = window("Korvane");
        ASSERT_FALSE(id.empty()) << c.name << ": no window\n" << game->err();
        if (c.resize) {
            x_->x("xdotool windowsize --sync " + id + " " + std::to_string(c.width) + " " +
                  std::to_string(c.height));
        }
        keys(id, "space");
        const PngImage expected = scaled(shot, c.width, c.height, c.square_pixels, c.mode);
        EXPECT_EQ(pixels_differing_after_waiting(id, expected), 0) << c.name;
        keys(id, "e");
        keys_ending_the_program(id, "space");
        EXPECT_EQ(game->wait_for(5s), 0) << c.name << ": Exit, farewell, any key\n" << game->err();
    }
}

// The pointer hides over the picture, where it would cover a pixel of it, and shows over the
// letterbox and off the window, each time it moves there.
TEST_F(Window, ThePointerHidesOnlyOverThePicture) {
    const std::string pointer_shown = build_path("pointer_shown");
    if (!fs::exists(pointer_shown)) GTEST_SKIP() << "pointer_shown was not built (no XFIXES)";
    auto game = start("kestrum", {"--scale", "1"});
    const std::string id = window("Korvane");
    ASSERT_FALSE(id.empty()) << game->err();
    // 900x500: the picture 667x500 in the middle, bars 116 pixels wide left and right.
    x_->x("xdotool windowsize --sync " + id + " 900 500");
    struct Place {
        const char* name;
        bool in_window;  // x and y within the window, or on the screen
        int x, y;
        const char* expected;
    };
    // Each place's answer differs from the one before, so an answer from before a move never
    // passes for one after it.
    const Place places[] = {
        {"the picture's middle", true, 450, 250, "hidden"},
        {"the left bar", true, 40, 250, "shown"},
        {"the picture's left edge", true, 120, 10, "hidden"},
        {"the right bar", true, 860, 490, "shown"},
        {"the picture again", true, 700, 400, "hidden"},
        {"off the window", false, 1500, 1200, "shown"},
    };
    for (const Place& p : places) {
        std::string seen;
        for (int attempt = 0; attempt < 30 && seen != p.expected; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(100ms);
            // The game looks at the pointer as it moves, so each try moves it by a pixel: a
            // motion seen before the new size was laid out is then seen again after it.
            x_->x("xdotool mousemove " + (p.in_window ? "--window " + id + " " : "") +
                  std::to_string(p.x + attempt % 2) + " " + std::to_string(p.y));
            const RunResult run = x_->x("'" + pointer_shown + "'");
            ASSERT_EQ(run.status, 0) << run.err;
            seen = run.out.substr(0, run.out.find('\n'));
        }
        EXPECT_EQ(seen, p.expected) << p.name;
    }
    keys(id, "space e");
    keys_ending_the_program(id, "space");
    EXPECT_EQ(game->wait_for(5s), 0) << "title, Exit, farewell\n" << game->err();
}

// The window's size as the X server has it, "WIDTHxHEIGHT+X+Y".
std::string geometry_of(const XServer& x, const std::string& id) {
    const RunResult run = x.x("xdotool getwindowgeometry --shell " + id);
    std::map<std::string, std::string> values;
    std::size_t at = 0;
    while (at < run.out.size()) {
        const std::size_t end = run.out.find('\n', at);
        const std::string line = run.out.substr(at, end - at);
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
        at = end == std::string::npos ? run.out.size() : end + 1;
    }
    return values["WIDTH"] + "x" + values["HEIGHT"] + "+" + values["X"] + "+" + values["Y"];
}

TEST_F(Window, FullScreenWithoutAWindowManagerFillsTheScreenBothWays) {
    // The test's X server runs no window manager; its screen is 2048x1536, where the window
    // opens at three times 640x480.
    const PngImage shot = headless_menu();
    auto game = start("kestrum", {"--fullscreen"});
    const std::string id = window("Korvane");
    ASSERT_FALSE(id.empty()) << game->err();
    keys(id, "space");
    struct Step {
        const char* keys;  // pressed before the step's look
        const char* geometry;
    };
    for (const Step& step : {Step{"", "2048x1536+0+0"}, Step{"alt+Return", "1920x1440+64+48"},
                             Step{"alt+Return", "2048x1536+0+0"}}) {
        if (*step.keys != 0) keys(id, step.keys);
        std::string geometry;
        for (int i = 0; i < 50 && geometry != step.geometry; ++i) {
            std::this_thread::sleep_for(50ms);
            geometry = geometry_of(*x_, id);
        }
        EXPECT_EQ(geometry, step.geometry) << step.keys;
        const int width = std::stoi(step.geometry);
        const int height = std::stoi(std::string(step.geometry).substr(5));
        EXPECT_EQ(pixels_differing_after_waiting(id, scaled(shot, width, height, false)), 0)
            << step.geometry << ": laid out for the size it has";
    }
    keys_ending_the_program(id, "ctrl+Pause");
    EXPECT_EQ(game->wait_for(5s), 0) << game->err();
}

TEST_F(Window, AScaleTooLargeForTheDesktopIsReducedWithANote) {
    auto game = start("kestrum", {"--scale", "16"});
    const std::string id = window("Korvane");
    ASSERT_FALSE(id.empty()) << game->err();
    EXPECT_EQ(geometry_of(*x_, id).substr(0, 9), "1920x1440");
    EXPECT_NE(game->err().find("kestrum: --scale 16 does not fit the 2048x1536 desktop; using "
                               "--scale 3\n"),
              std::string::npos)
        << game->err();
    keys_ending_the_program(id, "ctrl+Pause");
    EXPECT_EQ(game->wait_for(5s), 0) << game->err();
}

TEST_F(Window, OnePresentForEachShownFrameAndNoneForTheHiddenPage) {
    // The fixture shows 60 frames that change a band of the picture, each drawn in steps with
    // polls between them, then 30 frames that change nothing on screen.
    const fs::path count = test_folder() / "presents.txt";
    auto fixture =
        start("program_fixture", {"--scale", "1", "--fps", "0"},
              {{"KORVANE_FIXTURE", "hidden_frames"}, {"KORVANE_PRESENT_COUNT", count.string()}});
    ASSERT_EQ(fixture->wait_for(10s), 0) << fixture->err();
    long presents = 0, rows = 0;
    std::istringstream(read_text_file(count)) >> presents >> rows;
    // Besides the frames: the first picture, and the window's first expose.
    EXPECT_GE(presents, 60);
    EXPECT_LE(presents, 62);
    // A frame changes 20 of 350 page rows, 28 or 29 of the window's 480.
    EXPECT_LE(rows, 2 * 480 + 60 * 29) << "only the changed rows are handed over";
}

TEST_F(Window, AltSSavesThePictureAsSeenOrTheRawPageAndNamesIt) {
    const PngImage shot = headless_menu();
    for (const bool raw : {false, true}) {
        std::vector<std::string> args = {"--scale", "2"};
        if (raw) args.push_back("--raw-screenshots");
        auto game = start("kestrum", args);
        const std::string id = window("Korvane");
        ASSERT_FALSE(id.empty()) << game->err();
        keys(id, "space");
        ASSERT_EQ(pixels_differing_after_waiting(id, scaled(shot, 1280, 960, false)), 0);
        const PngImage seen = capture(id, "seen.png");
        keys(id, "alt+s");
        std::string err;
        for (int i = 0; i < 100 && err.find(".png") == std::string::npos; ++i) {
            std::this_thread::sleep_for(20ms);
            err = game->err();
        }
        const std::string said = "kestrum: screenshot saved as ";
        const std::size_t at = err.find(said);
        ASSERT_NE(at, std::string::npos) << err;
        const std::size_t end = err.find('\n', at);
        const std::string name = err.substr(at + said.size(), end - at - said.size());
        EXPECT_TRUE(name.starts_with("./kestrum-")) << "no pictures folder: the current one";
        const PngImage saved = load_png(test_folder() / name);
        if (raw) {
            EXPECT_EQ(differences(saved, shot), 0) << name << ": the headless shot's page";
        } else {
            ASSERT_EQ(saved.width, 1280);
            ASSERT_EQ(saved.height, 960);
            EXPECT_EQ(saved.rgb, seen.rgb) << name << ": the very pixels of the window";
        }
        const fs::path text = test_folder() / fs::path(name).replace_extension(".txt");
        EXPECT_TRUE(fs::exists(text)) << "the menu is text: its cells are saved beside the picture";
        fs::remove(test_folder() / name);
        fs::remove(text);
        keys_ending_the_program(id, "ctrl+Pause");
        EXPECT_EQ(game->wait_for(5s), 0) << "Ctrl+Break ends the program\n" << game->err();
    }
}

TEST_F(Window, ClosingEndsAtOnceWithStatusZeroFromAnyWait) {
    // SDL turns the window manager's close, and a terminate signal, into the same quit event.
    for (const char* body : {"long_tone", "long_sleep", "keys"}) {
        auto fixture = start("program_fixture", {"--scale", "1"}, {{"KORVANE_FIXTURE", body}});
        ASSERT_FALSE(window("Korvane fixture").empty()) << body << "\n" << fixture->err();
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(fixture->running()) << body;
        fixture->signal(SIGTERM);
        EXPECT_EQ(fixture->wait_for(2s), 0) << body << "\n" << fixture->err();
    }
}

TEST_F(Window, CtrlBreakEndsATone) {
    auto fixture = start("program_fixture", {"--scale", "1"}, {{"KORVANE_FIXTURE", "long_tone"}});
    const std::string id = window("Korvane fixture");
    ASSERT_FALSE(id.empty()) << fixture->err();
    keys_ending_the_program(id, "ctrl+Pause");
    EXPECT_EQ(fixture->wait_for(2s), 0) << fixture->err();
}

TEST_F(Window, AFailureStaysOnScreenUntilAKey) {
    auto fixture = start("program_fixture", {"--scale", "1"}, {{"KORVANE_FIXTURE", "fail"}});
    const std::string id = window("Korvane fixture");
    ASSERT_FALSE(id.empty()) << fixture->err();
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(fixture->running()) << "the message waits for the player";
    keys_ending_the_program(id, "x");
    EXPECT_EQ(fixture->wait_for(2s), 1) << fixture->err();
    EXPECT_NE(fixture->err().find("program_fixture: fixture.dat: File not found\n"),
              std::string::npos);
}

TEST_F(Window, KeysReachTheGameWithTheirTexts) {
    auto fixture = start("program_fixture", {"--scale", "1"}, {{"KORVANE_FIXTURE", "keys"}});
    const std::string id = window("Korvane fixture");
    ASSERT_FALSE(id.empty()) << fixture->err();
    keys_ending_the_program(id, "a shift+p Tab shift+Tab F1 alt+F10 Up KP_Down Escape");
    ASSERT_EQ(fixture->wait_for(5s), 0) << fixture->err();
    const std::string out = read_text_file(test_folder() / "program_fixture.out");
    EXPECT_EQ(out,
              "97 scan 30\n80 scan 25\n9 scan 15\n0+15 scan 15\n0+59 scan 59\n0+113 scan 68\n"
              "0+72 scan 72\n0+80 scan 80\n27 scan 1\n");
}

TEST_F(Window, AScriptPlaysOutInTheWindowAsADemo) {
    const fs::path script = test_folder() / "demo.txt";
    std::ofstream(script) << "tap a\npolls 1\ntap b\npolls 1\ntap esc\n";
    auto fixture = start("program_fixture", {"--scale", "1", "--script", script.string()},
                         {{"KORVANE_FIXTURE", "keys"}});
    ASSERT_EQ(fixture->wait_for(5s), 0) << fixture->err();
    EXPECT_EQ(read_text_file(test_folder() / "program_fixture.out"),
              "97 scan 30\n98 scan 48\n27 scan 1\n");
}

TEST_F(Window, FramesArePacedAtTheChosenRate) {
    struct Pace {
        const char* fps;
        double low, high;  // seconds for 60 frames
    };
    for (const Pace& pace : {Pace{"30", 1.9, 2.6}, Pace{"60", 0.95, 1.5}, Pace{"0", 0, 0.9}}) {
        auto fixture = start("program_fixture", {"--scale", "1", "--fps", pace.fps},
                             {{"KORVANE_FIXTURE", "frames"}});
        ASSERT_EQ(fixture->wait_for(10s), 0) << fixture->err();
        const double seconds = std::stod(read_text_file(test_folder() / "program_fixture.out"));
        EXPECT_GE(seconds, pace.low) << "--fps " << pace.fps;
#ifndef KORVANE_NO_REAL_TIME_TESTS
        // How fast an instrumented build, sharing the cores with other stages, can go says
        // nothing of the pacing; that it never goes faster than asked still holds there.
        EXPECT_LE(seconds, pace.high) << "--fps " << pace.fps;
#endif
    }
}

// Desktops tie the window to the launcher by its class and show its icon: the desktop icon's
// 64x64 picture.
TEST_F(Window, CarriesTheApplicationIdAsItsClassAndTheGamesIcon) {
    if (!have_tool("xprop")) GTEST_SKIP() << "xprop is not installed";
    auto game = start("kestrum", {"--scale", "1"});
    const std::string id = window("Korvane");
    ASSERT_FALSE(id.empty()) << game->err();
    EXPECT_EQ(x_->x("xprop -id " + id + " WM_CLASS").out,
              "WM_CLASS(STRING) = \"org.korvane.Korvane\", \"org.korvane.Korvane\"\n");
    const std::string icon = x_->x("xprop -id " + id + " _NET_WM_ICON").out;
    EXPECT_TRUE(icon.starts_with("_NET_WM_ICON(CARDINAL) = \tIcon (64 x 64):"))
        << icon.substr(0, 80);
    keys(id, "space");
    keys(id, "e");
    keys_ending_the_program(id, "space");
    EXPECT_EQ(game->wait_for(5s), 0) << game->err();
}

}  // namespace
}  // namespace korvane::testing

namespace korvane::testing {
namespace {

// The window's size, "WIDTHxHEIGHT", once it has settled there (or what it is after a while).
std::string size_of(const XServer& x, const std::string& id, const std::string& expected) {
    std::string size;
    for (int i = 0; i < 50 && size != expected; ++i) {
        size = geometry_of(x, id);
        size = size.substr(0, size.find('+'));
        if (size != expected) std::this_thread::sleep_for(50ms);
    }
    return size;
}

std::string title_of(const XServer& x, const std::string& id, const std::string& expected) {
    std::string title;
    for (int i = 0; i < 50 && title != expected; ++i) {
        title = x.x("xdotool getwindowname " + id).out;
        if (!title.empty() && title.back() == '\n') title.pop_back();
        if (title != expected) std::this_thread::sleep_for(50ms);
    }
    return title;
}

// The player's changes go into the file at the end, every other line of it kept as it was, and
// the next run opens as the player left it.
TEST_F(Window, TheVolumeTheSizeAndFullScreenAreRememberedForTheNextRun) {
    const fs::path config = test_folder() / "config";
    const fs::path file = config / "korvane" / "settings";
    write_text_file(file, "# kept\nvolume = 50\nnot a setting\n");
    const std::map<std::string, std::string> env = {{"XDG_CONFIG_HOME", config.string()}};
    {
        auto game = start("kestrum", {}, env);
        const std::string id = window("Korvane");
        ASSERT_FALSE(id.empty()) << game->err();
        EXPECT_EQ(game->err(), "kestrum: " + file.string() +
                                   ": line 3: cannot read 'not a setting': a setting is NAME = "
                                   "VALUE\n");
        keys(id, "space");
        x_->x("xdotool windowsize --sync " + id + " 1000 700");
        keys(id, "alt+minus");
        EXPECT_EQ(title_of(*x_, id, "Korvane (volume 40%)"), "Korvane (volume 40%)");
        keys(id, "alt+minus alt+m");
        EXPECT_EQ(title_of(*x_, id, "Korvane (sound off)"), "Korvane (sound off)");
        EXPECT_EQ(title_of(*x_, id, "Korvane"), "Korvane") << "the title comes back";
        keys_ending_the_program(id, "ctrl+Pause");
        EXPECT_EQ(game->wait_for(5s), 0) << game->err();
    }
    const std::string remembered =
        "# kept\nvolume = 30\nnot a setting\nsize = 1000x700\nmute = yes\n";
    EXPECT_EQ(read_text_file(file), remembered);
    // A run that starts at one size, goes in or out of full screen with Alt+Enter, and ends.
    const auto full_screen_toggled = [&](const char* starts, const char* becomes) {
        auto game = start("kestrum", {}, env);
        const std::string id = window("Korvane");
        ASSERT_FALSE(id.empty()) << game->err();
        EXPECT_EQ(size_of(*x_, id, starts), starts);
        keys(id, "alt+Return");
        EXPECT_EQ(size_of(*x_, id, becomes), becomes);
        keys_ending_the_program(id, "ctrl+Pause");
        EXPECT_EQ(game->wait_for(5s), 0) << game->err();
    };
    full_screen_toggled("1000x700", "2048x1536");
    // The size in full screen is not the player's: the window's own stays the remembered one.
    EXPECT_EQ(read_text_file(file), remembered + "fullscreen = yes\n");
    full_screen_toggled("2048x1536", "1000x700");
    EXPECT_EQ(read_text_file(file), remembered + "fullscreen = no\n");
}

// The command line overrides the file for its run, and a run that changes nothing leaves the
// file as it was.
TEST_F(Window, OptionsOverrideTheRememberedSize) {
    const fs::path file = test_folder() / "settings";
    const std::string text = "size = 1000x700\n";
    write_text_file(file, text);
    struct Case {
        std::vector<std::string> args;
        const char* size;
    };
    const Case cases[] = {
        {{"--settings", file.string()}, "1000x700"},
        {{"--settings", file.string(), "--scale", "1"}, "640x480"},
        {{"--settings", file.string(), "--size", "800x600"}, "800x600"},
        {{"--settings", file.string(), "--scale", "1", "--size", "700x500"}, "700x500"},
        {{"--settings", file.string(), "--no-settings"}, "1920x1440"},
    };
    for (const Case& c : cases) {
        auto game = start("kestrum", c.args);
        const std::string id = window("Korvane");
        ASSERT_FALSE(id.empty()) << game->err();
        EXPECT_EQ(size_of(*x_, id, c.size), c.size) << c.args.back();
        keys_ending_the_program(id, "ctrl+Pause");
        EXPECT_EQ(game->wait_for(5s), 0) << game->err();
        EXPECT_EQ(read_text_file(file), text) << c.args.back();
    }
}

// A program killed as it writes the file (here by the limit on a file's size) leaves the old
// file whole, and the next one writes it all the same.
TEST_F(Window, AProgramKilledWhileWritingLeavesTheOldFileWhole) {
    const fs::path file = test_folder() / "settings";
    write_text_file(file, "# mine\nvolume = 60\n");
    {
        const std::map<std::string, std::string> env = {{"DISPLAY", x_->display()},
                                                        {"HOME", test_folder().string()},
                                                        {"SDL_AUDIODRIVER", "dummy"}};
        Process game({"/bin/sh", "-c", "ulimit -f 0; exec \"$0\" \"$@\"", build_path("kestrum"),
                      "--settings", file.string()},
                     env, test_folder());
        const std::string id = window("Korvane");
        ASSERT_FALSE(id.empty()) << game.err();
        keys(id, "alt+minus");
        keys_ending_the_program(id, "ctrl+Pause");
        EXPECT_EQ(game.wait_for(5s), 128 + SIGXFSZ) << game.err();
    }
    EXPECT_EQ(read_text_file(file), "# mine\nvolume = 60\n");
    ASSERT_TRUE(fs::exists(test_folder() / "settings.new")) << "the new file it was writing";
    {
        auto game = start("kestrum", {"--settings", file.string()});
        const std::string id = window("Korvane");
        ASSERT_FALSE(id.empty()) << game->err();
        keys(id, "alt+minus");
        keys_ending_the_program(id, "ctrl+Pause");
        EXPECT_EQ(game->wait_for(5s), 0) << game->err();
    }
    EXPECT_EQ(read_text_file(file), "# mine\nvolume = 50\n");
    EXPECT_FALSE(fs::exists(test_folder() / "settings-2.new"));
}

}  // namespace
}  // namespace korvane::testing

// Sessions played in a real window under Xvfb with --record, then replayed headless in another
// folder: every screenshot of the window comes out again pixel for pixel, whatever moment the
// keys came at and however the session ended.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/png_image.h"
#include "support/programs.h"
#include "support/background.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> shots_in(const fs::path& recording) {
    std::vector<std::string> shots;
    for (const std::string& line : lines_of(read_text_file(recording))) {
        if (line.starts_with("shot ")) shots.push_back(line.substr(5));
    }
    return shots;
}

// The window's screenshots are to be of the exact page; a build that scales them by default
// has an option for that.
std::vector<std::string> exact_screenshot_options(const std::string& program) {
    const RunResult help = run_command("'" + build_path(program) + "' --help");
    if (help.out.find("--raw-screenshots") != std::string::npos) return {"--raw-screenshots"};
    return {};
}

// A moment picked at random, so the keys fall wherever they fall.
std::chrono::milliseconds some_moment(int low_ms, int high_ms) {
    static std::mt19937 random{std::random_device{}()};
    return std::chrono::milliseconds(std::uniform_int_distribution<int>(low_ms, high_ms)(random));
}

class Recording : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool"}) {
            if (!have_tool(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        x_.emplace();
        if (!x_->up()) GTEST_SKIP() << "no X server could be started";
    }

    static fs::path folder(const std::string& name) {
        const fs::path path = test_folder() / name;
        fs::create_directories(path);
        return path;
    }

    // Starts a recorded session in its own folder, which has no pictures folder, so the
    // screenshots land beside the recording.
    std::unique_ptr<Process> start(const std::string& program, const fs::path& where) {
        std::vector<std::string> args = {build_path(program), "--scale", "1", "--record",
                                         "rec.txt"};
        for (const std::string& option : exact_screenshot_options(program)) args.push_back(option);
        return std::make_unique<Process>(
            args,
            std::map<std::string, std::string>{
                {"DISPLAY", x_->display()}, {"HOME", where.string()}, {"SDL_AUDIODRIVER", "dummy"}},
            where);
    }

    void keys(const std::string& id, const std::string& names) {
        EXPECT_EQ(x_->x("xdotool key --window " + id + " " + names).status, 0) << names;
    }
    void down(const std::string& id, const std::string& key) {
        EXPECT_EQ(x_->x("xdotool keydown --window " + id + " " + key).status, 0) << key;
    }
    void up(const std::string& id, const std::string& key) {
        EXPECT_EQ(x_->x("xdotool keyup --window " + id + " " + key).status, 0) << key;
    }
    // Alt+S, then a moment for the screenshot to be taken before the next keys.
    void screenshot(const std::string& id, Process& program) {
        const std::size_t before = count_saved(program);
        keys(id, "alt+s");
        for (int i = 0; i < 100 && count_saved(program) == before; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_EQ(count_saved(program), before + 1) << program.err();
    }
    // The last key may end the program before xdotool has sent its release.
    void keys_ending_the_program(const std::string& id, const std::string& names) {
        x_->x("xdotool key --window " + id + " " + names + " 2>/dev/null");
    }

    static std::size_t count_saved(const Process& program) {
        std::size_t count = 0;
        for (const std::string& line : lines_of(program.err())) {
            count += line.find("screenshot saved as") != std::string::npos;
        }
        return count;
    }

    // Replays the recording headless in a folder of its own: it ends well, and each of its
    // shots is the window's screenshot of the same name, pixel for pixel.
    void expect_replay_matches(const std::string& program, const fs::path& window_folder,
                               std::size_t shots_expected) {
        const fs::path recording = window_folder / "rec.txt";
        const fs::path replay = folder("replay-" + window_folder.filename().string());
        const RunResult run =
            run_command("cd '" + replay.string() + "' && '" + build_path(program) +
                        "' --headless --script '" + recording.string() + "'");
        EXPECT_EQ(run.status, 0) << run.err << read_text_file(recording);
        const std::vector<std::string> shots = shots_in(recording);
        EXPECT_EQ(shots.size(), shots_expected) << read_text_file(recording);
        for (const std::string& name : shots) {
            const PngImage window = load_png(window_folder / name);
            const PngImage replayed = load_png(replay / name);
            ASSERT_EQ(window.width, 640) << name;
            ASSERT_EQ(window.height, 350) << name;
            EXPECT_EQ(replayed.width, window.width) << name;
            EXPECT_EQ(replayed.height, window.height) << name;
            EXPECT_TRUE(replayed.rgb == window.rgb) << name << " differs in the replay";
        }
    }

    // Plays the recording in a window as a demo: at its own pace it comes to the same pictures.
    void expect_demo_matches(const fs::path& window_folder) {
        const fs::path demo = folder("demo-" + window_folder.filename().string());
        Process shown(
            {build_path("kestrum"), "--scale", "1", "--script",
             (window_folder / "rec.txt").string()},
            {{"DISPLAY", x_->display()}, {"HOME", demo.string()}, {"SDL_AUDIODRIVER", "dummy"}},
            demo);
        EXPECT_EQ(shown.wait_for(20s), 0) << "the recording's quit ends the demo\n" << shown.err();
        for (const std::string& name : shots_in(window_folder / "rec.txt")) {
            const PngImage window = load_png(window_folder / name);
            EXPECT_EQ(window.width, 640) << name;
            EXPECT_TRUE(load_png(demo / name).rgb == window.rgb) << name << " differs in the demo";
        }
    }

    std::optional<XServer> x_;
};

// Title, menu changes, a mission with two arrows held at once, firing and turning, the captured
// ending, the menu again and the farewell, with screenshots along the way.
TEST_F(Recording, AWholeSessionReplaysWithTheWindowsScreenshots) {
    const fs::path played = folder("played");
    auto game = start("kestrum", played);
    const std::string id = x_->window("Korvane");
    ASSERT_FALSE(id.empty()) << game->err();
    // The title's sea is drawn a stroke a poll: its picture tells the polls apart.
    std::this_thread::sleep_for(some_moment(200, 900));
    screenshot(id, *game);
    std::this_thread::sleep_for(some_moment(50, 500));
    keys(id, "space");
    std::this_thread::sleep_for(200ms);
    keys(id, "m m s p u");
    screenshot(id, *game);
    keys(id, "a");
    std::this_thread::sleep_for(500ms);
    down(id, "Up");
    down(id, "Left");
    std::this_thread::sleep_for(some_moment(200, 500));
    up(id, "Left");
    std::this_thread::sleep_for(200ms);
    down(id, "space");
    std::this_thread::sleep_for(some_moment(200, 400));
    screenshot(id, *game);
    up(id, "space");
    up(id, "Up");
    keys(id, "z z c");
    down(id, "z");
    std::this_thread::sleep_for(some_moment(200, 400));
    up(id, "z");
    screenshot(id, *game);
    keys(id, "Escape");
    std::this_thread::sleep_for(500ms);
    screenshot(id, *game);
    keys(id, "Escape");
    std::this_thread::sleep_for(some_moment(400, 800));
    screenshot(id, *game);
    keys(id, "Escape");
    std::this_thread::sleep_for(200ms);
    keys(id, "e");
    std::this_thread::sleep_for(some_moment(300, 700));
    screenshot(id, *game);
    keys_ending_the_program(id, "x");
    ASSERT_EQ(game->wait_for(5s), 0) << game->err();
    const std::vector<std::string> lines = lines_of(read_text_file(played / "rec.txt"));
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.front().starts_with("# korvane recording: kestrum ")) << lines.front();
    expect_replay_matches("kestrum", played, 7);
}

// The window's close (what a window manager's close button sends) and Ctrl+Break end the
// program at once, in the middle of a mission with a key held: the recording ends there too.
TEST_F(Recording, ASessionEndedByClosingTheWindowOrCtrlBreakReplaysToItsEnd) {
    const std::string close_window = build_path("close_window");
    if (!fs::exists(close_window)) GTEST_SKIP() << "close_window was not built (no X11)";
    for (const bool closed : {true, false}) {
        const fs::path played = folder(closed ? "closed" : "ctrl-break");
        auto game = start("kestrum", played);
        const std::string id = x_->window("Korvane");
        ASSERT_FALSE(id.empty()) << game->err();
        std::this_thread::sleep_for(some_moment(100, 400));
        keys(id, "Return a");
        std::this_thread::sleep_for(400ms);
        down(id, "Right");
        std::this_thread::sleep_for(some_moment(200, 400));
        screenshot(id, *game);
        if (closed) {
            EXPECT_EQ(x_->x("'" + close_window + "' " + id).status, 0);
        } else {
            keys_ending_the_program(id, "ctrl+Pause");
        }
        ASSERT_EQ(game->wait_for(5s), 0) << game->err();
        const std::vector<std::string> lines = lines_of(read_text_file(played / "rec.txt"));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "quit") << played << ": the end is the recording's end";
        expect_replay_matches("kestrum", played, 1);
        if (closed) expect_demo_matches(played);
    }
}

TEST_F(Recording, ARecordingCutShortByAKillStillReplays) {
    const fs::path played = folder("killed");
    auto game = start("kestrum", played);
    const std::string id = x_->window("Korvane");
    ASSERT_FALSE(id.empty()) << game->err();
    keys(id, "space");
    std::this_thread::sleep_for(200ms);
    keys(id, "s a");
    std::this_thread::sleep_for(400ms);
    down(id, "Down");
    down(id, "space");
    std::this_thread::sleep_for(some_moment(200, 400));
    up(id, "space");
    up(id, "Down");
    screenshot(id, *game);
    // Long enough for the polls since the last key to be written down.
    std::this_thread::sleep_for(1500ms);
    game->signal(SIGKILL);
    ASSERT_EQ(game->wait_for(5s), 128 + SIGKILL);
    const std::string text = read_text_file(played / "rec.txt");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "only whole lines are written";
    const std::vector<std::string> lines = lines_of(text);
    EXPECT_TRUE(lines.back().starts_with("polls ")) << "the polls after the screenshot: " << text;
    expect_replay_matches("kestrum", played, 1);
}

// The data files edited between two missions: the recording ends with quit before the second
// mission, so that with the world it names it replays exactly; the game itself plays on.
TEST_F(Recording, AWorldEditedBetweenMissionsEndsTheRecordingBeforeTheSecond) {
    const fs::path played = folder("edited");
    const fs::path world = played / "world";
    const fs::path first_world = test_folder() / "first-world";
    fs::copy(fs::path(KORVANE_BUILD_DIR) / "data", world, fs::copy_options::recursive);
    fs::copy(world, first_world, fs::copy_options::recursive);
    std::vector<std::string> args = {build_path("kestrum"), "--scale", "1", "--record", "rec.txt",
                                     "--data", world.string()};
    for (const std::string& option : exact_screenshot_options("kestrum")) args.push_back(option);
    Process game(args,
                 {{"DISPLAY", x_->display()}, {"HOME", played.string()}, {"SDL_AUDIODRIVER", "dummy"}},
                 played);
    const std::string id = x_->window("Korvane");
    ASSERT_FALSE(id.empty()) << game.err();
    std::this_thread::sleep_for(300ms);
    keys(id, "space");
    std::this_thread::sleep_for(200ms);
    keys(id, "a");
    std::this_thread::sleep_for(some_moment(300, 600));
    screenshot(id, game);
    for (int i = 0; i < 3; ++i) {
        keys(id, "Escape");
        std::this_thread::sleep_for(400ms);
    }
    // The first post of Defense moved from bearing 95 to 5.
    std::string modes = read_text_file(world / "modes.kfs");
    const std::size_t at = modes.find("9, 95, 10, 70");
    ASSERT_NE(at, std::string::npos);
    modes.replace(at, 13, "9, 5, 10, 70");
    std::ofstream(world / "modes.kfs", std::ios::binary) << modes;
    keys(id, "a");
    std::this_thread::sleep_for(400ms);
    for (int i = 0; i < 3; ++i) {
        keys(id, "Escape");
        std::this_thread::sleep_for(400ms);
    }
    keys(id, "e");
    std::this_thread::sleep_for(300ms);
    keys_ending_the_program(id, "x");
    ASSERT_EQ(game.wait_for(8s), 0) << game.err();
    EXPECT_NE(game.err().find("kestrum: the recording rec.txt ends here: this mission's data files "
                              "are not the ones it was made with"),
              std::string::npos)
        << game.err();
    const std::string text = read_text_file(played / "rec.txt");
    EXPECT_TRUE(text.ends_with("\nquit\n")) << text;
    EXPECT_EQ(text.find("\nquit\n"), text.size() - 6) << "one quit, at the end";
    EXPECT_EQ(text.find("esc", text.rfind("press a")), std::string::npos)
        << "nothing of the second mission: " << text;
    const std::vector<std::string> shots = shots_in(played / "rec.txt");
    ASSERT_EQ(shots.size(), 1u) << text;
    const fs::path replay = folder("replay-edited");
    const RunResult run = run_command("cd '" + replay.string() + "' && '" + build_path("kestrum") +
                                      "' --headless --data '" + first_world.string() +
                                      "' --script '" + (played / "rec.txt").string() + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(load_png(replay / shots[0]).rgb == load_png(played / shots[0]).rgb);
    const RunResult edited = run_command("cd '" + replay.string() + "' && '" +
                                         build_path("kestrum") + "' --headless --data '" +
                                         world.string() + "' --script '" +
                                         (played / "rec.txt").string() + "'");
    EXPECT_EQ(edited.status, 2) << "the edited world is not the recording's";
}

TEST_F(Recording, LogoReplaysTheClockDateAndRomItsBannerShowed) {
    const fs::path played = folder("logo");
    auto intro = start("logo", played);
    const std::string id = x_->window("Korvane logo");
    ASSERT_FALSE(id.empty()) << intro->err();
    std::this_thread::sleep_for(300ms);
    screenshot(id, *intro);
    keys(id, "space");
    std::this_thread::sleep_for(some_moment(500, 1200));
    screenshot(id, *intro);
    keys_ending_the_program(id, "space");
    ASSERT_EQ(intro->wait_for(8s), 0) << intro->err();
    const std::string text = read_text_file(played / "rec.txt");
    const std::size_t first_poll = text.find("\npolls ");
    for (const char* line : {"\ndate ", "\nclock ", "\nrom FFFE ", "\nrom FFF5 ", "\nrom E008 "}) {
        EXPECT_LT(text.find(line), first_poll) << line << " at the top:\n" << text;
    }
    expect_replay_matches("logo", played, 2);
}

}  // namespace
}  // namespace korvane::testing

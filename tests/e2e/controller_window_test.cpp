// A whole session played in the window with a game controller alone (SDL's virtual joystick,
// moved by the script's controller commands): every picture is the keyboard's of the same keys,
// and the session's recording is a key script that replays it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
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

// One step of the session: the controller's line and the keyboard's line that should give the
// same keys at the same poll, or a line both share (a wait, a shot).
struct Step {
    const char* pad;
    const char* keys = nullptr;  // null: the same as the controller's
};

const Step session[] = {
    {"clock 10:00:00"},
    {"date 05-17-1991"},
    {"polls 40"},
    {"shot title.png"},
    {"button a", "tap space"},  // any key ends the title
    {"polls 3"},
    {"button x", "tap m"},  // the menu: mode twice, stage, sun, hull, ammunition
    {"polls 1"},
    {"button x", "tap m"},
    {"polls 1"},
    {"button y", "tap s"},
    {"polls 1"},
    {"button leftshoulder", "tap p"},
    {"polls 1"},
    {"button rightshoulder", "tap h"},
    {"polls 1"},
    {"button back", "tap u"},
    {"polls 3"},  // a button may reach the menu a poll after a key would
    {"shot menu.png"},
    {"button start", "tap r"},  // random settings
    {"polls 3"},
    {"shot random.png"},
    {"button a", "tap a"},  // accept
    {"frames 10"},
    {"buttondown dpup", "press up"},  // aim up with the d-pad, left with the stick
    {"frames 4"},
    {"stick -1 0", "press left"},
    {"frames 5"},
    {"stick -0.3 0", "release left"},  // back inside the dead zone
    {"buttonup dpup", "release up"},
    {"buttondown a", "press space"},  // fire
    {"frames 3"},
    {"buttonup a", "release space"},
    {"buttondown leftshoulder", "press z"},  // turn left, then right
    {"frames 6"},
    {"buttonup leftshoulder", "release z"},
    {"buttondown y", "press c"},
    {"frames 2"},
    {"buttonup y", "release c"},
    {"frames 2"},
    {"shot mission.png"},
    {"button back", "tap f1"},  // help, closed by any button
    {"polls 3"},
    {"shot help.png"},
    {"button x", "tap z"},
    {"frames 2"},
    {"button start", "tap p"},  // pause
    {"polls 3"},
    {"shot pause.png"},
    {"button dpdown", "tap down"},
    {"frames 2"},
    {"button b", "tap esc"},  // giving up: captured
    {"polls 3"},
    {"shot captured.png"},
    {"button b", "tap esc"},
    {"polls 300"},
    {"shot sunset.png"},
    {"button b", "tap esc"},  // back at the menu
    {"polls 3"},
    {"shot menu-again.png"},
    {"button b", "tap e"},  // exit
    {"frames 40"},
    {"shot farewell.png"},
    {"button a", "tap space"},
};

std::vector<std::string> shot_names() {
    std::vector<std::string> names;
    for (const Step& step : session) {
        const std::string line = step.pad;
        if (line.starts_with("shot ")) names.push_back(line.substr(5));
    }
    return names;
}

void write_script(const fs::path& path, bool pad) {
    std::ofstream out(path);
    for (const Step& step : session)
        out << (pad || step.keys == nullptr ? step.pad : step.keys) << "\n";
}

fs::path folder(const std::string& name) {
    const fs::path path = test_folder() / name;
    fs::create_directories(path);
    return path;
}

class ControllerWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!have_tool("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        x_.emplace();
        if (!x_->up()) GTEST_SKIP() << "no X server could be started";
    }

    // The script played in a window, unpaced, silent, in its own folder.
    RunResult play_in_window(const fs::path& where, const fs::path& script,
                             std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {
            build_path("kestrum"), "--scale", "1", "--fps", "0", "--script", script.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        Process game(
            args,
            {{"DISPLAY", x_->display()}, {"HOME", where.string()}, {"SDL_AUDIODRIVER", "dummy"}},
            where);
        const std::optional<int> status = game.wait_for(60s);
        return {status.value_or(-1), game.out(), game.err()};
    }

    std::optional<XServer> x_;
};

TEST_F(ControllerWindow, AWholeSessionByControllerLooksAsByTheKeyboardAndRecordsAsKeys) {
#ifdef KORVANE_NO_REAL_TIME_TESTS
    // The controller's buttons reach the game through the window's event pump, which an
    // instrumented build beside other stages leaves late enough to miss a poll's key.
    GTEST_SKIP() << "a session in a real window, timed to the poll, only in an optimized build";
#endif
    const fs::path keyboard = folder("keyboard");
    const fs::path pad = folder("pad");
    const fs::path replay = folder("replay");
    write_script(keyboard / "script.txt", false);
    write_script(pad / "script.txt", true);

    const RunResult by_keys =
        run_command("cd '" + keyboard.string() + "' && '" + build_path("kestrum") +
                    "' --headless --script script.txt");
    ASSERT_EQ(by_keys.status, 0) << by_keys.err;
    const RunResult by_pad = play_in_window(pad, pad / "script.txt", {"--record", "rec.txt"});
    ASSERT_EQ(by_pad.status, 0) << by_pad.err;

    // The recording holds keys only: it replays without any controller.
    const std::string recording = read_text_file(pad / "rec.txt");
    EXPECT_EQ(recording.find("button"), std::string::npos) << recording;
    EXPECT_EQ(recording.find("stick"), std::string::npos) << recording;
    const RunResult replayed =
        run_command("cd '" + replay.string() + "' && '" + build_path("kestrum") +
                    "' --headless --script '" + (pad / "rec.txt").string() + "'");
    ASSERT_EQ(replayed.status, 0) << replayed.err;

    for (const std::string& name : shot_names()) {
        const PngImage expected = load_png(keyboard / name);
        ASSERT_EQ(expected.width, 640) << name;
        // The captured picture's sea takes a stroke at every poll, and a button reaches the game
        // at the window's next event pump, which on a loaded machine may come a poll later than
        // the key does: that shot is held to the keyboard's above the sea.
        const std::size_t compared =
            name == "sunset.png" ? std::size_t{200} * 640 : expected.rgb.size();
        const auto same = [&](const fs::path& folder) {
            const PngImage shot = load_png(folder / name);
            return shot.rgb.size() == expected.rgb.size() &&
                   std::equal(expected.rgb.begin(), expected.rgb.begin() + compared,
                              shot.rgb.begin());
        };
        EXPECT_TRUE(same(pad)) << name << " differs by controller";
        EXPECT_TRUE(same(replay)) << name << " differs in the replay";
    }
    // The session went where it was meant to: the menu changed, the aim moved, the game ended.
    EXPECT_FALSE(load_png(keyboard / "menu.png").rgb == load_png(keyboard / "random.png").rgb);
    EXPECT_FALSE(load_png(keyboard / "captured.png").rgb == load_png(keyboard / "sunset.png").rgb);
}

// The menu's text after these keys, as the headless game shows it.
std::string headless_menu_after(const fs::path& where, const std::string& taps) {
    std::ofstream(where / "script.txt") << "polls 5\n" << taps << "polls 2\nshot menu.png\n";
    const RunResult run = run_command("cd '" + where.string() + "' && '" + build_path("kestrum") +
                                      "' --headless --script script.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    return read_text_file(where / "menu.txt");
}

// Keys of one's own in the window: the keys typed there give the game's keys they were given.
TEST_F(ControllerWindow, KeysOfOnesOwnGiveTheirKeysInTheWindow) {
    if (!have_tool("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    const fs::path typed = folder("typed");
    const std::string expected =
        headless_menu_after(folder("expected"), "tap space\npolls 3\ntap m\npolls 1\ntap q\n");
    Process game(
        {build_path("kestrum"), "--scale", "1", "--raw-screenshots", "--keys", "q=m,m=q"},
        {{"DISPLAY", x_->display()}, {"HOME", typed.string()}, {"SDL_AUDIODRIVER", "dummy"}},
        typed);
    const std::string id = x_->window("Korvane");
    ASSERT_FALSE(id.empty()) << game.err();
    ASSERT_EQ(x_->x("xdotool key --window " + id + " space").status, 0);
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(x_->x("xdotool key --window " + id + " q m alt+s").status, 0);
    std::string err;
    for (int i = 0; i < 100 && err.find(".png") == std::string::npos; ++i) {
        std::this_thread::sleep_for(20ms);
        err = game.err();
    }
    x_->x("xdotool key --window " + id + " ctrl+Pause 2>/dev/null");
    EXPECT_EQ(game.wait_for(10s), 0) << game.err();
    const std::string said = "kestrum: screenshot saved as ";
    const std::size_t at = err.find(said);
    ASSERT_NE(at, std::string::npos) << err;
    const std::string name = err.substr(at + said.size(), err.find('\n', at) - at - said.size());
    EXPECT_EQ(read_text_file(typed / fs::path(name).replace_extension(".txt")), expected)
        << "Q gave M and M gave Q";
}

// The window's controller follows the buttons of one's own, on each screen as chosen.
TEST_F(ControllerWindow, ButtonsOfOnesOwnGiveTheirKeysInTheWindow) {
    const fs::path pad = folder("pad");
    const std::string expected =
        headless_menu_after(folder("expected"), "tap space\npolls 3\ntap s\npolls 1\ntap h\n");
    std::ofstream(pad / "script.txt")
        << "polls 5\nbutton a\npolls 3\nbutton x\npolls 1\nbutton y\npolls 2\nshot menu.png\n"
           "button b\nframes 5\nbutton y\nframes 5\nshot farewell.png\nbutton a\n";
    const RunResult run = play_in_window(pad, pad / "script.txt", {"--buttons", "x=s/s,y=none/h"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_text_file(pad / "menu.txt"), expected) << "X gave S and Y gave H";
    EXPECT_TRUE(fs::exists(pad / "farewell.png")) << "Y gives nothing on the farewell, A ends it";
}

}  // namespace
}  // namespace korvane::testing

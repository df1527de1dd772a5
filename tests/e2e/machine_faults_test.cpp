// Faults of the machine around the game: no display, no audio device, the window closed in the
// middle of a tone, a pause, a message box or the medal screen, and data files changed or deleted
// between two missions. Each runs kestrum in a real window on an X server of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/programs.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

bool have_tool(const std::string& name) {
    return run_command("command -v " + name).status == 0;
}

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A shell run in the test's folder with an X server of its own (Xvfb picks a free display and
// says which), $GAME set to the built kestrum and $DATA to a copy of the shipped data. The steps
// print what the test checks; the server goes when they end.
RunResult under_x(const std::string& steps) {
    const fs::path folder = test_folder();
    fs::remove_all(folder / "data");
    fs::copy(fs::path(KORVANE_SOURCE_DIR) / "data", folder / "data");
    for (const char* stale : {"display", "state.png", "state.txt", "tones.log", "game.err"}) {
        fs::remove(folder / stale);
    }
    const std::string script = R"(set -u
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for i in $(seq 200); do [ -s display ] && break; sleep 0.05; done
export DISPLAY=:$(cat display)
export HOME="$PWD" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
GAME=)" + quoted((fs::path(KORVANE_BUILD_DIR) / "kestrum").string()) +
                               "\nDATA=\"$PWD/data\"\n"
                               "wait_for() { for i in $(seq 300); do [ -s \"$1\" ] && return 0; "
                               "sleep 0.05; done; return 1; }\n" +
                               steps;
    std::ofstream(folder / "steps.sh") << script;
    return run_command("cd " + quoted(folder.string()) + " && timeout 60 sh steps.sh");
}

// The value printed by the steps as "NAME VALUE", or -1.
long printed(const RunResult& run, const std::string& name) {
    const std::size_t at = run.out.find(name + " ");
    return at == std::string::npos ? -1 : std::stol(run.out.substr(at + name.size() + 1));
}

class MachineFaults : public ::testing::Test {
  protected:
    void SetUp() override {
#ifdef KORVANE_NO_REAL_TIME_TESTS
        GTEST_SKIP() << "a build that times a real window only in its optimized, uninstrumented form";
#endif
        for (const char* tool : {"Xvfb", "xdotool"}) {
            if (!have_tool(tool)) GTEST_SKIP() << tool << " is not installed";
        }
    }
};

// ---- No display -------------------------------------------------------------------------------

TEST(NoDisplay, TheWindowModeSaysSoAndEndsWithStatusOne) {
    const std::string game = quoted((fs::path(KORVANE_BUILD_DIR) / "kestrum").string());
    for (const char* display : {"", "DISPLAY=:7391"}) {
        SCOPED_TRACE(*display ? display : "DISPLAY unset");
        const RunResult run = run_command("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                          std::string(display) + " timeout 10 " + game);
        EXPECT_EQ(run.status, 1) << run.err;
        // SDL may say something of its own first, while it looks for a display.
        EXPECT_TRUE(run.err.starts_with("kestrum: cannot open a window: ") ||
                    run.err.find("\nkestrum: cannot open a window: ") != std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("; use --headless for tests\n"), std::string::npos) << run.err;
    }
}

// ---- Closing the window in the middle of things ----------------------------------------------

// Into a mission with the menu's defaults; the title wants a key first.
constexpr std::string_view start_mission = "polls 5\ntap space\npolls 3\ntap a\n";

// Unit C held over the ship until it sinks (as in the endings' own tests); Esc on the sunk box
// then starts the twenty explosion tones.
std::string sinking() {
    std::string script = std::string(start_mission) + "press c\npolls 12\nrelease c\n";
    for (int i = 0; i < 15; ++i) script += "polls 39\npress z\npolls 1\nrelease z\n";
    return script;
}

// Alt+F10 leaves progress one kill short; unit C, turned over the ship, is shot down.
std::string completing() {
    return std::string(start_mission) +
           "polls 2\ntap alt+f10\npress c\npolls 12\nrelease c\n"
           "press down\npolls 4\nrelease down\npress space\npolls 15\nrelease space\npolls 3\n";
}

struct CloseCase {
    const char* name;
    std::string script;  // ends where the game waits; the window is closed then
    const char* ready;   // a file that appears once the game is there
    const char* close;   // the shell command that ends it
};

const std::vector<CloseCase>& close_cases() {
    static const std::vector<CloseCase> cases = {
        {"during a tone", sinking() + "polls 200\ntap esc\n", "tones.log",
         "xdotool key --window $id ctrl+Pause"},
        {"in the pause", std::string(start_mission) + "frames 5\ntap p\npolls 3\nshot state.png\n",
         "state.png", "xdotool key --window $id ctrl+Pause"},
        {"at a message box",
         std::string(start_mission) + "frames 5\ntap esc\npolls 3\nshot state.png\n", "state.png",
         "xdotool key --window $id ctrl+Pause"},
        {"on the medal screen", completing() + "tap esc\nframes 10\nshot state.png\n", "state.png",
         "xdotool key --window $id ctrl+Pause"},
        {"on the medal screen, by the desktop's close (SDL's quit on a terminate signal)",
         completing() + "tap esc\nframes 10\nshot state.png\n", "state.png", "kill -TERM $game"},
    };
    return cases;
}

TEST_F(MachineFaults, ClosingTheWindowEndsAtOnceWithStatusZero) {
    for (const CloseCase& c : close_cases()) {
        SCOPED_TRACE(c.name);
        std::ofstream(test_folder() / "script.txt") << c.script;
        const RunResult run = under_x(
            "\"$GAME\" --scale 1 --square-pixels --fps 0 --data \"$DATA\" --script script.txt "
            "--sound-log tones.log 2>game.err &\ngame=$!\n"
            "id=$(timeout 10 xdotool search --sync --onlyvisible --name '^Korvane$' | head -n 1)\n"
            "wait_for " +
            std::string(c.ready) +
            " || echo 'never ready'\n"
            "sleep 0.3\n"
            "kill -0 $game && echo 'waiting 1'\n"
            "start=$(date +%s%N)\n" +
            c.close +
            "\n"
            "wait $game; echo \"status $?\"\n"
            "echo \"took $(( ($(date +%s%N) - start) / 1000000 ))\"\n"
            "echo \"tones $(wc -l < tones.log)\"\n");
        EXPECT_EQ(run.out.find("never ready"), std::string::npos) << run.out << run.err;
        EXPECT_EQ(printed(run, "waiting"), 1) << "the game was still waiting\n" << run.out;
        EXPECT_EQ(printed(run, "status"), 0)
            << run.out << read_text_file(test_folder() / "game.err");
        EXPECT_LT(printed(run, "took"), 1000) << "it ends at once";
        if (std::string_view(c.ready) == "tones.log") {
            EXPECT_LT(printed(run, "tones"), 20) << "the twenty explosions were cut short";
        }
        const std::set<std::string> left = [] {
            std::set<std::string> names;
            for (const auto& entry : fs::directory_iterator(test_folder())) {
                names.insert(entry.path().filename().string());
            }
            return names;
        }();
        const std::set<std::string> ours = {"data",       "display",   "game.err", "script.txt",
                                            "state.png",  "state.txt", "steps.sh", "stderr.txt",
                                            "stdout.txt", "tones.log"};
        for (const std::string& name : left) {
            EXPECT_TRUE(ours.contains(name)) << "the game left " << name << " behind";
        }
    }
}

// ---- No audio device --------------------------------------------------------------------------

TEST_F(MachineFaults, WithoutAnAudioDeviceTheGameIsSilentWithTheSameTiming) {
    std::ofstream(test_folder() / "script.txt")
        << sinking() << "polls 200\ntap esc\npolls 3\ntap esc\npolls 3\nquit\n";
    long took[2] = {};
    const char* drivers[] = {"dummy", "no_such_driver"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(drivers[i]);
        const RunResult run =
            under_x("export SDL_AUDIODRIVER=" + std::string(drivers[i]) +
                    "\nstart=$(date +%s%N)\n"
                    "\"$GAME\" --scale 1 --fps 0 --data \"$DATA\" --script script.txt "
                    "--sound-log tones.log 2>game.err\necho \"status $?\"\n"
                    "echo \"took $(( ($(date +%s%N) - start) / 1000000 ))\"\n"
                    "echo \"tones $(wc -l < tones.log)\"\n");
        const std::string err = read_text_file(test_folder() / "game.err");
        EXPECT_EQ(printed(run, "status"), 0) << run.out << err;
        EXPECT_EQ(printed(run, "tones"), 20) << "the twenty explosions, heard or not";
        took[i] = printed(run, "took");
        // Twenty tones of 2 ticks at 18.2 ticks a second: 2.2 s of the run are sound.
        EXPECT_GE(took[i], 2198) << "each tone lasts its time";
        EXPECT_EQ(err.find("no sound") != std::string::npos, i == 1) << err;
    }
    EXPECT_NEAR(took[0], took[1], 1000) << "silent or not, the game keeps the same time";
}

// ---- Data files between two missions ----------------------------------------------------------

struct BetweenCase {
    const char* name;
    const char* change;  // shell commands run on $DATA while the first mission is on
    const char* message;
};

const BetweenCase between_cases[] = {
    {"a deleted file", "rm \"$DATA/vehic.kfs\"",
     "kestrum: vehic.kfs: File not found (No such file or directory)\n"},
    {"a changed file",
     "printf 'Defense\\n1 1 1 9 95 10 70 6 200 6 300 90 0\\n' > \"$DATA/modes.kfs\"",
     "kestrum: modes.kfs: kills to win of mode \"Defense\" is 0; it must be more than 0\n"},
    {"a file cut short", "printf 'Defense\\n1 1 1\\n' > \"$DATA/modes.kfs\"",
     "kestrum: modes.kfs: Input past end of file\n"},
};

TEST_F(MachineFaults, TheSecondMissionReadsTheDataFilesAsTheyAreThen) {
    for (const BetweenCase& c : between_cases) {
        SCOPED_TRACE(c.name);
        const RunResult run = under_x(
            "\"$GAME\" --scale 1 --data \"$DATA\" 2>game.err &\ngame=$!\n"
            "id=$(timeout 10 xdotool search --sync --onlyvisible --name '^Korvane$' | head -n 1)\n"
            "k() { xdotool key --window $id $1; sleep 0.4; }\n"
            "k space; k a; sleep 0.6\n" +
            std::string(c.change) +
            "\nk Escape; k Escape; k Escape\n"
            "kill -0 $game && echo 'first 1'\n"
            "k a; sleep 0.5\n"
            "kill -0 $game && echo 'holding 1'\n"
            "k x\nwait $game; echo \"status $?\"\n");
        const std::string err = read_text_file(test_folder() / "game.err");
        EXPECT_EQ(printed(run, "first"), 1) << "the first mission ran with the files it read\n"
                                            << err;
        EXPECT_EQ(printed(run, "holding"), 1) << "the failure stays on screen until a key";
        EXPECT_EQ(printed(run, "status"), 1) << run.out << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace korvane::testing

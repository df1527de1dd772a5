// The X server going away under the window (killed, or shut down) ends the program at once with
// status 1 and one line, on every kind of screen: drawing, still, in a tone, holding a failure.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/background.h"
#include "support/programs.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct LossCase {
    const char* what;
    const char* program;
    std::string script;        // played in the window; empty: none
    const char* fixture = "";  // the fixture's body
    int signal_number = SIGKILL;
};

// Each case shows that it has reached its screen by a file: its script's shot, the sound log's
// first tone, or the failure's message.
bool reached(const LossCase& c, const Process& program) {
    const fs::path folder = test_folder();
    if (std::string_view(c.fixture) == "fail")
        return program.err().find("File not found") != std::string::npos;
    if (std::string_view(c.fixture) == "long_tone")
        return !read_text_file(folder / "tones.log").empty();
    return fs::exists(folder / "ready.png");
}

const LossCase loss_cases[] = {
    {"the title's sea", "kestrum", "polls 200\nshot ready.png\n"},
    {"the still menu", "kestrum", "tap space\npolls 3\nshot ready.png\n"},
    {"a mission", "kestrum", "tap space\npolls 3\ntap a\nframes 20\nshot ready.png\n"},
    {"a mission, the server shut down", "kestrum",
     "tap space\npolls 3\ntap a\nframes 20\nshot ready.png\n", "", SIGTERM},
    {"the captured message box", "kestrum",
     "tap space\npolls 3\ntap a\nframes 5\ntap esc\npolls 3\nshot ready.png\n"},
    {"a long tone", "program_fixture", "", "long_tone"},
    {"a held failure", "program_fixture", "", "fail"},
    {"logo's animation", "logo", "tap space\nframes 20\nshot ready.png\n"},
    {"logo's banner, the server shut down", "logo", "polls 3\nshot ready.png\n", "", SIGTERM},
};

TEST(DisplayLoss, EndsTheProgramAtOnceWithStatusOneAndOneLine) {
    if (run_command("command -v Xvfb").status != 0) GTEST_SKIP() << "Xvfb is not installed";
    for (const LossCase& c : loss_cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = test_folder();
        fs::remove(folder / "ready.png");
        fs::remove(folder / "tones.log");
        XServer x;
        ASSERT_TRUE(x.up()) << "no X server could be started";
        std::vector<std::string> args = {(fs::path(KORVANE_BUILD_DIR) / c.program).string(),
                                         "--scale", "1", "--sound-log", "tones.log"};
        if (!c.script.empty()) {
            std::ofstream(folder / "window-script.txt") << c.script;
            args.insert(args.end(), {"--script", "window-script.txt"});
        }
        Process program(args,
                        {{"DISPLAY", x.display()},
                         {"HOME", folder.string()},
                         {"SDL_AUDIODRIVER", "dummy"},
                         {"KORVANE_FIXTURE", c.fixture}},
                        folder);
        for (int i = 0; i < 500 && program.running() && !reached(c, program); ++i) {
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_TRUE(reached(c, program)) << program.err();
        std::this_thread::sleep_for(200ms);
        ASSERT_TRUE(program.running()) << program.err();
        x.stop(c.signal_number);
        EXPECT_EQ(program.wait_for(5s), 1) << "still running or ended otherwise\n" << program.err();
        const std::string err = program.err();
        const std::string line =
            fs::path(c.program).filename().string() + ": the display was lost\n";
        EXPECT_TRUE(err.ends_with(line)) << err;
        EXPECT_EQ(err.find("X connection"), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace korvane::testing

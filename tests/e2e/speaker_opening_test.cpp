// The window's audio device is opened at the first tone: a run that never sounds the speaker never
// opens it, nor says there is no sound. (That the first tone is still heard whole, from its start,
// is the sound test's first case.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/programs.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

// The disk driver writes its file when the device opens, so the file tells whether it did.
RunResult run_fixture(const std::string& body, const std::string& audio) {
    return run_command("cd '" + test_folder().string() + "' && SDL_VIDEODRIVER=dummy " + audio +
                       " KORVANE_FIXTURE=" + body + " '" +
                       (fs::path(KORVANE_BUILD_DIR) / "program_fixture").string() + "' --scale 1");
}

TEST(SpeakerOpening, ARunWithoutTonesNeverOpensTheAudioDevice) {
    const fs::path raw = test_folder() / "never.raw";
    fs::remove(raw);
    const RunResult run =
        run_fixture("data", "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw.string() + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(raw)) << "no tone, no audio device";

    const RunResult silent = run_fixture("data", "SDL_AUDIODRIVER=none_such");
    ASSERT_EQ(silent.status, 0) << silent.err;
    EXPECT_EQ(silent.err.find("no sound"), std::string::npos)
        << "the missing device only matters once a tone asks for it\n"
        << silent.err;
}

}  // namespace
}  // namespace korvane::testing

// The game can be won: the reference player completes a Defense mission with a Bronze hull at
// the default pace, headless, in the shipped world.
#include <gtest/gtest.h>

#include "platform/program/options.h"
#include "support/test_backend.h"
#include "tools/autoplay/play.h"

namespace korvane::testing {
namespace {

TEST(Winnable, TheReferencePlayerCompletesDefenseWithBronzeAtTheDefaultPace) {
    install_test_backend();
    const MissionPlan plan{.mode = "Defense",
                           .hull_setting = 2,
                           .player = {.fps = static_cast<float>(Options{}.fps)},
                           .seed = 1,
                           .limit_seconds = 300,
                           .data = KORVANE_SOURCE_DIR "/data"};
    const MissionResult result = play_mission(plan);
    EXPECT_EQ(outcome_name(result.outcome), "completed")
        << "after " << result.seconds << " s, progress " << result.progress << ", damage "
        << result.damage << " of 400, " << result.shots_fired << " shots of 800";
    EXPECT_LE(result.seconds, 300);
    EXPECT_GE(result.progress, 200);
}

}  // namespace
}  // namespace korvane::testing

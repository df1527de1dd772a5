// The reference player's rules: it acts only on views a reaction time old, holds one of a
// player's keys at a time for at least a hand's time, aims, fires and turns as the screen shows.
#include "tools/autoplay/player.h"

#include <gtest/gtest.h>

#include <vector>

#include "mission/frame.h"
#include "mission/scene.h"
#include "mission/setup.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "support/test_backend.h"
#include "tools/autoplay/play.h"

namespace korvane::testing {
namespace {

// Checks the reference player both inside missions of the shipped data and on single views built
// by hand. play_frames puts the player's hands in as the machine's backend, runs a mission frame
// by frame and keeps the views and held keys for the tests to examine. The machine is one shared
// object, so the fixture installs a test backend before each test and play_frames then replaces
// it. The last test goes through play_mission instead and compares whole results by seed and time
// limit.
const std::filesystem::path shipped_data = KORVANE_SOURCE_DIR "/data";

// A mission of the shipped world played by the player, each frame's view and held key kept.
struct PlayedFrames {
    // May hold one view more than held has keys, since the frame that ends the mission adds no
    // key.
    std::vector<ScreenView> views;
    std::vector<int> held;  // the scan code acting in each frame, 0 when no key is down
    std::vector<std::size_t> keys_down;
    Outcome outcome = Outcome::going_on;
};

class Recorder : public FrameObserver {
  public:
    Recorder(PlayerEyes& eyes, PlayedFrames& record) : eyes_(eyes), record_(record) {}
    // Keeps a copy of the view, then passes it on; without the second step the player would see
    // nothing and press nothing.
    void frame_drawn(const ScreenView& view) override {
        record_.views.push_back(view);
        eyes_.frame_drawn(view);
    }

  private:
    PlayerEyes& eyes_;
    PlayedFrames& record_;
};

PlayedFrames play_frames(const PlayerSettings& settings, const std::string& mode, int frames) {
    PlayedFrames record;
    ReferencePlayer player(settings);
    Machine& m = machine();
    auto hands = std::make_unique<PlayerHands>(player, 7);
    PlayerEyes eyes(player, *hands);
    Recorder recorder(eyes, record);
    // The eyes already refer to the hands. Moving the unique_ptr changes the owner but not the
    // object's address, so that reference stays good.
    m.backend = std::move(hands);
    m.keyboard = {};
    m.files.data_directory = shipped_data;
    // The same values the menu's defaults give: stage 2, bearing 45, hull 400 and 800 shots.
    MissionState s = start_values({mode, 2, 45, 400, 800});
    set_up_mission(s);
    for (int frame = 0; frame < frames; ++frame) {
        record.outcome = run_frame(s, &recorder);
        if (record.outcome != Outcome::going_on) break;
        // Read after run_frame, so it is the keyboard as that frame left it.
        record.keys_down.push_back(m.keyboard.held.size());
        record.held.push_back(m.keyboard.held.empty() ? 0 : m.keyboard.held.back());
    }
    return record;
}

class PlayerTest : public ::testing::Test {
  protected:
    void SetUp() override { install_test_backend(); }
};

TEST_F(PlayerTest, HoldsOneOfAPlayersKeysAtATimeForAtLeastAHandsTime) {
    const PlayerSettings settings{.fps = 30};
    const PlayedFrames played = play_frames(settings, "Defense", 2000);
    const ReferencePlayer player(settings);
    ASSERT_EQ(player.hold_frames(), 3);
    // 0 stands for no key; the other seven are the scan codes the player may hold.
    const int allowed[] = {0, 0x48, 0x50, 0x4B, 0x4D, 0x39, 0x2C, 0x2E};
    int run = 0;
    std::vector<int> runs;
    for (std::size_t f = 0; f < played.held.size(); ++f) {
        EXPECT_LE(played.keys_down[f], 1u) << "frame " << f;
        EXPECT_NE(std::find(std::begin(allowed), std::end(allowed), played.held[f]),
                  std::end(allowed))
            << "frame " << f << " holds scan code " << played.held[f];
        // A run is a stretch of frames with the same code, and 0 counts as one too. Codes 0, 0,
        // 0x48, 0x48, 0x48, 0 give runs of 2 and 3; the last stretch is not stored, as the frame
        // limit may have cut it short.
        if (f > 0 && played.held[f] != played.held[f - 1]) {
            runs.push_back(run);
            run = 0;
        }
        ++run;
    }
    ASSERT_GT(runs.size(), 20u) << "the player does change its keys";
    // Starts at 1 because the opening run, from the first frame to the first change, is not held
    // to the minimum.
    for (std::size_t i = 1; i < runs.size(); ++i) EXPECT_GE(runs[i], 3) << "key run " << i;
    EXPECT_TRUE(machine().keyboard.queue.empty()) << "no command key is ever typed";
}

TEST_F(PlayerTest, ActsOnlyOnViewsShownAReactionTimeAgo) {
    const PlayerSettings settings{.fps = 20};
    const PlayedFrames played = play_frames(settings, "Escort", 1200);
    const int delay = ReferencePlayer(settings).delay_frames();
    ASSERT_EQ(delay, 6) << "the last frame shown, and a quarter second of 20 frames";
    // What it has not had time to see yet: a unit under the aim, lock box on, bars full.
    ScreenView unseen;
    unseen.units[0] = {.drawn = true, .x = 100, .y = 100};
    unseen.aim_x = 100;
    unseen.aim_y = 100;
    unseen.lock_box = true;
    std::vector<PlayerKey> keys;
    // This player sees the real views throughout, and its keys are what the replays below must
    // match.
    ReferencePlayer honest(settings);
    for (const ScreenView& view : played.views) {
        honest.see(view);
        keys.push_back(honest.choose_key());
    }
    for (std::size_t now = 0; now < played.views.size(); now += 97) {
        // A fresh player for each moment, as its choices depend on the views it has been given
        // before.
        ReferencePlayer player(settings);
        for (std::size_t f = 0; f <= now; ++f) {
            // With a delay of 6 and now at 97, frames 92 to 97 are swapped for the unseen view and
            // frame 91 is the newest real one. If the swap changes a key, the player acted on
            // something too recent.
            const bool too_new = f + delay > now;
            player.see(too_new ? unseen : played.views[f]);
            ASSERT_EQ(player.choose_key(), keys[f]) << "frame " << f << " seen at " << now;
        }
    }
}

// Views of a world with one unit, standing still (a step of 0) at an angle, heading 0.
ScreenView still_unit_view(float angle, float height) {
    // The other two units stand at 90, opposite the 270 that falls on the middle of the screen, so
    // they stay out of the picture.
    MissionState s = start_values({"Defense", 1, 45, 400, 800});
    s.vehicle_lines = {"", "C12R5"};
    s.unit_a = {.angle = angle, .range = 600, .height = height, .health = 100, .vehicle = 1};
    s.unit_b = {.angle = 90, .range = 500, .height = 40, .health = 100};
    s.unit_c = {.angle = 90, .range = 700, .height = 80, .health = 100};
    s.locked_health = 100;
    project_scene(s);
    return screen_view(s);
}

TEST_F(PlayerTest, FiresOnAUnitUnderTheAimStepsTowardsOneAsideAndTurnsTowardsBlips) {
    struct Case {
        const char* what;
        float angle, height;
        PlayerKey key;
    };
    // At this range 10 degrees move the unit 111 pixels sideways, from x 320 to 431 or 209, and 80
    // of height move it 80 pixels up.
    const Case cases[] = {
        {"under the aim at (320, 130)", 270, 120, PlayerKey::space},
        {"to the right, at x 431", 280, 120, PlayerKey::right},
        {"to the left, at x 209", 260, 120, PlayerKey::left},
        {"above the aim, at y 50", 270, 200, PlayerKey::up},
        {"behind, its blip to the left: turn left", 0, 120, PlayerKey::turn_left},
        {"behind, its blip to the right: turn right", 180, 120, PlayerKey::turn_right},
        {"just past the right edge: turn left to bring it in", 305, 120, PlayerKey::turn_left},
    };
    for (const Case& c : cases) {
        const PlayerSettings settings{.fps = 10};
        ReferencePlayer player(settings);
        const ScreenView view = still_unit_view(c.angle, c.height);
        PlayerKey key = PlayerKey::none;
        // The same view is shown every time, so until delay_frames() have passed there is nothing
        // old enough to act on. The key that counts is the one from the last round.
        for (int f = 0; f <= player.delay_frames() + 1; ++f) {
            player.see(view);
            key = player.choose_key();
            if (f < player.delay_frames()) {
                EXPECT_EQ(key, PlayerKey::none) << c.what << ", frame " << f;
            }
        }
        EXPECT_EQ(key, c.key) << c.what;
    }
}

TEST_F(PlayerTest, AMissionIsTheSameForTheSameSeedAndEndsUnfinishedAtTheLimit) {
    MissionPlan plan{.mode = "Attack", .player = {.fps = 15}, .seed = 3, .data = shipped_data};
    const MissionResult first = play_mission(plan);
    const MissionResult again = play_mission(plan);
    EXPECT_EQ(first.outcome, again.outcome);
    EXPECT_EQ(first.frames, again.frames);
    EXPECT_EQ(first.damage, again.damage);
    EXPECT_EQ(first.shots_fired, again.shots_fired);
    plan.seed = 4;
    // Rests on seeds 3 and 4 giving missions of different length, so a change to the rules may
    // call for another pair.
    EXPECT_NE(play_mission(plan).frames, first.frames) << "another seed, another mission";
    plan.limit_seconds = 2;
    const MissionResult cut = play_mission(plan);
    EXPECT_EQ(cut.outcome, Outcome::going_on);
    // 2 seconds at 15 frames a second.
    EXPECT_EQ(cut.frames, 30);
    EXPECT_FLOAT_EQ(cut.seconds, 2);
}

}  // namespace
}  // namespace korvane::testing

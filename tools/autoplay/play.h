// One mission played by the reference player, headless, from the game's own set-up and frames.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "mission/frame.h"
#include "platform/machine.h"
#include "tools/autoplay/player.h"

namespace korvane {

// No window, no sound, no waiting; the keys are the player's, pressed as a hand would: at each
// frame's keyboard poll the key it wants goes down and the one it held before comes up.
class PlayerHands : public Backend {
  public:
    PlayerHands(ReferencePlayer& player, double start_seconds)
        : player_(player), start_seconds_(start_seconds) {}

    void frame_drawn() { frame_waiting_ = true; }

    void poll_events() override;
    void idle() override {}
    void frame_shown() override {}
    void tone(float, float) override {}
    void sleep(double) override {}
    // The mission seeds its random numbers from the time it starts.
    LocalTime local_time() override { return {.seconds = start_seconds_}; }
    void hold_failure() override {}
    void shut_down() override {}

  private:
    ReferencePlayer& player_;
    double start_seconds_;
    bool frame_waiting_ = false;
    int held_ = 0;
};

// Shows the player each frame as drawn, and tells its hands a frame waits for keys.
class PlayerEyes : public FrameObserver {
  public:
    PlayerEyes(ReferencePlayer& player, PlayerHands& hands) : player_(player), hands_(hands) {}
    void frame_drawn(const ScreenView& view) override {
        player_.see(view);
        hands_.frame_drawn();
    }

  private:
    ReferencePlayer& player_;
    PlayerHands& hands_;
};

struct MissionPlan {
    std::string mode = "Defense";
    float hull_setting = 2;     // 1 Wooden, 2 Bronze, 3 Steel, 4 Titanium, as in the menu
    PlayerSettings player;      // its fps is the pace of the mission
    int seed = 1;               // the mission starts this many seconds after midnight
    float limit_seconds = 300;  // of the player's clock; a mission still going then is unfinished
    std::filesystem::path data = "data";
};

struct MissionResult {
    Outcome outcome = Outcome::going_on;  // going_on: unfinished at the limit
    std::int64_t frames = 0;              // frames shown
    float seconds = 0;                    // of the player's clock
    float progress = 0;
    float damage = 0;
    float shots_fired = 0;
};

// Plays the mission from the menu's inputs to its ending (its screens are not shown).
MissionResult play_mission(const MissionPlan& plan);

std::string outcome_name(Outcome outcome);

}  // namespace korvane

// The reference player: it sees each mission frame only as the screen shows it, acts on what it
// saw a human reaction time ago, and holds one of the keys a player uses at a time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "mission/screen_view.h"

namespace korvane {

enum class PlayerKey : std::uint8_t { none, up, down, left, right, space, turn_left, turn_right };

// The make codes of the keys the player holds (arrows, Space, Z and C); 0 for none.
int make_code_of(PlayerKey key);

struct PlayerSettings {
    float fps = 30;                  // the pace the mission runs at: frames of the player's clock
    float reaction_seconds = 0.25f;  // from a frame being shown to a key acting on it
    float hold_seconds = 0.1f;       // the shortest time a hand holds a key, or leaves it up
    float foresight_seconds = 2;     // how far ahead it plans to meet a unit
    float speed_error = 0.1f;        // how far off its judgement of a unit's speed is, as a share
    std::uint64_t seed = 1;          // for its misjudgements
    // Leads the units: expects them where their motion takes them by the time its key acts, and
    // fires when it expects the lock box to hold one. Without, it aims where it saw them and
    // fires when it saw the lock box hold one.
    bool leads = true;
};

class ReferencePlayer {
  public:
    explicit ReferencePlayer(const PlayerSettings& settings);

    // Each frame's view, in order, as it is drawn.
    void see(const ScreenView& view);
    // The key to hold while the frame last seen reads its keys. Decided only from views that
    // were shown at least a reaction time ago, and from the keys the player itself held.
    PlayerKey choose_key();

    // How many frames old the newest view is that a key may act on: the frame before this one
    // was shown as the keys are read, and the reaction time comes on top.
    int delay_frames() const { return delay_; }
    int hold_frames() const { return hold_; }

  private:
    struct Track;  // what the player makes of one unit's shape
    PlayerKey plan() const;
    bool unit_track(std::size_t slot, Track& track) const;
    bool shape_moves_on(int j, std::size_t slot, double& step) const;
    void judge_new_sightings();
    double normal_draw();
    PlayerKey turn_towards_blips() const;
    int aim_meeting(double target, int aim, int start, int low, int high, PlayerKey lower,
                    PlayerKey higher) const;

    PlayerSettings settings_;
    int delay_ = 1;
    int hold_ = 1;
    int foresight_ = 1;
    std::vector<ScreenView> views_;  // every view so far, frame 0 first
    std::vector<PlayerKey> keys_;    // the key held in each frame so far
    int held_for_ = 0;               // frames the current key (or none) has been held
    std::array<double, 3> speed_judgement_{1, 1, 1};  // a unit's speed as the player takes it
    std::uint64_t random_state_ = 0;
};

}  // namespace korvane

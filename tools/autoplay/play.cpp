// The reference player at the keyboard of a headless mission.
#include "tools/autoplay/play.h"

#include <cmath>
#include <memory>
#include <utility>

#include "mission/setup.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "shell/menu.h"

namespace korvane {

void PlayerHands::poll_events() {
    // Only the mission's one poll a frame follows a drawn frame.
    if (!frame_waiting_) return;
    frame_waiting_ = false;
    const int wanted = make_code_of(player_.choose_key());
    if (wanted == held_) return;
    if (held_ != 0) key_released(static_cast<std::uint8_t>(held_));
    if (wanted != 0) key_pressed(static_cast<std::uint8_t>(wanted));
    held_ = wanted;
}

std::string outcome_name(Outcome outcome) {
    switch (outcome) {
        case Outcome::completed:
            return "completed";
        case Outcome::sunk:
            return "sunk";
        case Outcome::captured:
            return "captured";
        case Outcome::going_on:
            break;
    }
    return "unfinished";
}

MissionResult play_mission(const MissionPlan& plan) {
    PlayerSettings settings = plan.player;
    settings.seed = static_cast<std::uint64_t>(plan.seed);
    ReferencePlayer player(settings);
    Machine& m = machine();
    auto backend = std::make_unique<PlayerHands>(player, plan.seed);
    PlayerHands& hands = *backend;
    // The player's hands are the machine's backend for this mission only.
    std::unique_ptr<Backend> before = std::exchange(m.backend, std::move(backend));
    m.keyboard = {};
    m.files = {};
    m.files.data_directory = plan.data;
    PlayerEyes eyes(player, hands);

    // The menu's own settings, but for the mode and the hull; the menu runs in text mode.
    MenuSettings menu;
    menu.hull_setting = plan.hull_setting;
    MissionInputs inputs = mission_inputs(menu);
    inputs.mode_name = plan.mode;
    set_screen(0);
    MissionState s = start_values(inputs);
    set_up_mission(s);

    const auto limit = static_cast<std::int64_t>(std::lround(plan.limit_seconds * plan.player.fps));
    MissionResult result;
    while (result.frames < limit) {
        result.outcome = run_frame(s, &eyes);
        if (result.outcome != Outcome::going_on) break;
        ++result.frames;
    }
    result.seconds = static_cast<float>(result.frames) / plan.player.fps;
    result.progress = s.progress;
    result.damage = s.damage;
    result.shots_fired = s.shots_fired;
    m.backend = std::move(before);
    return result;
}

}  // namespace korvane

// One frame of the mission loop, and the three end checks that open it.
#pragma once

#include <cstdint>

#include "mission/screen_view.h"
#include "mission/state.h"

namespace korvane {

enum class Outcome : std::uint8_t { going_on, sunk, captured, completed };

// Sunk before captured before completed; going_on when none holds.
Outcome end_check(const MissionState& s);

void clear_sky(const MissionState& s);
void clear_sea(const MissionState& s);

// The frame's steps in their order, from the sky clear to the copy onto the shown page. An
// ending leaves at once: at the end checks before anything is shown, or on Esc before the copy.
// An observer, when given, is shown each drawn frame before the keys are read.
Outcome run_frame(MissionState& s, FrameObserver* observer = nullptr);

// Frames until an ending, then that ending's screens.
void run_mission_loop(MissionState& s);

}  // namespace korvane

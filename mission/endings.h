// The three ways a mission ends, each with its message box and closing screens.
#pragma once

#include <string>

namespace korvane {

// "Mission Completed!", then the medal of the mode on the medal award screen.
void show_completed_ending(const std::string& mode_name);
// "Your ship has been captured!", then the sunset picture over a moving sea.
// `stroke_colour` is the mission's sea stroke colour, 0 when the mission began.
void show_captured_ending(float& stroke_colour);
// "Your ship has been sunk!", twenty explosions along the ship, then the wreck and the lifeboats.
void show_sunk_ending(float ship_x, float horizon_y, float& stroke_colour);

}  // namespace korvane

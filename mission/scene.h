// The sky and the horizon: the units' motion, where everything stands on the screen, the strikes
// of attacking units and the drawing of the sun, the scenery, the units and the posts.
#pragma once

#include <string>

#include "mission/state.h"

namespace korvane {

// The vehicle number whose units strike at the own ship.
inline constexpr float attacking_vehicle = 1;

void move_units(MissionState& s);        // A adds its step, B and C subtract theirs
void project_scene(MissionState& s);     // units, posts, scenery and sun to screen positions
void wrap_unit_angles(MissionState& s);  // an angle of 360 or more starts again at 0

bool unit_shown(const Unit& unit, float horizon_y);
bool post_shown(const Post& post, float horizon_y);

void strike_ship(MissionState& s);  // attacking units over the ship add damage
void draw_scene(MissionState& s);   // sun, scenery, units, posts

// The macro texts the scene draws, prefix and picture together.
std::string scenery_macro(const MissionState& s);
// `turn` is -90 for unit A and 90 for units B and C.
std::string unit_macro(const MissionState& s, const Unit& unit, float turn);
std::string post_macro(const MissionState& s, const Post& post);

}  // namespace korvane

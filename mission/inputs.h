// What the menu hands a mission: five inputs, which the mission only reads.
#pragma once

#include <string>

namespace korvane {

struct MissionInputs {
    std::string mode_name;    // the mode's text, as modes.kfs keys its records
    float stage_number = 0;   // 1-4
    float sun_bearing = 0;    // 45 x the sun position's index, degrees
    float hull_strength = 0;  // 200 x the hull's index
    float ammo_supply = 0;    // the ammunition text's value
};

}  // namespace korvane

// The world of one mission: the own ship, the aim, the three enemy units, the four posts and the
// pictures read from the data files. Every number is a float, counters and indices included.
#pragma once

#include <string>
#include <vector>

#include "mission/inputs.h"
#include "mission/ship_model.h"

namespace korvane {

// A moving enemy unit on its circle around the own ship.
struct Unit {
    float angle = 0;
    float step = 0;
    float range = 0;
    float height = 0;
    float health = 0;
    float vehicle = 0;
    float x = 0;  // screen position of this frame
    float y = 0;
};

// A fixed object on the horizon.
struct Post {
    float vehicle = 0;
    float bearing = 0;
    float x = 0;  // screen position of this frame
    float y = 0;
};

// The menu's inputs come first, kept as they came.
struct MissionState : MissionInputs {
    float aim_x = 0;
    float aim_y = 0;
    float ship_x = 0;
    float horizon_y = 0;
    float view_heading = 0;
    float deg_to_rad = 0;
    float damage = 0;
    float shots_fired = 0;
    float progress = 0;
    float locked_health = 0;
    float hull_colour = 0;

    Unit unit_a;
    Unit unit_b;
    Unit unit_c;
    Post post1;
    Post post2;
    Post post3;
    Post post4;

    float scenery_bearing = 0;
    float scenery_x = 0;
    float scenery_y = 0;
    float sun_x = 0;
    float sun_y = 0;
    float kills_to_win = 0;

    float stage_count = 0;
    float vehicle_count = 0;
    std::vector<std::string> stage_lines;    // element 0 stays empty
    std::vector<std::string> vehicle_lines;  // element 0 stays empty: vehicle 0 draws nothing

    ShapeCosines shape;  // shape_c90 ... shape_c123 of this frame's heading

    float stroke_colour = 0;  // the endings' sea stroke colour, 0 when the mission begins
};

// The element of a picture table at a real index; an index outside the table is an empty picture.
const std::string& picture_at(const std::vector<std::string>& lines, float index);

}  // namespace korvane

// The player's own ship on the horizon: its turning wire-frame picture, the gun muzzles, the
// damage smoke with the hull bar's colour, and the horizon line.
#pragma once

#include <array>

#include "mission/ship_model.h"
#include "mission/state.h"

namespace korvane {

// The ship's picture at the waterline, pointed end towards direction 90.
extern const std::array<ModelPrimitive, 31> own_ship_model;

struct SmokePuff {
    ModelPoint centre;
    float radius;
    int colour;
};
// Two columns over the hull's ends first, then the one over the middle.
extern const std::array<SmokePuff, 12> smoke_puffs;

void compute_shape_cosines(MissionState& s);
// Sets hull_colour from the share of the hull used up and draws the smoke that goes with it.
void draw_smoke_and_hull_colour(MissionState& s);
// The horizon line, then the ship in the foreground colour 7.
void draw_own_ship(const MissionState& s);
// The end of the left (odd shots) or right (even shots) gun barrel.
ScreenPoint muzzle(const MissionState& s, bool right);

}  // namespace korvane

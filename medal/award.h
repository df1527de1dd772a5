// The awards of the medal screen: their names, and their pictures turned by a spin factor.
#pragma once

#include <string_view>

namespace korvane {

// The name printed over the band; empty for a kind and level the game has no name for.
std::string_view medal_name_for(float medal_kind, float medal_level);

// Draws the award of this kind centred on medal_x, every horizontal offset multiplied by
// spin_factor. Kinds outside 1 to 5 draw nothing.
void draw_award(float medal_kind, float medal_level, float medal_x, float spin_factor,
                float spin_angle);

}  // namespace korvane

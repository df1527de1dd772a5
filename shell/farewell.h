// The farewell screen: the credits under a turning warship that sails along the horizon.
#pragma once

#include <span>

#include "mission/ship_model.h"

namespace korvane {

// Shows the credits and the sailing ship until a key, which it drops; leaves graphics mode on.
void show_farewell_screen();

// The farewell ship, drawn about its reference point on the horizon.
std::span<const ModelPrimitive> farewell_ship();

}  // namespace korvane

// One shot of the own ship's guns: counted, drawn from a muzzle towards the aim, tested on the
// three units; a destroyed unit comes back at once somewhere else.
#pragma once

#include "mission/state.h"

namespace korvane {

void fire_shot(MissionState& s);
// Four random draws give the unit a new angle, height, range and step; progress grows by a kill.
void replace_unit(Unit& unit, MissionState& s);

}  // namespace korvane

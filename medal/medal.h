// The medal award screen: the award's name and the award turning as it travels across a band.
#pragma once

namespace korvane {

// Expects mode 9 drawing on page 1 and showing page 0; returns on Esc.
void show_medal_screen(const float& medal_kind, const float& medal_level);

}  // namespace korvane

// The instruments over the sky: the radar, the lock box, the four status bars and the aim mark.
#pragma once

#include "mission/state.h"

namespace korvane {

// Sun and scenery lines, then the blips of units and posts that have a vehicle.
void draw_radar_contents(const MissionState& s);
// The lock box for each unit under the aim; the last of A, B, C under it sets locked_health.
void lock_test(MissionState& s);
// Rim, the two lines of the field of view and the own ship's symbol.
void draw_radar_frame(const MissionState& s);
// Target bar, the frames, progress and ammunition.
void draw_status_bars(const MissionState& s);
void draw_hull_bar(const MissionState& s);
void draw_aim_mark(const MissionState& s);

// Whether a screen position lies strictly within 15 pixels of the aim on both axes.
bool under_aim(float x, float y, const MissionState& s);

// Where the instruments stand, for drawing them and for the view of the screen the same.
struct RadarPoint {
    float x, y;
};
// The centre of a unit's blip.
RadarPoint unit_blip(const Unit& unit, const MissionState& s);
// The radar's rim point of a bearing: 90 up, 0 left, 180 right.
RadarPoint radar_rim(float bearing, const MissionState& s);
// The right-hand ends of the bars.
float hull_bar_end(const MissionState& s);
float ammo_bar_end(const MissionState& s);
float target_bar_end(const MissionState& s);
float progress_bar_end(const MissionState& s);

}  // namespace korvane

// Radar, lock box, status bars and aim mark of the mission screen.
#include "mission/instruments.h"

#include <cmath>
#include <initializer_list>

#include "platform/platform.h"

namespace korvane {

namespace {

constexpr float radar_x = 50;
constexpr float radar_y = 40;

void draw_radar_line(float bearing, const MissionState& s, int colour) {
    const RadarPoint rim = radar_rim(bearing, s);
    draw_line(radar_x, radar_y, rim.x, rim.y, colour);
}

void draw_unit_blip(const Unit& unit, const MissionState& s) {
    if (unit.vehicle == 0) return;
    const RadarPoint blip = unit_blip(unit, s);
    draw_circle(blip.x, blip.y, 1, 12);
}

// Posts have no distance of their own: they stand at unit C's range.
void draw_post_blip(const Post& post, const MissionState& s) {
    if (post.vehicle == 0) return;
    const float b = post.bearing * s.deg_to_rad;
    const float range = s.unit_c.range;
    draw_circle(radar_x - std::cos(b) * range / 20, radar_y - std::sin(b) * range * 3 / 80, 1, 11);
}

void lock_on(const Unit& unit, MissionState& s) {
    // With no unit under the aim, locked_health keeps its earlier value and the target bar keeps
    // showing it.
    if (!under_aim(unit.x, unit.y, s)) return;
    draw_box(s.aim_x + 10, s.aim_y + 8, s.aim_x - 10, s.aim_y - 8, 12);
    s.locked_health = unit.health;
}

}  // namespace

bool under_aim(float x, float y, const MissionState& s) {
    return x + 15 > s.aim_x && x - 15 < s.aim_x && y + 15 > s.aim_y && y - 15 < s.aim_y;
}

RadarPoint unit_blip(const Unit& unit, const MissionState& s) {
    const float a = unit.angle * s.deg_to_rad;
    return {radar_x + std::cos(a) * unit.range / 20, radar_y + std::sin(a) * unit.range * 3 / 80};
}

RadarPoint radar_rim(float bearing, const MissionState& s) {
    const float b = bearing * s.deg_to_rad;
    return {radar_x - 45 * std::cos(b), radar_y - 33 * std::sin(b)};
}

float hull_bar_end(const MissionState& s) {
    return 350 - s.damage / s.hull_strength * 200;
}

float ammo_bar_end(const MissionState& s) {
    return 350 - s.shots_fired / s.ammo_supply * 200;
}

float target_bar_end(const MissionState& s) {
    return s.locked_health + 150;
}

float progress_bar_end(const MissionState& s) {
    return s.progress + 150;
}

void draw_radar_contents(const MissionState& s) {
    draw_radar_line(s.sun_bearing, s, 6);
    draw_radar_line(s.scenery_bearing, s, 4);
    for (const Unit* unit : {&s.unit_a, &s.unit_b, &s.unit_c}) draw_unit_blip(*unit, s);
    for (const Post* post : {&s.post1, &s.post2, &s.post3, &s.post4}) draw_post_blip(*post, s);
}

void lock_test(MissionState& s) {
    lock_on(s.unit_a, s);
    lock_on(s.unit_b, s);
    lock_on(s.unit_c, s);
}

void draw_radar_frame(const MissionState& s) {
    draw_circle(radar_x, radar_y, 45, 10);
    // The lines stand 60 degrees apart around 90 minus the heading; a heading of 30 gives bearings
    // 90 and 30.
    draw_radar_line(120 - s.view_heading, s, 10);
    draw_radar_line(60 - s.view_heading, s, 10);
    // The second arc starts where the first ends and returns to its start, closing the outline.
    draw_arc(radar_x, radar_y, 10, 12, 1.5f, 5, 4);
    draw_arc(radar_x, radar_y, 10, 12, 5, 1.5f, 4);
}

void draw_status_bars(const MissionState& s) {
    draw_box(150, 35, 250, 45, 8);
    draw_box(150, 35, target_bar_end(s), 45, 12);
    draw_box(150, 10, 350, 20, 8);
    draw_box(150, 25, 350, 30, 8);
    draw_box(150, 58, 350, 50, 8);
    draw_box(150, 58, progress_bar_end(s), 50, 9);
    draw_box(150, 30, ammo_bar_end(s), 25, 11);
}

void draw_hull_bar(const MissionState& s) {
    draw_box(150, 10, hull_bar_end(s), 20, round_int(s.hull_colour));
}

void draw_aim_mark(const MissionState& s) {
    const float x = s.aim_x;
    const float y = s.aim_y;
    // The strokes start 4 pixels from the centre vertically and 6 horizontally, leaving the aimed
    // point itself uncovered.
    draw_line(x, y + 10, x, y + 4, 15);
    draw_line(x, y - 10, x, y - 4, 15);
    draw_line(x - 6, y, x - 14, y, 15);
    draw_line(x + 6, y, x + 14, y, 15);
}

}  // namespace korvane

// The sky and horizon objects of a mission frame.
#include "mission/scene.h"

#include <cmath>
#include <initializer_list>

#include "platform/platform.h"

namespace korvane {

namespace {

// Units fly above the horizon on the far side of their circle.
void project_unit(Unit& unit, const MissionState& s) {
    // The far side is where the sine is negative: at angle 270 and heading 0 a unit stands at x
    // 320, its full height above the horizon. Angles 240 to 300 span the screen's 640 pixels.
    const float phi = (unit.angle + s.view_heading) * s.deg_to_rad;
    unit.x = 320 + 640 * std::cos(phi);
    unit.y = s.horizon_y + unit.height * std::sin(phi);
}

// Bearings stand in front when their sine is positive; `lift` is how far above the horizon.
void project_bearing(float bearing, float lift, const MissionState& s, float& x, float& y) {
    // The signs are the reverse of project_unit's, so bearing 90 lies in the same direction as
    // unit angle 270.
    const float phi = (bearing + s.view_heading) * s.deg_to_rad;
    x = 320 - 640 * std::cos(phi);
    y = s.horizon_y - lift * std::sin(phi);
}

void wrap_angle(Unit& unit) {
    // Restarts at 0 without carrying the excess: 360.4 becomes 0, not 0.4. Negative angles stay as
    // they are, which cosine and sine accept.
    if (unit.angle >= 360) unit.angle = 0;
}

void strike_with(const Unit& unit, MissionState& s) {
    // With ship_x at 320 the floored x must lie from 251 to 389. Each matching unit adds its own
    // point of damage on every call.
    if (unit.vehicle == attacking_vehicle && floor(unit.x) > s.ship_x - 70 &&
        floor(unit.x) < s.ship_x + 70 && unit.y < s.horizon_y) {
        s.damage = s.damage + 1;
        draw_circle(unit.x, unit.y, 3, 14);
    }
}

std::string anchor(float x, float y) {
    return to_text(floor(x)) + "," + to_text(floor(y));
}

}  // namespace

void move_units(MissionState& s) {
    s.unit_a.angle = s.unit_a.angle + s.unit_a.step;
    s.unit_b.angle = s.unit_b.angle - s.unit_b.step;
    s.unit_c.angle = s.unit_c.angle - s.unit_c.step;
}

// Stores the positions that the strikes, the shown tests and the drawing read, so it must follow
// any change of angle or heading in the frame.
void project_scene(MissionState& s) {
    project_unit(s.unit_a, s);
    project_unit(s.unit_b, s);
    project_unit(s.unit_c, s);
    for (Post* post : {&s.post1, &s.post2, &s.post3, &s.post4}) {
        // A lift of 1 hardly raises the object but puts y above the horizon line when it is in
        // front, which post_shown and draw_scene test.
        project_bearing(post->bearing, 1, s, post->x, post->y);
    }
    project_bearing(s.scenery_bearing, 1, s, s.scenery_x, s.scenery_y);
    project_bearing(s.sun_bearing, 120, s, s.sun_x, s.sun_y);
}

void wrap_unit_angles(MissionState& s) {
    wrap_angle(s.unit_a);
    wrap_angle(s.unit_b);
    wrap_angle(s.unit_c);
}

bool unit_shown(const Unit& unit, float horizon_y) {
    return unit.y < horizon_y && unit.x > 0 && unit.x < 640;
}

bool post_shown(const Post& post, float horizon_y) {
    return post.y < horizon_y && post.x > 0 && post.x < 640;
}

void strike_ship(MissionState& s) {
    strike_with(s.unit_a, s);
    strike_with(s.unit_b, s);
    strike_with(s.unit_c, s);
}

std::string scenery_macro(const MissionState& s) {
    return "s4ta0bm" + anchor(s.scenery_x, s.scenery_y) +
           picture_at(s.stage_lines, s.stage_number) +
           picture_at(s.stage_lines, s.stage_number + s.stage_count);
}

std::string unit_macro(const MissionState& s, const Unit& unit, float turn) {
    // The sign of the step makes the turn follow the motion: -90 for a unit moving right across
    // the view, 90 for one moving left. Unit A moves right on a positive step, B and C on a
    // negative one.
    return "ta" + to_text(sgn(unit.step) * turn) + "bm" + anchor(unit.x, unit.y) +
           picture_at(s.vehicle_lines, unit.vehicle);
}

std::string post_macro(const MissionState& s, const Post& post) {
    return "ta0bm" + anchor(post.x, post.y) + picture_at(s.vehicle_lines, post.vehicle);
}

void draw_scene(MissionState& s) {
    // The sun and the scenery are drawn whenever they are in front, so they slide in at the edges.
    if (s.sun_y < s.horizon_y) draw_circle(s.sun_x, s.sun_y, 20, 14);
    if (s.scenery_y < s.horizon_y) draw_macro(scenery_macro(s));
    if (unit_shown(s.unit_a, s.horizon_y)) draw_macro(unit_macro(s, s.unit_a, -90));
    if (unit_shown(s.unit_b, s.horizon_y)) draw_macro(unit_macro(s, s.unit_b, 90));
    if (unit_shown(s.unit_c, s.horizon_y)) draw_macro(unit_macro(s, s.unit_c, 90));
    for (const Post* post : {&s.post1, &s.post2, &s.post3, &s.post4}) {
        if (post_shown(*post, s.horizon_y)) draw_macro(post_macro(s, *post));
    }
}

}  // namespace korvane

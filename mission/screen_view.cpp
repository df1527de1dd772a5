// The mission screen of a frame as its watcher sees it.
#include "mission/screen_view.h"

#include "mission/instruments.h"
#include "mission/scene.h"
#include "platform/platform.h"

namespace korvane {

namespace {

// Shapes are drawn from their floored anchor; a shape with no picture draws nothing.
SeenPoint shape_point(bool shown, const std::string& picture, float x, float y) {
    // The empty test covers vehicle 0, whose table element holds no picture, and any index outside
    // the table.
    if (!shown || picture.empty()) return {};
    return {.drawn = true, .x = round_int(floor(x)), .y = round_int(floor(y))};
}

SeenPoint unit_point(const Unit& unit, const MissionState& s) {
    return shape_point(unit_shown(unit, s.horizon_y), picture_at(s.vehicle_lines, unit.vehicle),
                       unit.x, unit.y);
}

SeenPoint post_point(const Post& post, const MissionState& s) {
    return shape_point(post_shown(post, s.horizon_y), picture_at(s.vehicle_lines, post.vehicle),
                       post.x, post.y);
}

SeenPoint drawn_at(RadarPoint p) {
    return {.drawn = true, .x = round_int(p.x), .y = round_int(p.y)};
}

SeenPoint blip_point(const Unit& unit, const MissionState& s) {
    if (unit.vehicle == 0) return {};
    return drawn_at(unit_blip(unit, s));
}

SeenPoint rim_point(float bearing, const MissionState& s) {
    return drawn_at(radar_rim(bearing, s));
}

}  // namespace

ScreenView screen_view(const MissionState& s) {
    ScreenView view;
    const Unit* units[] = {&s.unit_a, &s.unit_b, &s.unit_c};
    const Post* posts[] = {&s.post1, &s.post2, &s.post3, &s.post4};
    for (std::size_t i = 0; i < 3; ++i) {
        view.units[i] = unit_point(*units[i], s);
        view.unit_blips[i] = blip_point(*units[i], s);
        if (under_aim(units[i]->x, units[i]->y, s)) view.lock_box = true;
    }
    for (std::size_t i = 0; i < 4; ++i) view.posts[i] = post_point(*posts[i], s);
    view.view_line_ends = {rim_point(120 - s.view_heading, s), rim_point(60 - s.view_heading, s)};
    view.aim_x = round_int(s.aim_x);
    view.aim_y = round_int(s.aim_y);
    view.hull_bar = round_int(hull_bar_end(s));
    view.ammo_bar = round_int(ammo_bar_end(s));
    view.target_bar = round_int(target_bar_end(s));
    view.progress_bar = round_int(progress_bar_end(s));
    return view;
}

}  // namespace korvane

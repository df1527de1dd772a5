// The mission loop: the order of a frame's steps and the page scheme.
#include "mission/frame.h"

#include "mission/controls.h"
#include "mission/endings.h"
#include "mission/instruments.h"
#include "mission/own_ship.h"
#include "mission/scene.h"
#include "platform/platform.h"

namespace korvane {

Outcome end_check(const MissionState& s) {
    if (s.damage >= s.hull_strength) return Outcome::sunk;
    if (s.shots_fired > s.ammo_supply) return Outcome::captured;
    // Compared as progress itself: six kills of a six-kill mode leave 199.99998, which must not
    // count as full, though 199.99998 + 150 would round to 350 in single precision.
    if (s.progress >= 200) return Outcome::completed;
    return Outcome::going_on;
}

void clear_sky(const MissionState& s) {
    fill_box(0, 0, 640, s.horizon_y, 0);
}

// Whatever a picture drew below the waterline goes again: the sea stays black.
void clear_sea(const MissionState& s) {
    fill_box(0, 350, 640, s.horizon_y + 1, 0);
}

Outcome run_frame(MissionState& s, FrameObserver* observer) {
    clear_sky(s);
    compute_shape_cosines(s);
    move_units(s);
    project_scene(s);
    wrap_unit_angles(s);
    if (const Outcome ending = end_check(s); ending != Outcome::going_on) return ending;
    strike_ship(s);
    draw_scene(s);
    draw_radar_contents(s);
    lock_test(s);
    draw_radar_frame(s);
    draw_status_bars(s);
    draw_smoke_and_hull_colour(s);
    draw_hull_bar(s);
    draw_aim_mark(s);
    draw_own_ship(s);
    clear_sea(s);
    if (observer != nullptr) observer->frame_drawn(screen_view(s));
    const std::string key_text = poll_key();
    const int scan_code = read_scan_code();
    apply_scan_code(s, scan_code);
    if (apply_key_text(s, key_text) == Command::give_up) return Outcome::captured;
    wrap_heading(s);
    copy_page(1, 0);
    return Outcome::going_on;
}

void run_mission_loop(MissionState& s) {
    Outcome ending = Outcome::going_on;
    while (ending == Outcome::going_on) ending = run_frame(s);
    switch (ending) {
        case Outcome::sunk:
            show_sunk_ending(s.ship_x, s.horizon_y, s.stroke_colour);
            break;
        case Outcome::captured:
            show_captured_ending(s.stroke_colour);
            break;
        case Outcome::completed:
            show_completed_ending(s.mode_name);
            break;
        case Outcome::going_on:
            break;
    }
}

}  // namespace korvane

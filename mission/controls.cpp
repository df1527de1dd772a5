// Held keys and command keys of a mission frame.
#include "mission/controls.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "mission/shots.h"
#include "platform/platform.h"

namespace korvane {

namespace {

// Extended keys come as character 0 and the scan code.
constexpr std::string_view esc_key{"\x1b", 1};
// The length is given because a view built from the literal alone would stop at the leading zero
// and come out empty.
constexpr std::string_view shift_tab_key{"\0\x0f", 2};
constexpr std::string_view alt_f10_key{"\0\x71", 2};
constexpr std::string_view f1_key{"\0;", 2};

// The secret key that puts vehicle 8 on every post.
constexpr float post_vehicle_for_shift_tab = 8;
// Alt+F10 leaves progress one short of full.
constexpr float progress_for_alt_f10 = 199;

}  // namespace

void apply_control(MissionState& s, Control control) {
    switch (control) {
        case Control::ship_left:
            s.ship_x = s.ship_x - 5;
            break;
        case Control::ship_centre:
            s.ship_x = 320;
            break;
        case Control::ship_right:
            s.ship_x = s.ship_x + 5;
            break;
        case Control::turn_left:
            s.view_heading = s.view_heading - 4;
            break;
        case Control::turn_right:
            s.view_heading = s.view_heading + 4;
            break;
        case Control::aim_up:
            // The limit is tested before the step, so an aim at 21 still moves to 11, while one at
            // 20 stays.
            if (s.aim_y > 20) s.aim_y = s.aim_y - 10;
            break;
        case Control::aim_left:
            if (s.aim_x > 20) s.aim_x = s.aim_x - 10;
            break;
        case Control::aim_right:
            if (s.aim_x < 620) s.aim_x = s.aim_x + 10;
            break;
        case Control::aim_down:
            // Keeps the aim above the waterline: with horizon_y at 200, an aim at 184 moves to 194
            // and one at 185 stays.
            if (s.horizon_y - 15 > s.aim_y) s.aim_y = s.aim_y + 10;
            break;
        case Control::fire:
            fire_shot(s);
            break;
    }
}

void apply_scan_code(MissionState& s, int scan_code) {
    for (const ControlKey& key : control_keys) {
        if (key.scan_code == scan_code) {
            apply_control(s, key.control);
            return;
        }
    }
}

Command apply_key_text(MissionState& s, const std::string& key_text) {
    if (key_text == esc_key) return Command::give_up;
    if (key_text == shift_tab_key) {
        // Pointers let the loop change the posts in the state itself; a post whose vehicle was 0
        // gets one too and so gains a radar blip.
        for (Post* post : {&s.post1, &s.post2, &s.post3, &s.post4}) {
            post->vehicle = post_vehicle_for_shift_tab;
        }
    } else if (key_text == alt_f10_key) {
        // end_check completes the mission at 200, so this value alone does not end it.
        s.progress = progress_for_alt_f10;
    } else if (key_text == "p" || key_text == "P") {
        show_pause_screen();
    } else if (key_text == f1_key) {
        show_help_screen();
    }
    return Command::none;
}

void wrap_heading(MissionState& s) {
    // Resets instead of subtracting a turn: 356 turned right reaches 360 and becomes 0. Nothing is
    // lost while headings are multiples of 4, the turning step.
    if (std::fabs(s.view_heading) >= 360) s.view_heading = 0;
}

}  // namespace korvane

// The input step of a mission frame: the held key's scan code drives aim, ship, view and guns;
// the queued key text drives Esc, pause, help and the two unlisted combinations.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "mission/state.h"

namespace korvane {

enum class Control : std::uint8_t {
    ship_left,
    ship_centre,
    ship_right,
    turn_left,
    turn_right,
    aim_up,
    aim_left,
    aim_right,
    aim_down,
    fire,
};

struct ControlKey {
    int scan_code;  // PC set 1 make code: the key position on a US layout
    Control control;
};

// Walked from the top; the first equal row acts.
inline constexpr std::array<ControlKey, 10> control_keys = {{
    {0x2F, Control::ship_left},    // V
    {0x30, Control::ship_centre},  // B
    {0x31, Control::ship_right},   // N
    {0x2C, Control::turn_left},    // Z
    {0x2E, Control::turn_right},   // C
    {0x48, Control::aim_up},       // up arrow, keypad 8
    {0x4B, Control::aim_left},     // left arrow, keypad 4
    {0x4D, Control::aim_right},    // right arrow, keypad 6
    {0x50, Control::aim_down},     // down arrow, keypad 2
    {0x39, Control::fire},         // Space
}};

void apply_control(MissionState& s, Control control);
// At most one continuous control a frame; a code without a row does nothing.
void apply_scan_code(MissionState& s, int scan_code);

enum class Command : std::uint8_t { none, give_up };
// At most one command a frame; give_up means Esc ended the mission at once.
Command apply_key_text(MissionState& s, const std::string& key_text);

// The view turns back to 0 once it has gone a whole turn either way.
void wrap_heading(MissionState& s);

// Drawn on the shown page over the last frame; each waits for any key.
void show_pause_screen();
void show_help_screen();

}  // namespace korvane

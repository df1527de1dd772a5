// The main menu: the five mission settings in a text-mode panel, and the hand-over to a mission.
#pragma once

#include <string>

#include "mission/inputs.h"

namespace korvane {

// The menu's settings, each an index counted from 1 into its option table.
struct MenuSettings {
    float mode_setting = 1;
    float stage_setting = 2;
    float sun_setting = 1;
    float hull_setting = 2;
    float ammo_setting = 2;
};

enum class MenuAction { accept, exit };

struct MenuResult {
    MenuAction action = MenuAction::exit;
    MissionInputs inputs;  // only meaningful with accept
};

// Shows the menu in text mode from the defaults and handles keys until Accept or Exit.
MenuResult run_main_menu();

// The inputs a mission gets from these settings.
MissionInputs mission_inputs(const MenuSettings& settings);

}  // namespace korvane

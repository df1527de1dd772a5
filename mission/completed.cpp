// The completed ending: "Mission Completed!", then the medal of the mission's mode.
#include <array>

#include "medal/medal.h"
#include "mission/ending_parts.h"
#include "mission/endings.h"
#include "platform/platform.h"

namespace korvane {

namespace {

struct MedalRow {
    std::string_view mode;
    float medal_kind;
    float medal_level;
};

// Compared in this order, letter case ignored.
constexpr std::array<MedalRow, 6> medal_rows = {{
    {"Patrolling", 1, 1},
    {"Attack", 2, 2},
    {"Landing", 2, 1},
    {"Defense", 3, 2},
    {"Escort", 3, 1},
    {"Reconnaissance", 1, 2},
}};

}  // namespace

MedalAward medal_for_mode(const std::string& mode_name) {
    MedalAward award;
    const std::string mode = lower_case(mode_name);
    for (const MedalRow& row : medal_rows) {
        if (mode == lower_case(row.mode)) award = {row.medal_kind, row.medal_level};
    }
    return award;
}

void show_completed_ending(const std::string& mode_name) {
    show_message_box(Ending::completed);
    // The box stays shown on page 0 while the medal screen's frames are drawn on page 1.
    set_screen(9, 1, 0);
    wait_for_esc();
    const MedalAward award = medal_for_mode(mode_name);
    show_medal_screen(award.medal_kind, award.medal_level);
}

}  // namespace korvane

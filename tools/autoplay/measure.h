// The pace measurement: every mode and hull at a range of paces, the shares of the outcomes and
// the median time to complete, and the pace that follows from them.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "tools/autoplay/play.h"

namespace korvane {

inline constexpr std::string_view measured_modes[] = {"Defense", "Escort",  "Reconnaissance",
                                                      "Attack",  "Landing", "Patrolling"};
inline constexpr std::string_view measured_hulls[] = {"Wooden", "Bronze", "Steel", "Titanium"};
inline constexpr int measured_paces[] = {10, 12, 15, 18, 20, 24, 30};

// The default pace is the fastest at which the player completes every mode with this hull...
inline constexpr int chosen_hull = 2;  // Bronze
// ...in at least this share of its missions, each within the mission limit.
inline constexpr float chosen_share = 0.8f;

struct CellFigures {
    int mode = 0;  // indices into the tables above
    int hull = 0;
    int fps = 0;
    int missions = 0;
    int completed = 0;
    int sunk = 0;
    int captured = 0;
    int unfinished = 0;
    float median_seconds = 0;  // of the completed missions; 0 when none was
};

struct MeasureSettings {
    int missions = 20;  // a cell's seeds are 1 ... missions
    int jobs = 1;       // processes playing cells side by side
    MissionPlan base;   // the player's reaction and hold, the limit, the data folder
    std::vector<int> hulls = {0, 1, 2, 3};
    std::vector<int> paces = {std::begin(measured_paces), std::end(measured_paces)};
};

// Every cell of every mode, with the settings' hulls and paces; none when a process failed.
std::vector<CellFigures> measure_all(const MeasureSettings& settings);
// One cell's missions.
CellFigures measure_cell(const MeasureSettings& settings, int mode, int hull, int fps);

// The same measure for another player: what it is, and its cells with the chosen hull.
struct PlayerVariant {
    std::string what;
    PlayerSettings player;
    std::vector<CellFigures> cells;
};
// The reference player with one setting changed at a time, and the player that does not lead.
std::vector<PlayerVariant> player_variants(const PlayerSettings& reference);

float median(std::vector<float> values);
// The fastest pace at which every mode with the chosen hull is completed in the chosen share
// of its missions; 0 when no pace is.
int fastest_winnable_pace(const std::vector<CellFigures>& cells);

// docs/pace.md: how it was measured, the table, the plot and the pace that follows.
std::string pace_report(const std::vector<CellFigures>& cells, const MeasureSettings& settings,
                        const std::vector<PlayerVariant>& variants, std::string_view plot_name,
                        std::string_view players_plot_name = {});

}  // namespace korvane

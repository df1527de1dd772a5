// One mission, from reading the data files to the outcome screens.
#pragma once

#include <string>

namespace korvane {

// The data files a mission reads, in the data directory.
inline constexpr std::string_view mission_data_files[] = {"modes.kfs", "options.kfs",
                                                          "escenari.kfs", "vehic.kfs"};

// Plays one mission to its outcome screen and returns; the inputs are only read.
void run_mission(const std::string& mode_name, const float& stage_number, const float& sun_bearing,
                 const float& hull_strength, const float& ammo_supply);

}  // namespace korvane

// One mission, from reading the data files to the outcome screens.
#pragma once

#include <string_view>

#include "mission/inputs.h"

namespace korvane {

// The data files a mission reads, in the data directory.
inline constexpr std::string_view mission_data_files[] = {"modes.kfs", "options.kfs",
                                                          "escenari.kfs", "vehic.kfs"};

// Plays one mission to its outcome screen and returns; the inputs are only read.
void run_mission(const MissionInputs& inputs);

}  // namespace korvane

// Small worlds for the mission tests: data folders written on the spot, and ready-made states.
#pragma once

#include <filesystem>
#include <string>

#include "mission/setup.h"
#include "mission/state.h"
#include "support/test_backend.h"

namespace korvane::testing {

// The six modes, in the order of the shipped modes file.
inline constexpr const char* mode_names[] = {"Defense", "Escort",  "Reconnaissance",
                                             "Attack",  "Landing", "Patrolling"};

struct WorldFiles {
    std::string modes =
        "Defense\n"
        "1, 2, 3, 4, 90, 5, 60, 6, 120, 0, 0, 90, 10\n";
    std::string options = "4\n8\n";
    std::string escenari = "C1R1\nC2R2\nC3R3\nC4R4\nC5R5\nC6R6\nC7R7\nC8R8\n";
    std::string vehic = "C12R1\nC12R2\nC12R3\nC12R4\nC12R5\nC12R6\nC12R7\nC12R8\n";
};

// Writes the four files (an empty text leaves that file out) into a fresh folder of the current
// test and makes it the data directory.
std::filesystem::path use_world(const WorldFiles& files, const std::string& folder = "world");

// The state of a mission that has been set up in graphics mode with the given world, page 1
// drawn while page 0 is shown.
MissionState set_up_world(const WorldFiles& files, const std::string& mode = "Defense",
                          float stage = 1, float hull = 200, float ammo = 800);

// A state with start values and no file read: units and posts of vehicle 0, empty pictures.
MissionState bare_state(float hull = 200, float ammo = 800);

}  // namespace korvane::testing

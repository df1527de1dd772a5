// Small worlds for the mission tests.
#include "mission_world.h"

#include <fstream>

#include "platform/platform.h"
#include "support/programs.h"

namespace korvane::testing {

namespace fs = std::filesystem;

// Builds the data folder and the mission state that tests start from. use_world writes the files
// and points the machine at them, set_up_world then runs the game's own set-up on that folder, and
// bare_state reads no file and fills the tables by hand.
fs::path use_world(const WorldFiles& files, const std::string& folder) {
    const fs::path dir = test_folder() / folder;
    // A file left from an earlier world would otherwise stand in for one that this world leaves
    // out.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::pair<const char*, const std::string*> contents[] = {
        {"modes.kfs", &files.modes},
        {"options.kfs", &files.options},
        {"escenari.kfs", &files.escenari},
        {"vehic.kfs", &files.vehic}};
    for (const auto& [name, text] : contents) {
        if (!text->empty()) std::ofstream(dir / name, std::ios::binary) << *text;
    }
    machine().files.data_directory = dir;
    return dir;
}

MissionState set_up_world(const WorldFiles& files, const std::string& mode, float stage, float hull,
                          float ammo) {
    use_world(files);
    MissionState s = start_values({mode, stage, 90, hull, ammo});
    set_up_mission(s);
    return s;
}

MissionState bare_state(float hull, float ammo) {
    MissionState s = start_values({"Defense", 1, 90, hull, ammo});
    s.kills_to_win = 10;
    // Indices 0 to 8, so vehicle and stage numbers up to 8 find an empty picture.
    s.stage_lines.assign(9, {});
    s.vehicle_lines.assign(9, {});
    s.locked_health = s.unit_a.health;
    set_screen(9, 1, 0);
    return s;
}

}  // namespace korvane::testing

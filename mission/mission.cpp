// A mission from its set-up to its outcome screen.
#include "mission/mission.h"

#include "mission/frame.h"
#include "mission/setup.h"

namespace korvane {

void run_mission(const std::string& mode_name, const float& stage_number, const float& sun_bearing,
                 const float& hull_strength, const float& ammo_supply) {
    MissionState s = start_values(mode_name, stage_number, sun_bearing, hull_strength, ammo_supply);
    set_up_mission(s);
    run_mission_loop(s);
}

}  // namespace korvane

// A mission from its set-up to its outcome screen.
#include "mission/mission.h"

#include "mission/frame.h"
#include "mission/setup.h"

namespace korvane {

void run_mission(const MissionInputs& inputs) {
    MissionState s = start_values(inputs);
    set_up_mission(s);
    run_mission_loop(s);
}

}  // namespace korvane

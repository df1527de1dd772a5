// Fuzz target: the four data files as arbitrary bytes through the mission set-up and one frame.
// A broken world must end with a message, never a crash, a hang or a huge allocation.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_machine.h"
#include "mission/frame.h"
#include "mission/setup.h"
#include "platform/platform.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::World world = fuzzing::split_world({data, size});
    fuzzing::reset_machine({}, 2, 1000);
    fuzzing::install_files(world);
    try {
        MissionState s = start_values({world.mode_name, world.stage_number, world.sun_bearing,
                                       world.hull_strength, world.ammo_supply});
        set_up_mission(s);
        run_frame(s);
    } catch (const fuzzing::RunEnded&) {
        // The set-up failed with its message, or the frame led into an ending's wait.
    }
    fuzzing::check_colours(machine().display);
    return 0;
}

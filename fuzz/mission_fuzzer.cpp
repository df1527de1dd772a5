// Fuzz target: whole missions headless, with arbitrary data files and arbitrary keys, for a
// bounded number of frames and keyboard polls, through the endings and the medal screen.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_machine.h"
#include "mission/mission.h"
#include "platform/platform.h"

using namespace korvane;

namespace {

constexpr int frame_limit = 400;
constexpr int poll_limit = 4000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::World world = fuzzing::split_world({data, size});
    fuzzing::reset_machine(world.keys, frame_limit, poll_limit);
    fuzzing::install_files(world);
    try {
        run_mission({world.mode_name, world.stage_number, world.sun_bearing, world.hull_strength,
                     world.ammo_supply});
    } catch (const fuzzing::RunEnded&) {
        // A failure's message, or the frame or poll budget spent.
    }
    fuzzing::check_colours(machine().display);
    return 0;
}

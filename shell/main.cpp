// kestrum: the naval gunnery game.
#include "mission/mission.h"
#include "platform/program.h"
#include "shell/flow.h"

// Passes the program's description and run_game, as a callback, to run_program, whose result
// becomes the process's exit code.
int main(int argc, char** argv) {
    static constexpr korvane::ProgramInfo info{
        .name = "kestrum",
        .window_title = "Korvane",
        .summary = "Korvane, a naval gunnery game",
        .data_files = korvane::mission_data_files,
    };
    return korvane::run_program(argc, argv, info, korvane::run_game);
}

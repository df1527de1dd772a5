// The process on POSIX systems: the command line is UTF-8 already, the streams take bytes as they
// are, SDL turns an interrupt or a terminate signal into the window's quit, and the window sees
// Ctrl+Break as Ctrl and Pause.
#include "platform/program/process.h"

namespace korvane {

std::vector<std::string> program_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void prepare_standard_streams() {}

void end_on_break() {}

}  // namespace korvane

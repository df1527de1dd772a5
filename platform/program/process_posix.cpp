// The process on POSIX systems: the command line is UTF-8 already, the streams take bytes as they
// are, and SDL turns an interrupt or a terminate signal into the window's quit.
#include "platform/program/process.h"

namespace korvane {

std::vector<std::string> program_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void prepare_standard_streams() {}

void end_on_console_break() {}

}  // namespace korvane

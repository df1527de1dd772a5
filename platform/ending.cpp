// The one fatal-error path and the end of the program.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/platform.h"

namespace korvane {

namespace {

void write_to_standard_error(std::string_view subject, std::string_view message) {
    std::string line = machine().program_name + ": ";
    if (!subject.empty()) line.append(subject).append(": ");
    line.append(message).append("\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void fail(std::string_view subject, std::string_view message) {
    Machine& m = machine();
    if (m.ending) {
        // A failure while showing or shutting down a failure: say it and go, touching nothing.
        write_to_standard_error(subject, message);
        std::_Exit(1);
    }
    m.ending = true;
    print_line(message);
    write_to_standard_error(subject, message);
    if (m.backend) {
        m.backend->hold_failure();
        m.backend->shut_down();
    }
    std::exit(1);
}

void end_program(int status) {
    Machine& m = machine();
    if (m.ending) std::_Exit(status);
    m.ending = true;
    if (m.backend) m.backend->shut_down();
    std::exit(status);
}

}  // namespace korvane

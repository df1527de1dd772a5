// The one fatal-error path and the end of the program.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/control_bytes.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace korvane {

namespace {

void write_to_standard_error(std::string_view subject, std::string_view message,
                             std::string_view reason) {
    // The subject and the message may repeat a data file's text.
    std::string line = machine().program_name + ": ";
    if (!subject.empty()) line.append(escape_control_bytes(subject)).append(": ");
    line.append(escape_control_bytes(message));
    if (!reason.empty()) line.append(" (").append(escape_control_bytes(reason)).append(")");
    line.append("\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// Ending again while already ending (a backend that fails or ends the program while it shuts
// down or holds a failure): go at once, without running the shut-down a second time.
[[noreturn]] void end_at_once(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace

void fail(std::string_view subject, std::string_view message, std::string_view reason) {
    Machine& m = machine();
    if (m.ending_status >= 0) {
        write_to_standard_error(subject, message, reason);
        end_at_once(1);
    }
    m.ending_status = 1;
    print_line(message);
    write_to_standard_error(subject, message, reason);
    if (m.backend) {
        m.backend->hold_failure();
        m.backend->shut_down();
    }
    std::exit(1);
}

void end_program(int status) {
    Machine& m = machine();
    // A window closed while a failure is held still ends the program as failed.
    if (m.ending_status >= 0) end_at_once(m.ending_status);
    // The system keeps only the low byte of a status anyway.
    m.ending_status = status & 0xFF;
    if (m.recorder) {
        m.recorder->session_ends();
        // The game went on to its end, but what was played is not all in the recording.
        if (m.ending_status == 0 && m.recorder->cut_short()) {
            m.ending_status = incomplete_recording_status;
        }
    }
    if (m.backend) m.backend->shut_down();
    std::exit(m.ending_status);
}

}  // namespace korvane

// Starting a program: its command-line options, the choice of window or headless backend, where
// the data files are found, and the normal end.
#pragma once

#include <span>
#include <string_view>

namespace korvane {

struct ProgramInfo {
    std::string_view name;          // "kestrum": messages, --help, --version
    std::string_view window_title;  // "Korvane"
    std::string_view summary;       // one line for --help
    // The files whose folder is the data directory (empty: the program reads no files).
    std::span<const std::string_view> data_files;
};

// Parses the options (--headless, --script, --sound-log, --data, --scale, --fullscreen,
// --square-pixels, --fps, -h/--help, -V/--version), installs the backend, runs `body`, and ends
// the program with status 0 when it returns.
int run_program(int argc, char** argv, const ProgramInfo& info, void (*body)());

}  // namespace korvane

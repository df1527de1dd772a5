// The command line both programs share.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/program.h"

namespace korvane {

struct Options {
    bool headless = false;
    std::string script;     // empty: none
    std::string sound_log;  // empty: none
    std::string data;       // empty: look for the data files
    std::string record;     // empty: no recording
    std::string shots;      // where a script's shots go; empty: the current folder
    int scale = 0;          // 0: the largest that fits the desktop
    bool fullscreen = false;
    bool square_pixels = false;
    int fps = 30;  // 0: unpaced; the fastest pace the reference player wins at, docs/pace.md
    std::string scaling = "sharp";  // sharp, nearest or integer
    int volume = 100;
    bool mute = false;
    bool raw_screenshots = false;
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // what is wrong with the command line, or empty
};

// The arguments after the program's name. Options are whole words ("--fps 10", "--fps=10");
// none is guessed from a part of its name, and "--" ends them.
ParsedOptions parse_options(std::span<const char* const> arguments, const ProgramInfo& info);

std::string usage_line(const ProgramInfo& info);
std::string help_text(const ProgramInfo& info);

inline constexpr int max_scale = 16;
inline constexpr int max_fps = 1000;

}  // namespace korvane

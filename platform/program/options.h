// The command line both programs share.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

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
    std::string size;       // the window's size, "WIDTHxHEIGHT"; empty: from the scale
    bool fullscreen = false;
    bool square_pixels = false;
    int fps = 30;  // 0: unpaced; the fastest pace at which the reference player wins
    std::string scaling = "sharp";  // sharp, nearest or integer
    int volume = 100;
    bool mute = false;
    bool raw_screenshots = false;
    std::string keys;     // the player's own keys, "z=c,c=z"; empty: the usual ones
    std::string buttons;  // the controller's buttons, "a=space/a"; empty: the default mapping
    std::string settings;  // the settings file to use; empty: the usual one
    bool no_settings = false;
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // what is wrong with the command line, or empty
    std::vector<std::string_view> given;  // the long names of the options given, "--scale"
};

// The arguments after the program's name, over the options in `start`. Options are whole words
// ("--fps 10", "--fps=10"); none is guessed from a part of its name, and "--" ends them.
ParsedOptions parse_options(std::span<const char* const> arguments, const ProgramInfo& info,
                            const Options& start = {});

// The options the program remembers between runs, each named as its long option without the
// dashes ("volume" for --volume), in the order of the help.
std::vector<std::string_view> setting_names();
// Sets one of them from its text in the settings file ("yes" or "no" for a switch), checked as
// the command line checks it; returns what is wrong, or "" (also "" for an unknown name, which
// `is_setting` tells apart).
std::string apply_setting(std::string_view name, std::string_view value, Options& options);
bool is_setting(std::string_view name);
// Gives a setting its default value back.
void reset_setting(std::string_view name, Options& options);
// A setting's value as the settings file writes it.
std::string setting_text(std::string_view name, const Options& options);

std::string usage_line(const ProgramInfo& info);
std::string help_text(const ProgramInfo& info);

inline constexpr int max_scale = 16;
inline constexpr int max_fps = 1000;
// The largest window --size takes, 16 times 640x480; the smallest is the window's own least.
inline constexpr int max_window_width = 640 * max_scale, max_window_height = 480 * max_scale;

// "WIDTHxHEIGHT" within those bounds, as --size takes it; false for anything else.
bool parse_window_size(std::string_view text, int& width, int& height);

}  // namespace korvane

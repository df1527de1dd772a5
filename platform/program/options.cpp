// Reading the command line.
#include "platform/program/options.h"

#include <algorithm>
#include <charconv>

namespace korvane {

namespace {

struct OptionForm {
    std::string_view name;
    std::string_view value;  // the value's name in the usage line, empty for a switch
    std::string_view help;
};

constexpr OptionForm option_forms[] = {
    {"--headless", "", "run without window, sound or pacing, on a virtual clock"},
    {"--script", "FILE", "take keys and commands from a key script"},
    {"--sound-log", "FILE", "append a line FREQUENCY TICKS to FILE for every tone"},
    {"--data", "DIR", "read the data files from DIR"},
    {"--record", "FILE", "write the session to a new FILE as a key script that replays it"},
    {"--scale", "N", "make the window N times 640x480 (1 to 16)"},
    {"--fullscreen", "", "start full-screen (Alt+Enter switches)"},
    {"--square-pixels", "", "show 640x350 with square pixels instead of at 4:3"},
    {"--fps", "N", "frames a second of the animated screens (0 to 1000, 0 = unpaced)"},
    {"--scaling", "MODE",
     "sharp (default: whole pixels, edges blended), nearest, or integer (largest whole multiple)"},
    {"--volume", "N", "speaker volume, 0 to 100 (default 100)"},
    {"--mute", "", "no sound (tones keep their time)"},
    {"--raw-screenshots", "", "Alt+S saves the 640x350 page rather than the picture as seen"},
    {"--help", "", "show this help and exit"},
    {"--version", "", "show the version and exit"},
};

bool parse_bounded(std::string_view text, int low, int high, int& out) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
}

// Stores one option's value; returns what is wrong, or "".
std::string apply(std::string_view name, std::string_view value, Options& options) {
    if (name == "--headless") options.headless = true;
    if (name == "--fullscreen") options.fullscreen = true;
    if (name == "--square-pixels") options.square_pixels = true;
    if (name == "--mute") options.mute = true;
    if (name == "--raw-screenshots") options.raw_screenshots = true;
    if (name == "--help") options.help = true;
    if (name == "--version") options.version = true;
    if (name == "--script") options.script = value;
    if (name == "--sound-log") options.sound_log = value;
    if (name == "--data") options.data = value;
    if (name == "--record") options.record = value;
    if ((name == "--script" || name == "--sound-log" || name == "--data" || name == "--record") &&
        value.empty()) {
        return std::string(name) + " needs a non-empty value";
    }
    if (name == "--scale" && !parse_bounded(value, 1, max_scale, options.scale)) {
        return "bad value '" + std::string(value) + "' for --scale (1 to 16)";
    }
    if (name == "--fps" && !parse_bounded(value, 0, max_fps, options.fps)) {
        return "bad value '" + std::string(value) + "' for --fps (0 to 1000)";
    }
    if (name == "--volume" && !parse_bounded(value, 0, 100, options.volume)) {
        return "bad value '" + std::string(value) + "' for --volume (0 to 100)";
    }
    if (name == "--scaling") {
        if (value != "sharp" && value != "nearest" && value != "integer") {
            return "bad value '" + std::string(value) + "' for --scaling (sharp, nearest, integer)";
        }
        options.scaling = value;
    }
    return {};
}

}  // namespace

ParsedOptions parse_options(std::span<const char* const> arguments) {
    ParsedOptions parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        std::string_view name = argument;
        std::string_view value;
        bool inline_value = false;
        if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            inline_value = true;
        }
        const OptionForm* form = nullptr;
        for (const OptionForm& s : option_forms) {
            if (s.name == name) form = &s;
        }
        if (form == nullptr) {
            parsed.error = "unknown option '" + std::string(argument) + "'";
            return parsed;
        }
        if (form->value.empty() && inline_value) {
            parsed.error = std::string(name) + " takes no value";
            return parsed;
        }
        if (!form->value.empty() && !inline_value) {
            if (i + 1 >= arguments.size()) {
                parsed.error = std::string(name) + " needs a value " + std::string(form->value);
                return parsed;
            }
            value = arguments[++i];
        }
        parsed.error = apply(name, value, parsed.options);
        if (!parsed.error.empty()) return parsed;
    }
    return parsed;
}

std::string usage_line(std::string_view program) {
    std::string line = "usage: " + std::string(program);
    for (const OptionForm& s : option_forms) {
        line += " [" + std::string(s.name);
        if (!s.value.empty()) line += " " + std::string(s.value);
        line += "]";
    }
    return line;
}

std::string help_text(const ProgramInfo& info) {
    std::string text = std::string(info.name) + ": " + std::string(info.summary) + "\n\n" +
                       usage_line(info.name) + "\n\n";
    for (const OptionForm& s : option_forms) {
        std::string left = "  " + std::string(s.name);
        if (!s.value.empty()) left += " " + std::string(s.value);
        left.resize(std::max<std::size_t>(left.size() + 2, 22), ' ');
        text += left + std::string(s.help) + "\n";
    }
    text +=
        "\nWith no options the program opens a window. Alt+Enter switches full-screen, Alt+S "
        "saves a screenshot, Ctrl+Break or closing the window ends the program.\n";
    return text;
}

}  // namespace korvane

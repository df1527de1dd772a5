// Reading the command line: one table of the options, which parsing, usage and help all walk.
#include "platform/program/options.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>

#include "platform/script/controller.h"
#include "platform/present/window.h"

namespace korvane {

namespace {

// An option is a switch (`flag`), a text (`text`) or a whole number from `low` to `high`
// (`number`): the member of Options its value goes to says which.
struct OptionForm {
    std::string_view name;
    char short_name;         // "-h" for "--help"; 0: none
    std::string_view value;  // the value's name in the usage line, empty for a switch
    std::string_view help;
    bool Options::*flag;
    std::string Options::*text;
    int Options::*number;
    int low, high;
    bool reads_data;                // only for a program that reads data files
    std::string_view choices = {};  // a text that must be one of these words ("a, b"), if any
    // A text's own check: "" when the value will do, else the form it must take.
    std::string_view (*check)(std::string_view value) = nullptr;
    bool remembered = false;  // a setting of the settings file too
};

// Marks an option as one the program remembers between runs in its settings file.
constexpr OptionForm remembered(OptionForm form) {
    form.remembered = true;
    return form;
}

std::string_view window_size_form(std::string_view value) {
    int width = 0, height = 0;
    return parse_window_size(value, width, height) ? "" : "WIDTHxHEIGHT, 320x175 to 10240x7680";
}

constexpr OptionForm flag_option(std::string_view name, char short_name, std::string_view help,
                                 bool Options::*flag) {
    return {name, short_name, "", help, flag, nullptr, nullptr, 0, 0, false};
}

constexpr OptionForm text_option(std::string_view name, std::string_view value,
                                 std::string_view help, std::string Options::*text,
                                 bool reads_data = false) {
    return {name, 0, value, help, nullptr, text, nullptr, 0, 0, reads_data};
}

constexpr OptionForm checked_option(std::string_view name, std::string_view value,
                                    std::string_view help, std::string Options::*text,
                                    std::string_view (*check)(std::string_view value)) {
    return {name, 0, value, help, nullptr, text, nullptr, 0, 0, false, {}, check};
}

// The one list serves both the check in one_of and the error message, so its words must stay
// separated by a comma and one space.
constexpr OptionForm choice_option(std::string_view name, std::string_view value,
                                   std::string_view help, std::string Options::*text,
                                   std::string_view choices) {
    return {name, 0, value, help, nullptr, text, nullptr, 0, 0, false, choices};
}

constexpr OptionForm number_option(std::string_view name, std::string_view value,
                                   std::string_view help, int Options::*number, int low, int high) {
    return {name, 0, value, help, nullptr, nullptr, number, low, high, false};
}

// In the order of the usage line and the help.
constexpr OptionForm option_forms[] = {
    flag_option("--headless", 0, "run without window, sound or pacing, on a virtual clock",
                &Options::headless),
    text_option("--script", "FILE", "take keys and commands from a key script", &Options::script),
    text_option("--sound-log", "FILE", "append a line FREQUENCY TICKS to FILE for every tone",
                &Options::sound_log),
    text_option("--data", "DIR", "read the data files from DIR", &Options::data, true),
    text_option("--record", "FILE",
                "write the session to a new FILE as a key script that replays it",
                &Options::record),
    text_option("--shots", "DIR", "save the shots a script takes in DIR (default: here)",
                &Options::shots),
    remembered(number_option("--scale", "N", "make the window N times 640x480 (1 to 16)",
                             &Options::scale, 1, max_scale)),
    remembered(checked_option("--size", "WxH",
                              "make the window W by H (a size of its own, such as 1000x700)",
                              &Options::size, window_size_form)),
    remembered(flag_option("--fullscreen", 0, "start full-screen (Alt+Enter switches)",
                           &Options::fullscreen)),
    remembered(flag_option("--square-pixels", 0,
                           "show 640x350 with square pixels instead of at 4:3",
                           &Options::square_pixels)),
    number_option("--fps", "N", "frames a second of the animated screens (0 to 1000, 0 = unpaced)",
                  &Options::fps, 0, max_fps),
    remembered(choice_option("--scaling", "MODE",
                             "sharp (default: whole pixels, edges blended), nearest, or integer "
                             "(largest whole multiple)",
                             &Options::scaling, "sharp, nearest, integer")),
    remembered(number_option("--volume", "N", "speaker volume, 0 to 100 (default 100)",
                             &Options::volume, 0, 100)),
    remembered(flag_option("--mute", 0, "no sound (tones keep their time)", &Options::mute)),
    flag_option("--raw-screenshots", 0,
                "Alt+S saves the 640x350 page rather than the picture as seen",
                &Options::raw_screenshots),
    // Read when the program starts, where a map that cannot be read is said and the defaults play.
    remembered(text_option(
        "--keys", "MAP",
        "keys of one's own: KEY=KEY,... gives the right-hand key for the left (z=c,c=z)",
        &Options::keys)),
    remembered(
        text_option("--buttons", "MAP",
                    "controller buttons: BUTTON=KEY or BUTTON=KEY/MENUKEY,... over the defaults",
                    &Options::buttons)),
    text_option("--settings", "FILE",
                "remember the settings in FILE (with --headless too) instead of the usual file",
                &Options::settings),
    flag_option("--no-settings", 0, "neither read nor write the settings file",
                &Options::no_settings),
    flag_option("--help", 'h', "show this help and exit", &Options::help),
    flag_option("--version", 'V', "show the version and exit", &Options::version),
};

// One rule for parsing and both texts: when the program names no data files, an option that reads
// data is left out of the usage line and the help, and parse_options refuses it.
bool offered(const OptionForm& form, const ProgramInfo& info) {
    return !form.reads_data || !info.data_files.empty();
}

// The whole text must be a decimal number: "12x" stops before the end, and a leading space or plus
// sign is not accepted. A number too large for int is an error and leaves out alone, but one that
// fits int and breaks the bounds, such as 17 for --scale, is already stored when false is
// returned. The caller must therefore drop the result on false.
bool parse_bounded(std::string_view text, int low, int high, int& out) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
}

// Whether `word` is one of the words of `choices`, a list such as "a, b, c".
bool one_of(std::string_view word, std::string_view choices) {
    constexpr std::string_view between = ", ";
    while (!choices.empty()) {
        // After the last word find gives npos, and min turns that into the length of what is left.
        // In "a, b" the first pass has end 1 and removes 3 characters, leaving "b"; the second has
        // end 1 and removes the 1 that is left, which ends the loop.
        const std::size_t end = std::min(choices.find(between), choices.size());
        if (choices.substr(0, end) == word) return true;
        choices.remove_prefix(std::min(end + between.size(), choices.size()));
    }
    return false;
}

// Texts put together by appending: GCC 12 at -O3 wrongly warns (-Wrestrict) on a literal
// joined with + to a temporary string.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text.append(part);
    return text;
}

// Stores one option's value; returns what is wrong, or "". `shown` names the option in the
// message: "--volume" on the command line, "volume" in the settings file.
std::string apply(const OptionForm& form, std::string_view value, Options& options,
                  std::string_view shown) {
    if (form.flag != nullptr) options.*form.flag = true;
    if (form.text != nullptr) {
        if (!form.choices.empty() && !one_of(value, form.choices)) {
            return joined({"bad value '", value, "' for ", shown, " (", form.choices, ")"});
        }
        if (value.empty()) return joined({shown, " needs a non-empty value"});
        if (form.check != nullptr) {
            if (const std::string_view wanted = form.check(value); !wanted.empty()) {
                return joined({"bad value '", value, "' for ", shown, " (", wanted, ")"});
            }
        }
        options.*form.text = value;
    }
    if (form.number != nullptr &&
        !parse_bounded(value, form.low, form.high, options.*form.number)) {
        return joined({"bad value '", value, "' for ", shown, " (", std::to_string(form.low),
                       " to ", std::to_string(form.high), ")"});
    }
    return {};
}

// A settings file's name for an option: its long name without the dashes.
std::string_view setting_name(const OptionForm& form) {
    return form.name.substr(2);
}

const OptionForm* find_setting(std::string_view name) {
    for (const OptionForm& form : option_forms) {
        if (form.remembered && setting_name(form) == name) return &form;
    }
    return nullptr;
}

// Only whole names match: "--full" does not find --fullscreen, and "-hV" is not taken as two
// switches because a short form must be exactly two characters. The result points into the
// constant table, so it stays valid, and null means there is no such option.
const OptionForm* find_form(std::string_view name) {
    for (const OptionForm& form : option_forms) {
        if (form.name == name) return &form;
        if (form.short_name != 0 && name.size() == 2 && name[0] == '-' &&
            name[1] == form.short_name) {
            return &form;
        }
    }
    return nullptr;
}

// "-h" or "--help", as the usage line shows a switch with both.
std::string form_names(const OptionForm& form, std::string_view between) {
    // The separator differs by caller: the usage line passes "|" and gets "-h|--help", while the
    // help passes a comma and gets "-h, --help". An option with a value comes out as "--fps N".
    std::string names;
    if (form.short_name != 0) names.append(1, '-').append(1, form.short_name).append(between);
    names.append(form.name);
    if (!form.value.empty()) names.append(1, ' ').append(form.value);
    return names;
}

}  // namespace

ParsedOptions parse_options(std::span<const char* const> arguments, const ProgramInfo& info,
                            const Options& start) {
    ParsedOptions parsed;
    parsed.options = start;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--") {
            // What follows is not options, and the programs take nothing else.
            if (i + 1 < arguments.size()) {
                parsed.error = joined({"unexpected argument '", arguments[i + 1], "'"});
            }
            return parsed;
        }
        if (argument.size() < 2 || argument[0] != '-') {
            parsed.error = joined({"unexpected argument '", argument, "'"});
            return parsed;
        }
        std::string_view name = argument;
        std::string_view value;
        bool inline_value = false;
        if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            inline_value = true;
        }
        const OptionForm* form = find_form(name);
        if (form == nullptr) {
            parsed.error = joined({"unknown option '", argument, "'"});
            return parsed;
        }
        if (!offered(*form, info)) {
            parsed.error =
                joined({form->name, " does nothing for ", info.name, ", which reads no files"});
            return parsed;
        }
        if (form->value.empty() && inline_value) {
            parsed.error = joined({name, " takes no value"});
            return parsed;
        }
        if (!form->value.empty() && !inline_value) {
            if (i + 1 >= arguments.size()) {
                parsed.error = joined({name, " needs a value ", form->value});
                return parsed;
            }
            value = arguments[++i];
        }
        parsed.error = apply(*form, value, parsed.options, name);
        if (!parsed.error.empty()) return parsed;
        parsed.given.push_back(form->name);
    }
    return parsed;
}

std::vector<std::string_view> setting_names() {
    std::vector<std::string_view> names;
    for (const OptionForm& form : option_forms) {
        if (form.remembered) names.push_back(setting_name(form));
    }
    return names;
}

bool is_setting(std::string_view name) {
    return find_setting(name) != nullptr;
}

std::string apply_setting(std::string_view name, std::string_view value, Options& options) {
    const OptionForm* form = find_setting(name);
    if (form == nullptr) return {};
    if (form->flag == nullptr) return apply(*form, value, options, name);
    if (value != "yes" && value != "no") {
        return joined({"bad value '", value, "' for ", name, " (yes, no)"});
    }
    options.*form->flag = value == "yes";
    return {};
}

void reset_setting(std::string_view name, Options& options) {
    const OptionForm* form = find_setting(name);
    if (form == nullptr) return;
    const Options defaults;
    if (form->flag != nullptr) options.*form->flag = defaults.*form->flag;
    if (form->text != nullptr) options.*form->text = defaults.*form->text;
    if (form->number != nullptr) options.*form->number = defaults.*form->number;
}

std::string setting_text(std::string_view name, const Options& options) {
    const OptionForm* form = find_setting(name);
    if (form == nullptr) return {};
    if (form->flag != nullptr) return options.*form->flag ? "yes" : "no";
    if (form->text != nullptr) return options.*form->text;
    return std::to_string(options.*form->number);
}

bool parse_window_size(std::string_view text, int& width, int& height) {
    const std::size_t by = text.find('x');
    return by != std::string_view::npos &&
           parse_bounded(text.substr(0, by), min_window_width, max_window_width, width) &&
           parse_bounded(text.substr(by + 1), min_window_height, max_window_height, height);
}

std::string usage_line(const ProgramInfo& info) {
    std::string line = "usage: ";
    line.append(info.name);
    for (const OptionForm& form : option_forms) {
        if (offered(form, info)) line.append(" [").append(form_names(form, "|")).append("]");
    }
    return line;
}

std::string help_text(const ProgramInfo& info) {
    std::string text(info.name);
    text.append(": ").append(info.summary).append("\n\n").append(usage_line(info)).append("\n\n");
    for (const OptionForm& form : option_forms) {
        if (!offered(form, info)) continue;
        std::string left = joined({"  ", form_names(form, ", ")});
        left.resize(std::max<std::size_t>(left.size() + 2, 22), ' ');
        text.append(left).append(form.help).append("\n");
    }
    text.append(
        "\nWith no options the program opens a window. Alt+Enter switches full-screen, Alt+S "
        "saves a screenshot, Alt+minus and Alt+plus turn the volume down and up, Alt+M mutes, "
        "Ctrl+Break or closing the window ends the program. The window's size, full screen, "
        "volume and mute are remembered in the settings file (~/.config/korvane/settings), "
        "whose settings the options override.\n\n");
    text.append(controller_help());
    return text;
}

}  // namespace korvane

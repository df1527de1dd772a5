// Starting a program: the command line, the backend, the data directory, the body, the end.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/control_bytes.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/native_files.h"
#include "platform/platform.h"
#include "platform/present/window.h"
#include "platform/program.h"
#include "platform/program/data_directory.h"
#include "platform/program/options.h"
#include "platform/program/process.h"
#include "platform/program/recording.h"
#include "platform/program/script_file.h"
#include "platform/program/settings.h"
#include "platform/script/controller.h"
#include "platform/script/script.h"
#include "platform/script/sound_log.h"

#ifndef KORVANE_VERSION
#define KORVANE_VERSION "unknown"
#endif

namespace korvane {

namespace {

constexpr int usage_status = 2;

// For mistakes that the command line can put right: it adds the usage line to the message and ends
// with status 2. It does not return, so callers go on without a check of their own.
[[noreturn]] void refuse(const ProgramInfo& info, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n%s\n", std::string(info.name).c_str(), message.c_str(),
                 usage_line(info).c_str());
    std::exit(usage_status);
}

// A data folder given that cannot be read stops the program before a window opens.
void check_data_folder(const ProgramInfo& info, const std::string& folder) {
    if (folder.empty()) return;
    const std::string reason = unreadable_folder_reason(path_from_utf8(folder));
    if (reason.empty()) return;
    std::fprintf(stderr, "%s: %s: %s\n", std::string(info.name).c_str(), folder.c_str(),
                 reason.c_str());
    std::exit(usage_status);
}

std::optional<Script> load_script(const ProgramInfo& info, const std::string& path,
                                  const std::string& shot_folder, std::string& first_line) {
    if (path.empty()) return std::nullopt;
    std::string whole, error;
    if (!read_script_file(path, whole, error)) refuse(info, path + ": " + error);
    const std::string_view text = without_byte_order_mark(whole);
    first_line = text.substr(0, text.find('\n'));
    ParsedScript parsed = parse_script(text);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        std::exit(usage_status);
    }
    parsed.script.shot_folder = shot_folder;
    return std::move(parsed.script);
}

std::unique_ptr<SoundLog> open_sound_log(const ProgramInfo& info, const std::string& path) {
    if (path.empty()) return nullptr;
    auto log = std::make_unique<SoundLog>();
    std::string error;
    if (!log->open(path_from_utf8(path), error)) {
        refuse(info, "cannot open the sound log " + path + ": " + error);
    }
    return log;
}

// A choice that cannot be read does not keep the game from starting: it is said in one line and
// the defaults play.
KeyMap chosen_keys(const ProgramInfo& info, const Options& options) {
    ParsedKeys parsed = parse_key_map(options.keys);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s: --keys: %s; using the usual keys\n",
                     std::string(info.name).c_str(), parsed.error.c_str());
    }
    return parsed.map;
}

ButtonMap chosen_buttons(const ProgramInfo& info, const Options& options) {
    ParsedButtons parsed = parse_button_map(options.buttons);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s: --buttons: %s; using the default buttons\n",
                     std::string(info.name).c_str(), parsed.error.c_str());
    }
    return parsed.map;
}

void say(const ProgramInfo& info, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", std::string(info.name).c_str(), message.c_str());
}

// Where the run's settings come from and go back to, and what they were at its start.
struct Remembered {
    std::filesystem::path path;
    SettingsRead read;
    Options started;
};

// The settings file to use: the one asked for, or (for a window) the usual one; none with
// --no-settings, and none for a headless run that did not ask, so tests never touch it.
std::optional<std::filesystem::path> settings_file(const Options& options) {
    if (options.no_settings) return std::nullopt;
    if (!options.settings.empty()) return path_from_utf8(options.settings);
    if (options.headless) return std::nullopt;
#ifdef __EMSCRIPTEN__
    // The page keeps its own settings, in the browser's storage.
    return std::nullopt;
#else
    return settings_path(settings_place_from_environment());
#endif
}

// The settings file's settings under the command line's options. A size asked for by scale on
// the command line is not then overridden by a size the file remembers.
std::shared_ptr<Remembered> read_remembered(const ProgramInfo& info,
                                            std::span<const char* const> arguments,
                                            ParsedOptions& parsed) {
    const std::optional<std::filesystem::path> path = settings_file(parsed.options);
    if (!path) return nullptr;
    auto remembered = std::make_shared<Remembered>();
    remembered->path = *path;
    Options from_file;
    remembered->read = read_settings(*path, from_file);
    for (const std::string& problem : remembered->read.problems) {
        say(info, escape_control_bytes(utf8_text(*path)) + ": " + problem);
    }
    parsed = parse_options(arguments, info, from_file);
    const auto given = [&](std::string_view name) {
        return std::find(parsed.given.begin(), parsed.given.end(), name) != parsed.given.end();
    };
    if (given("--scale") && !given("--size")) parsed.options.size.clear();
    remembered->started = parsed.options;
    return remembered;
}

// What the player changed in the window goes into the settings file, the rest of it as it was.
void remember(const ProgramInfo& info, const Remembered& remembered, const WindowChoices& choices) {
    Options now = remembered.started;
    now.fullscreen = choices.fullscreen;
    now.volume = choices.volume;
    now.mute = choices.mute;
    if (choices.width > 0) {
        now.size = std::to_string(choices.width) + "x" + std::to_string(choices.height);
    }
    const auto changes = changed_settings(remembered.started, now);
    if (changes.empty()) return;
    const std::string shown = escape_control_bytes(utf8_text(remembered.path));
    if (!remembered.read.may_write) {
        say(info, "settings not saved: " + shown + " could not be read, so it is left as it is");
        return;
    }
    std::string error;
    if (!write_settings(remembered.path, settings_with(remembered.read.text, changes), error)) {
        say(info, "settings not saved: " + escape_control_bytes(error));
    }
}

std::unique_ptr<Backend> make_backend(const ProgramInfo& info, const Options& options,
                                      std::optional<Script> script,
                                      std::unique_ptr<SoundLog> sound_log,
                                      std::shared_ptr<const Remembered> remembered) {
    // Read in every run, so that a choice that cannot be read is said however the game is run.
    const KeyMap keys = chosen_keys(info, options);
    const ButtonMap buttons = chosen_buttons(info, options);
    if (options.headless) {
        auto backend = std::make_unique<HeadlessBackend>(std::move(script).value_or(Script{}),
                                                         std::move(sound_log));
        backend->start();
        return backend;
    }
    int width = 0, height = 0;
    if (!options.size.empty()) parse_window_size(options.size, width, height);
    WindowSettings settings{
        .title = std::string(info.window_title),
        .program_name = std::string(info.name),
        .scale = options.scale,
        .width = width,
        .height = height,
        .fullscreen = options.fullscreen,
        .square_pixels = options.square_pixels,
        .fps = options.fps,
        .scaling = options.scaling == "nearest"   ? ScalingMode::nearest
                   : options.scaling == "integer" ? ScalingMode::integer
                                                  : ScalingMode::sharp,
        .volume = options.volume,
        .mute = options.mute,
        .raw_screenshots = options.raw_screenshots,
        .keys = keys,
        .buttons = buttons,
        .at_end = {},
    };
    if (remembered) {
        settings.at_end = [info, remembered](const WindowChoices& choices) {
            remember(info, *remembered, choices);
        };
    }
    std::string error;
    auto backend = open_window(settings, std::move(script), std::move(sound_log), error);
    if (!backend) {
        std::fprintf(stderr, "%s: cannot open a window: %s; use --headless for tests\n",
                     std::string(info.name).c_str(), error.c_str());
        std::exit(1);
    }
    end_on_break();
    return backend;
}

// Hashes the files in the machine's data directory, so run_program must have set that directory
// first. Each call reads the files again, and the result is both what a replay is checked against
// and what a new recording writes in its header.
RecordingOrigin this_run(const ProgramInfo& info, const Options& options) {
    return {std::string(info.name), KORVANE_VERSION, options.fps,
            world_hash(machine().files.data_directory, info.data_files)};
}

// A recording replays only on the program, version and world it was made with, and is refused
// before any window opens.
void refuse_a_foreign_recording(const ProgramInfo& info, const Options& options,
                                std::string_view first_line) {
    if (!is_recording(first_line)) return;
    const std::string refusal = replay_refusal(options.script, first_line, this_run(info, options));
    if (refusal.empty()) return;
    std::fprintf(stderr, "%s: %s\n", std::string(info.name).c_str(),
                 escape_control_bytes(refusal).c_str());
    std::exit(usage_status);
}

// A new recording starts once the window is open, so a window that fails leaves no file behind,
// and before the first screen.
void start_recording_if_asked(const ProgramInfo& info, const Options& options) {
    if (options.record.empty()) return;
    std::string error;
    machine().recorder = start_recording(path_from_utf8(options.record), this_run(info, options),
                                         error, info.data_files);
    if (!machine().recorder) {
        refuse(info, "cannot create the recording " + options.record + ": " + error);
    }
}

}  // namespace

int run_program(int argc, char** argv, const ProgramInfo& info, void (*body)()) {
    Machine& m = machine();
    m.program_name = info.name;
    prepare_standard_streams();
    const std::vector<std::string> words = program_arguments(argc, argv);
    std::vector<const char*> argument_texts;
    for (const std::string& word : words) argument_texts.push_back(word.c_str());
    // The words after the program's name.
    const std::span<const char* const> arguments =
        std::span<const char* const>(argument_texts).subspan(argument_texts.empty() ? 0 : 1);
    ParsedOptions parsed = parse_options(arguments, info);
    if (!parsed.error.empty()) refuse(info, parsed.error);
    if (parsed.options.help) {
        std::fputs(help_text(info).c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("%s %s\n", std::string(info.name).c_str(), KORVANE_VERSION);
        return 0;
    }
    const std::shared_ptr<const Remembered> remembered =
        read_remembered(info, arguments, parsed);
    const Options& options = parsed.options;
    check_data_folder(info, options.data);
    std::string script_first_line;
    std::optional<Script> script = load_script(info, options.script, options.shots, script_first_line);
    std::unique_ptr<SoundLog> sound_log = open_sound_log(info, options.sound_log);

    fill_rom_from_firmware(m.rom);
    if (!options.data.empty()) {
        m.files.data_directory = path_from_utf8(options.data);
    } else if (!info.data_files.empty()) {
        m.files.data_directory =
            find_data_directory(info.data_files, data_search_from_environment());
    }
    refuse_a_foreign_recording(info, options, script_first_line);
    m.backend = make_backend(info, options, std::move(script), std::move(sound_log), remembered);
    start_recording_if_asked(info, options);
    body();
    end_program(0);
}

}  // namespace korvane

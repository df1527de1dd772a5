// Starting a program: the command line, the backend, the data directory, the body, the end.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/control_bytes.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/program.h"
#include "platform/program/data_directory.h"
#include "platform/program/options.h"
#include "platform/program/recording.h"
#include "platform/program/script_file.h"
#include "platform/script/script.h"
#include "platform/script/sound_log.h"
#include "platform/sdl/sdl_backend.h"

#ifndef KORVANE_VERSION
#define KORVANE_VERSION "unknown"
#endif

namespace korvane {

namespace {

constexpr int usage_status = 2;

[[noreturn]] void refuse(const ProgramInfo& info, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n%s\n", std::string(info.name).c_str(), message.c_str(),
                 usage_line(info).c_str());
    std::exit(usage_status);
}

// A data folder given that cannot be read stops the program before a window opens.
void check_data_folder(const ProgramInfo& info, const std::string& folder) {
    if (folder.empty()) return;
    const std::string reason = unreadable_folder_reason(folder);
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
    if (!log->open(path, error)) refuse(info, "cannot open the sound log " + path + ": " + error);
    return log;
}

std::unique_ptr<Backend> make_backend(const ProgramInfo& info, const Options& options,
                                      std::optional<Script> script,
                                      std::unique_ptr<SoundLog> sound_log) {
    if (options.headless) {
        auto backend = std::make_unique<HeadlessBackend>(std::move(script).value_or(Script{}),
                                                         std::move(sound_log));
        backend->start();
        return backend;
    }
    const WindowSettings settings{
        .title = std::string(info.window_title),
        .program_name = std::string(info.name),
        .scale = options.scale,
        .fullscreen = options.fullscreen,
        .square_pixels = options.square_pixels,
        .fps = options.fps,
        .scaling = options.scaling == "nearest"   ? ScalingMode::nearest
                   : options.scaling == "integer" ? ScalingMode::integer
                                                  : ScalingMode::sharp,
        .volume = options.volume,
        .mute = options.mute,
        .raw_screenshots = options.raw_screenshots,
    };
    std::string error;
    auto backend = open_window(settings, std::move(script), std::move(sound_log), error);
    if (!backend) {
        std::fprintf(stderr, "%s: cannot open a window: %s; use --headless for tests\n",
                     std::string(info.name).c_str(), error.c_str());
        std::exit(1);
    }
    return backend;
}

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
    machine().recorder = start_recording(options.record, this_run(info, options), error,
                                       info.data_files);
    if (!machine().recorder) {
        refuse(info, "cannot create the recording " + options.record + ": " + error);
    }
}

}  // namespace

int run_program(int argc, char** argv, const ProgramInfo& info, void (*body)()) {
    Machine& m = machine();
    m.program_name = info.name;
    const std::span<const char* const> arguments(const_cast<const char* const*>(argv),
                                                 static_cast<std::size_t>(std::max(argc, 1)));
    const ParsedOptions parsed = parse_options(arguments.subspan(1), info);
    if (!parsed.error.empty()) refuse(info, parsed.error);
    const Options& options = parsed.options;
    if (options.help) {
        std::fputs(help_text(info).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", std::string(info.name).c_str(), KORVANE_VERSION);
        return 0;
    }
    check_data_folder(info, options.data);
    std::string script_first_line;
    std::optional<Script> script = load_script(info, options.script, options.shots, script_first_line);
    std::unique_ptr<SoundLog> sound_log = open_sound_log(info, options.sound_log);

    fill_rom_from_firmware(m.rom);
    if (!options.data.empty()) {
        m.files.data_directory = options.data;
    } else if (!info.data_files.empty()) {
        m.files.data_directory =
            find_data_directory(info.data_files, data_search_from_environment());
    }
    refuse_a_foreign_recording(info, options, script_first_line);
    m.backend = make_backend(info, options, std::move(script), std::move(sound_log));
    start_recording_if_asked(info, options);
    body();
    end_program(0);
}

}  // namespace korvane

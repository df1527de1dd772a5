// Starting a program: the command line, the backend, the data directory, the body, the end.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>

#include "platform/headless/headless_backend.h"
#include "platform/headless/script.h"
#include "platform/headless/sound_log.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/program.h"
#include "platform/program/data_directory.h"
#include "platform/program/options.h"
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

std::optional<Script> load_script(const ProgramInfo& info, const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) refuse(info, "cannot read the script " + path + ": " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    ParsedScript parsed = parse_script(text.str());
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        std::exit(usage_status);
    }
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
    std::optional<Script> script = load_script(info, options.script);
    std::unique_ptr<SoundLog> sound_log = open_sound_log(info, options.sound_log);

    fill_rom_from_firmware(m.rom);
    if (!options.data.empty()) {
        m.files.data_directory = options.data;
    } else if (!info.data_files.empty()) {
        m.files.data_directory =
            find_data_directory(info.data_files, data_search_from_environment());
    }
    m.backend = make_backend(info, options, std::move(script), std::move(sound_log));
    body();
    end_program(0);
}

}  // namespace korvane

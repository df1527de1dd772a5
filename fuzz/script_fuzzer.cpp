// Fuzz target: a key script or recording from anyone, as a replay reads it: the first line's
// check, the parser and its limits, then the game played headless from the script on the shipped
// world for a bounded number of frames and polls, its shots kept in a folder of this process.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz/fuzz_machine.h"
#include "mission/mission.h"
#include "platform/control_bytes.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/program/recording.h"
#include "platform/script/script.h"
#include "shell/flow.h"

using namespace korvane;

namespace {

constexpr int fuzz_frame_limit = 400;
constexpr int fuzz_poll_limit = 4000;
// Scripts with more shots are only read: each shot is a picture encoded, and the reader's own
// limit is what those inputs are for.
constexpr int fuzz_shot_limit = 64;

// What a script may hold beyond four bytes for each byte of its text.
constexpr std::size_t held_base = 4096;

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

bool holds_control_bytes(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    }
    return false;
}

// The headless backend with the fuzz machine's bounds: the run ends by throwing, at the script's
// end, its quit, a failure, or the frame and poll budget spent.
class ScriptFuzzBackend : public HeadlessBackend {
  public:
    explicit ScriptFuzzBackend(Script script) : HeadlessBackend(std::move(script), nullptr) {}
    void poll_events() override {
        if (++polls_ > fuzz_poll_limit) throw fuzzing::RunEnded{};
        HeadlessBackend::poll_events();
    }
    void frame_shown() override {
        fuzzing::check_colours(machine().display);
        HeadlessBackend::frame_shown();
        if (++frames_ > fuzz_frame_limit) throw fuzzing::RunEnded{};
    }
    void hold_failure() override { throw fuzzing::RunEnded{.failed = true}; }
    void shut_down() override { throw fuzzing::RunEnded{}; }

  private:
    int polls_ = 0;
    int frames_ = 0;
};

// This process's own folder for the shots, emptied after every input and removed at the end.
struct ShotFolder {
    ShotFolder()
        : path(std::filesystem::temp_directory_path() /
               ("korvane-fuzz-shots-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~ShotFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

const std::filesystem::path& shot_folder() {
    static const ShotFolder folder;
    return folder.path;
}

void check_header(std::string_view text) {
    const std::string_view first_line = text.substr(0, text.find('\n'));
    const RecordingOrigin here{"kestrum", "1.0.0", 30, 0x4fe8456651683189ULL};
    const std::string refusal = replay_refusal("fuzz.txt", first_line, here);
    if (!is_recording(first_line) && !refusal.empty()) {
        broken("a plain script refused as a recording");
    }
    if (holds_control_bytes(escape_control_bytes(refusal))) {
        broken("a refusal shows a control byte");
    }
}

// The shots the script takes.
int check_parsed(const ParsedScript& parsed, std::size_t size) {
    if (!parsed.error.empty()) {
        if (!parsed.script.commands.empty()) broken("a refused script kept commands");
        if (holds_control_bytes(parsed.error)) broken("a parse error shows a control byte");
        return 0;
    }
    if (parsed.script.held_bytes() > 4 * size + held_base) broken("a script holds too much memory");
    std::int64_t polls = 0;
    int shots = 0;
    for (const ScriptCommand& command : parsed.script.commands) {
        if (command.kind == ScriptCommand::Kind::polls) polls += command.count();
        if (command.kind == ScriptCommand::Kind::shot) {
            ++shots;
            if (!shot_name_fault(parsed.script.text(command)).empty()) {
                broken("a bad shot name taken");
            }
        }
    }
    if (polls > korvane::poll_limit) broken("a script waits past the poll limit");
    if (shots > shot_limit) broken("a script takes more shots than the limit");
    return shots;
}

// Every shot is a plain file right in the shot folder; the folder is emptied for the next input.
void check_and_empty_shots() {
    for (const auto& entry : std::filesystem::directory_iterator(shot_folder())) {
        if (!entry.is_regular_file() || entry.is_symlink()) {
            broken("a shot that is not a plain file");
        }
        std::filesystem::remove(entry.path());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text =
        without_byte_order_mark(std::string_view(reinterpret_cast<const char*>(data), size));
    check_header(text);
    ParsedScript parsed = parse_script(text);
    const int shots = check_parsed(parsed, size);
    if (!parsed.error.empty() || shots > fuzz_shot_limit) return 0;
    fuzzing::reset_machine({}, fuzz_frame_limit, fuzz_poll_limit);
    machine().files.data_directory = KORVANE_SHIPPED_DATA;
    parsed.script.shot_folder = shot_folder();
    auto backend = std::make_unique<ScriptFuzzBackend>(std::move(parsed.script));
    ScriptFuzzBackend& runner = *backend;
    machine().backend = std::move(backend);
    try {
        runner.start();
        run_game();
    } catch (const fuzzing::RunEnded&) {
        // The script's end or quit, a failure's message, or the budget spent.
    }
    fuzzing::check_colours(machine().display);
    check_and_empty_shots();
    return 0;
}

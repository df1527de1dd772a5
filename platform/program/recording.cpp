// The first line of a recording, the replay's check, and the start of a recording.
#include "platform/program/recording.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/exclusive_file.h"
#include "platform/native_files.h"
#include "platform/script/recorder.h"

namespace korvane {

namespace {

// The "#" makes the line a comment in the key script. The trailing space belongs to the marker,
// and read_recording_header cuts off exactly this many characters, so writer and reader must share
// this constant.
constexpr std::string_view header_start = "# korvane recording: ";
constexpr std::size_t data_file_limit = 16 * 1024 * 1024;

// FNV-1a, 64 bits: enough to tell one world from another, and the same on every machine.
struct Fnv {
    std::uint64_t value = 0xcbf29ce484222325ULL;
    void add(std::string_view bytes) {
        for (char c : bytes) {
            // The cast matters because plain char is signed on some machines: a byte of 0x80 or
            // more would be sign-extended and change the upper bits, giving another hash for the
            // same files.
            value ^= static_cast<unsigned char>(c);
            value *= 0x100000001b3ULL;
        }
    }
};

// Always 16 digits, because read_recording_header refuses any other length. The value 0x1a has two
// digits and gets 14 zeros in front.
std::string hex64(std::uint64_t value) {
    char text[17];
    const auto end = std::to_chars(text, text + 16, value, 16).ptr;
    return std::string(16 - (end - text), '0') + std::string(text, end);
}

std::string describe(const RecordingOrigin& origin) {
    return origin.program + " " + origin.version;
}

}  // namespace

std::uint64_t world_hash(const std::filesystem::path& folder,
                         std::span<const std::string_view> files) {
    Fnv hash;
    for (std::string_view name : files) {
        // The name goes in before the contents, so the order of the list and the names themselves
        // are part of the hash.
        hash.add(name);
        std::error_code error;
        std::ifstream in;
        if (std::filesystem::is_regular_file(folder / name, error)) {
            in.open(folder / name, std::ios::binary);
        }
        if (!in) {
            hash.add(std::string_view("\0missing", 8));
            continue;
        }
        // As much as the game itself would read: past that it refuses the file anyway.
        std::string contents;
        char buffer[65536];
        // The size is tested before each 64 KiB block, so a large file stops one block past the
        // limit. The last read usually comes up short and fails the stream, yet gcount still gives
        // the bytes it delivered.
        while (in && contents.size() <= data_file_limit) {
            in.read(buffer, sizeof buffer);
            contents.append(buffer, static_cast<std::size_t>(in.gcount()));
        }
        // The length between two zero bytes marks where one file's contents begin, so moving bytes
        // from the end of one file to the start of the next changes the hash.
        hash.add(std::string(1, '\0') + std::to_string(contents.size()) + '\0');
        hash.add(contents);
    }
    return hash.value;
}

std::string recording_header(const RecordingOrigin& origin) {
    return std::string(header_start) + describe(origin) + " --fps " + std::to_string(origin.fps) +
           " --data-hash " + hex64(origin.world);
}

// Reads what recording_header writes, for example "kestrum 1.0 --fps 30 --data-hash" and 16 hex
// digits. Words are split at white space, so program and version must each be a single word. An
// option it does not know is skipped along with its value.
std::optional<RecordingOrigin> read_recording_header(std::string_view first_line) {
    if (!first_line.starts_with(header_start)) return std::nullopt;
    std::istringstream words{std::string(first_line.substr(header_start.size()))};
    RecordingOrigin origin;
    std::string option, world;
    if (!(words >> origin.program >> origin.version)) return std::nullopt;
    while (words >> option) {
        std::string value;
        if (!(words >> value)) return std::nullopt;
        if (option == "--fps") {
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), origin.fps);
            if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
        }
        if (option == "--data-hash") world = value;
    }
    const auto [end, error] =
        std::from_chars(world.data(), world.data() + world.size(), origin.world, 16);
    // A missing hash leaves world empty and fails here. Sixteen hex digits fill 64 bits exactly,
    // so a text of the right length cannot overflow, and the end test catches a character that is
    // not a hex digit.
    if (world.size() != 16 || error != std::errc() || end != world.data() + world.size()) {
        return std::nullopt;
    }
    return origin;
}

bool is_recording(std::string_view first_line) {
    return first_line.starts_with(header_start);
}

std::string replay_refusal(std::string_view script_name, std::string_view first_line,
                           const RecordingOrigin& here) {
    // load_script cuts the line at the newline only, so a script with CRLF line ends still has the
    // carriage return here.
    if (first_line.ends_with('\r')) first_line.remove_suffix(1);
    if (!is_recording(first_line)) return {};
    const std::optional<RecordingOrigin> made = read_recording_header(first_line);
    const std::string name(script_name);
    if (!made) return "the first line of the recording " + name + " is damaged";
    // Program, version and world are compared in that order and only the first difference is
    // reported.
    if (made->program != here.program) {
        return name + " is a recording of " + made->program + ", not of " + here.program;
    }
    if (made->version != here.version) {
        return name + " was recorded by " + describe(*made) + " and would not play the same in " +
               here.version + "; replay it with " + describe(*made);
    }
    if (made->world != here.world) {
        return name + " was recorded with other data files (world " + hex64(made->world) +
               ", here " + hex64(here.world) +
               "); replay it with the --data folder it was made with";
    }
    return {};
}

std::unique_ptr<Recorder> start_recording(const std::filesystem::path& path,
                                          const RecordingOrigin& origin, std::string& error,
                                          std::span<const std::string_view> data_files) {
    const int fd = create_new_file(path, error);
    if (fd < 0) return nullptr;
    ScriptRecorder::WorldCheck check;
    // A mission starts with its first data file; the world it finds there must be the one the
    // recording's first line names, which the browser may have rewritten since it began.
    if (!data_files.empty()) {
        check = [data_files, path](std::string_view opened) {
            if (opened != data_files.front()) return std::string();
            std::string first_line;
            std::ifstream recording(path, std::ios::binary);
            std::getline(recording, first_line);
            const std::optional<RecordingOrigin> made = read_recording_header(first_line);
            if (!made) return std::string();
            const std::uint64_t here = world_hash(machine().files.data_directory, data_files);
            if (here == made->world) return std::string();
            return "this mission's data files are not the ones it was made with (world " +
                   hex64(here) + ", the recording's " + hex64(made->world) +
                   "), so it holds the session up to this mission and replays with its --data";
        };
    }
    return std::make_unique<ScriptRecorder>(fd, utf8_text(path), recording_header(origin),
                                            std::move(check));
}

}  // namespace korvane

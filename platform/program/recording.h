// Recordings of sessions: the first line that says what made one, the check that a replay runs
// the same program on the same world, and starting a recording.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace korvane {

// What shapes a run beyond its keys: the program, its version, its pace and its world.
struct RecordingOrigin {
    std::string program;
    std::string version;
    int fps = 0;
    std::uint64_t world = 0;  // world_hash of the data files
};

// A hash of the data files as they are now in `folder` (a missing file counts too).
std::uint64_t world_hash(const std::filesystem::path& folder,
                         std::span<const std::string_view> files);

// The recording's first line, a comment, and the origin it names (none for another script).
std::string recording_header(const RecordingOrigin& origin);
std::optional<RecordingOrigin> read_recording_header(std::string_view first_line);

// Whether a script is a recording, by its first line.
bool is_recording(std::string_view first_line);
// Why the recording `name` with this first line may not be replayed here, or "" when it may.
std::string replay_refusal(std::string_view name, std::string_view first_line,
                           const RecordingOrigin& here);

// Creates the recording at `path`, which must not exist yet; null with the reason in `error`.
// With the program's `data_files`, the recording ends before a mission whose world is not the
// one its first line names.
std::unique_ptr<Recorder> start_recording(const std::filesystem::path& path,
                                          const RecordingOrigin& origin, std::string& error,
                                          std::span<const std::string_view> data_files = {});

}  // namespace korvane

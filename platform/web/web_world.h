// A world loaded in the page: the next missions' data files, and the world a recording under way
// replays with.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace korvane {

// What became of the recording under way when the page loaded a world.
enum class WorldTaken {
    not_recording = 0,
    renamed = 1,          // nothing read the world before: the recording now names the new one
    recording_ended = 2,  // the world before was played in: the recording ends here, replayable
};

// The next missions read the data files in `folder`; `recording` is the path of the recording
// under way ("" for none) and `files` the data files' names, one a line, as the program hashes
// its world.
WorldTaken use_world(const std::filesystem::path& folder, const std::string& recording,
                     const std::string& files);

// Puts `world` (a world_hash) into the first line of the recording at `path`, in place: the line
// keeps its length, so what has been recorded after it stays where it is. False with the reason
// in `error` when the file holds no recording's first line.
bool set_recording_world(const std::filesystem::path& path, std::uint64_t world,
                         std::string& error);

}  // namespace korvane

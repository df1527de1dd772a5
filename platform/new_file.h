// Creating a file that must not exist yet, so that nothing the player already has is overwritten.
#pragma once

#include <filesystem>
#include <string>

namespace korvane {

// Opens a new file for writing and returns its descriptor, or -1 with the reason in `error`: a
// file or a symbolic link already at `path` is left alone.
int create_new_file(const std::filesystem::path& path, std::string& error);

}  // namespace korvane

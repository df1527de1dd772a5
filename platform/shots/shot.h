// Shots of what the display shows, as PNG files; kept apart so that only programs and tests that
// take shots link libpng.
#pragma once

#include <filesystem>
#include <string>

namespace korvane {

// Saves what the display shows as a 640x350 PNG; in text mode also FILE.txt beside it (UTF-8).
// Returns false with a message in `error` when the file cannot be written.
bool save_shot(const std::filesystem::path& png_path, std::string& error);

}  // namespace korvane

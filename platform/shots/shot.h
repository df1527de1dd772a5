// Shots of what the display shows, as PNG files; kept apart so that only programs and tests that
// take shots link libpng.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace korvane {

// Saves what the display shows as a 640x350 PNG; in text mode also FILE.txt beside it (UTF-8).
// Both are new files: when either name is taken, the shot goes to FILE-2.png (and FILE-2.txt),
// FILE-3.png, ... Returns the picture's path, or nothing with the reason in `error` and no file
// left behind when the shot cannot be written whole. `number`, if given, is create_new_files's.
std::optional<std::filesystem::path> save_shot(const std::filesystem::path& png_path,
                                               std::string& error, int* number = nullptr);
// The same for a picture already encoded as PNG (a screenshot scaled as the window shows it).
std::optional<std::filesystem::path> save_shot_files(const std::filesystem::path& png_path,
                                                    std::string png, std::string& error,
                                                    int* number = nullptr);

}  // namespace korvane

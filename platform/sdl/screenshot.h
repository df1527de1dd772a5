// Where Alt+S puts its screenshots.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The user's pictures folder as the XDG user-dirs file names it, when it exists.
std::optional<std::filesystem::path> pictures_folder();

// A file name in `folder` not taken yet: PROGRAM-YYYYMMDD-HHMMSS.png, or with -2, -3, ...
std::filesystem::path next_screenshot_path(const std::filesystem::path& folder,
                                           std::string_view program, std::time_t when);

}  // namespace korvane

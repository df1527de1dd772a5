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

// The name a screenshot taken at `when` starts from: PROGRAM-YYYYMMDD-HHMMSS.png in `folder`;
// save_shot moves on to -2, -3, ... while it is taken.
std::filesystem::path screenshot_path(const std::filesystem::path& folder,
                                      std::string_view program, std::time_t when);

}  // namespace korvane

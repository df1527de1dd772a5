// Where kestrum finds its data files.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

// Everything the search looks at, so that tests can set up each place on its own.
struct DataSearch {
    std::filesystem::path current = ".";
    std::filesystem::path executable_folder;  // empty: unknown
    std::optional<std::string> xdg_data_home;
    std::optional<std::string> xdg_data_dirs;
    std::optional<std::string> home;
    std::filesystem::path install_folder;  // empty: none
    // A program unpacked from a zip and started from anywhere (as on Windows) looks in data/
    // beside itself before the current directory.
    bool beside_executable_first = false;
};

// With beside_executable_first, data/ beside the executable when it holds them all. Then the
// current directory when it holds any of the files (a missing one is then the game's own
// "File not found"); else the first place that holds them all: data/ beside the executable,
// $XDG_DATA_HOME/korvane, each $XDG_DATA_DIRS entry + /korvane, the install's data folder;
// else the current directory after all.
std::filesystem::path find_data_directory(std::span<const std::string_view> files,
                                          const DataSearch& search);

// Why the files of `folder` cannot be read ("No such file or directory", "Not a directory",
// "Permission denied"), or "" when they can.
std::string unreadable_folder_reason(const std::filesystem::path& folder);

// The search as this process sees it: its environment, its executable, the install prefix.
DataSearch data_search_from_environment();

}  // namespace korvane

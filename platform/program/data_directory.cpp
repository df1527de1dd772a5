// Looking for the data files.
#include "platform/program/data_directory.h"

#include <system_error>
#include <vector>

#include "platform/native_files.h"

namespace korvane {

namespace fs = std::filesystem;

namespace {

// Symbolic links are followed, so a linked data file counts, while a folder of that name does not.
// The error_code form turns a missing or unreachable folder into false instead of an exception, so
// the search simply moves on to the next place.
bool holds(const fs::path& folder, std::string_view file) {
    std::error_code error;
    return fs::is_regular_file(folder / file, error);
}

bool holds_any(const fs::path& folder, std::span<const std::string_view> files) {
    for (std::string_view file : files) {
        if (holds(folder, file)) return true;
    }
    return false;
}

// An empty list gives true here but false in holds_any, so with no files the first place searched
// would win. run_program avoids that case by searching only when the program names data files.
bool holds_all(const fs::path& folder, std::span<const std::string_view> files) {
    for (std::string_view file : files) {
        if (!holds(folder, file)) return false;
    }
    return true;
}

// XDG base directories: an unset or empty variable takes its default, and relative entries are
// not to be used.
std::vector<fs::path> xdg_places(const DataSearch& search) {
    std::vector<fs::path> places;
    if (search.xdg_data_home && path_from_utf8(*search.xdg_data_home).is_absolute()) {
        places.push_back(path_from_utf8(*search.xdg_data_home) / "korvane");
    } else if (search.home && !search.home->empty()) {
        places.push_back(path_from_utf8(*search.home) / ".local/share/korvane");
    }
    std::string dirs = search.xdg_data_dirs.value_or("");
    if (dirs.empty()) dirs = default_data_folders;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(search_path_separator, start);
        if (end == std::string::npos) end = dirs.size();
        const fs::path entry = path_from_utf8(dirs.substr(start, end - start));
        if (entry.is_absolute()) places.push_back(entry / "korvane");
        start = end + 1;
    }
    return places;
}

}  // namespace

fs::path find_data_directory(std::span<const std::string_view> files, const DataSearch& search) {
    const fs::path beside =
        search.executable_folder.empty() ? fs::path() : search.executable_folder / "data";
    if (search.beside_executable_first && !beside.empty() && holds_all(beside, files)) {
        return beside;
    }
    if (holds_any(search.current, files)) return search.current;
    std::vector<fs::path> places;
    if (!beside.empty()) places.push_back(beside);
    for (const fs::path& place : xdg_places(search)) places.push_back(place);
    if (!search.install_folder.empty()) places.push_back(search.install_folder);
    for (const fs::path& place : places) {
        if (holds_all(place, files)) return place;
    }
    return search.current;
}

std::string unreadable_folder_reason(const fs::path& folder) {
    return folder_unreadable_reason(folder);
}

DataSearch data_search_from_environment() {
    DataSearch search;
    search.executable_folder = executable_folder();
    search.beside_executable_first = data_beside_executable_first;
    search.xdg_data_home = environment_variable("XDG_DATA_HOME");
    search.xdg_data_dirs = environment_variable("XDG_DATA_DIRS");
    search.home = environment_variable("HOME");
#ifdef KORVANE_INSTALL_DATADIR
    search.install_folder = KORVANE_INSTALL_DATADIR;
#endif
    return search;
}

}  // namespace korvane

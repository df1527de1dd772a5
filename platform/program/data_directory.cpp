// Looking for the data files.
#include "platform/program/data_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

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
    // An empty or relative XDG_DATA_HOME fails is_absolute and falls through to the default under
    // HOME.
    if (search.xdg_data_home && fs::path(*search.xdg_data_home).is_absolute()) {
        places.push_back(fs::path(*search.xdg_data_home) / "korvane");
    } else if (search.home && !search.home->empty()) {
        places.push_back(fs::path(*search.home) / ".local/share/korvane");
    }
    std::string dirs = search.xdg_data_dirs.value_or("");
    if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
    std::size_t start = 0;
    // For "/a:b:/c" the entries are /a, b and /c, and b is dropped because it is relative. The
    // last entry ends at size(), which puts start at size() + 1 and stops the loop. An empty entry
    // is not absolute, so it drops out as well.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const fs::path entry = dirs.substr(start, end - start);
        if (entry.is_absolute()) places.push_back(entry / "korvane");
        start = end + 1;
    }
    return places;
}

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    // A string cannot be built from null, and nullopt keeps an unset variable apart from an empty
    // one.
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

}  // namespace

fs::path find_data_directory(std::span<const std::string_view> files, const DataSearch& search) {
    if (holds_any(search.current, files)) return search.current;
    std::vector<fs::path> places;
    if (!search.executable_folder.empty()) places.push_back(search.executable_folder / "data");
    for (const fs::path& place : xdg_places(search)) places.push_back(place);
    if (!search.install_folder.empty()) places.push_back(search.install_folder);
    for (const fs::path& place : places) {
        if (holds_all(place, files)) return place;
    }
    return search.current;
}

std::string unreadable_folder_reason(const fs::path& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return std::strerror(errno);
    if (!S_ISDIR(status.st_mode)) return std::strerror(ENOTDIR);
    // Execute permission on a folder is what lets the files in it be opened by name; read
    // permission alone only lists them.
    if (::access(folder.c_str(), R_OK | X_OK) != 0) return std::strerror(errno);
    return {};
}

DataSearch data_search_from_environment() {
    DataSearch search;
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    // When the link cannot be read the folder stays empty, and find_data_directory then leaves out
    // the data folder beside the executable.
    if (!error) search.executable_folder = executable.parent_path();
    search.xdg_data_home = environment("XDG_DATA_HOME");
    search.xdg_data_dirs = environment("XDG_DATA_DIRS");
    search.home = environment("HOME");
#ifdef KORVANE_INSTALL_DATADIR
    search.install_folder = KORVANE_INSTALL_DATADIR;
#endif
    return search;
}

}  // namespace korvane

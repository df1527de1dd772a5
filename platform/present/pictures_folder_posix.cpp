// The pictures folder as the XDG user-dirs file names it.
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/present/screenshot.h"

namespace korvane {

namespace fs = std::filesystem;

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

std::optional<fs::path> pictures_folder() {
    const std::string home = environment("HOME");
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty() || !fs::path(config).is_absolute()) {
        if (home.empty()) return std::nullopt;
        config = home + "/.config";
    }
    std::ifstream in(fs::path(config) / "user-dirs.dirs");
    std::string line;
    constexpr std::string_view key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        if (!line.starts_with(key)) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        if (value.starts_with("$HOME")) value = home + value.substr(5);
        std::error_code error;
        // The file names the home folder itself when the user has no pictures folder.
        if (value.empty() || fs::path(value) == fs::path(home) || !fs::is_directory(value, error)) {
            return std::nullopt;
        }
        return fs::path(value);
    }
    return std::nullopt;
}

}  // namespace korvane

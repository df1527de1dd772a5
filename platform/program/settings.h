// The settings the program remembers between runs (the window's size, full screen, scaling,
// volume, mute): one small file of `name = value` lines, which no fault of it keeps the game from
// starting. Nothing of the game itself is ever written there.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/program/options.h"

namespace korvane {

// A settings file larger than this is not read: no hand-written one comes near it.
inline constexpr std::size_t max_settings_bytes = 64 * 1024;

// The folders the settings file's place follows, as UTF-8: on Windows the roaming application
// data folder (APPDATA, else the system's own), elsewhere the XDG config and the home folders.
struct SettingsPlace {
    std::optional<std::string> xdg_config_home, home, appdata;
};
SettingsPlace settings_place_from_environment();
// $XDG_CONFIG_HOME/korvane/settings, or ~/.config/korvane/settings (on Windows
// %APPDATA%\Korvane\settings); none when the environment names no such place.
std::optional<std::filesystem::path> settings_path(const SettingsPlace& place);

struct SettingsRead {
    std::string text;  // the file as read, kept line for line when it is written again
    // False when the file is there but could not be read whole (too large, unreadable, not a
    // regular file): it is then never written over, as what it holds is not known.
    bool may_write = true;
    std::vector<std::string> problems;  // one message a fault, without the program's name
};

// Reads the file at `path` onto `options`: every setting it holds that is well formed is set,
// every fault leaves its setting as it was. A missing file is no fault.
SettingsRead read_settings(const std::filesystem::path& path, Options& options);

// The file's text with these settings set to these values: a line that sets one already gets
// the new value, every other line stays as it was (comments, blank lines, lines the program
// could not read), and a setting the file does not hold yet is added at its end.
std::string settings_with(std::string_view text,
                          const std::vector<std::pair<std::string, std::string>>& changes);

// Writes `text` as the file at `path`: into a new file beside it, renamed over it once whole,
// so the file is always either the old one or the new one. A link or anything but a regular
// file at `path` is left alone. False with the reason in `error`.
bool write_settings(const std::filesystem::path& path, std::string_view text, std::string& error);

// The settings whose values differ between `before` and `after`, with their new values as the
// file writes them, in the order of the help.
std::vector<std::pair<std::string, std::string>> changed_settings(const Options& before,
                                                                  const Options& after);


}  // namespace korvane

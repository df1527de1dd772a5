// The settings file: its place, reading it line by line through the options table, and writing
// it again whole, so that a crash or a full disk never leaves half a file.
#include "platform/program/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/control_bytes.h"
#include "platform/descriptor.h"
#include "platform/exclusive_file.h"
#include "platform/native_files.h"

namespace korvane {

namespace fs = std::filesystem;

namespace {

// Only a folder named absolutely is one; a relative entry is to be ignored.
bool absolute(const std::optional<std::string>& folder) {
    return folder && path_from_utf8(*folder).is_absolute();
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// One line of the file, without its line end: nothing (blank or a comment), a setting, or a
// line that is neither.
struct Line {
    enum Kind { nothing, setting, unreadable } kind = nothing;
    std::string_view name, value;
};

Line read_line(std::string_view text) {
    if (text.ends_with('\r')) text.remove_suffix(1);
    text = trimmed(text);
    if (text.empty() || text.front() == '#') return {};
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || trimmed(text.substr(0, equals)).empty()) {
        return {Line::unreadable, {}, text};
    }
    return {Line::setting, trimmed(text.substr(0, equals)), trimmed(text.substr(equals + 1))};
}

// The file's lines with their line ends, the last one perhaps without.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size() - 1);
        lines.push_back(text.substr(0, end + 1));
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view without_line_end(std::string_view line) {
    if (line.ends_with('\n')) line.remove_suffix(1);
    return line;
}

std::string line_problem(std::size_t number, const std::string& what) {
    return "line " + std::to_string(number) + ": " + what;
}

void read_lines(std::string_view text, Options& options, std::vector<std::string>& problems) {
    std::size_t number = 0;
    for (std::string_view whole : lines_of(text)) {
        ++number;
        const Line line = read_line(without_line_end(whole));
        if (line.kind == Line::nothing) continue;
        if (line.kind == Line::unreadable) {
            problems.push_back(line_problem(number, "cannot read '" + escape_control_bytes(line.value) +
                                                        "': a setting is NAME = VALUE"));
            continue;
        }
        const std::string name(line.name);
        if (!is_setting(name)) {
            problems.push_back(
                line_problem(number, "unknown setting '" + escape_control_bytes(name) + "', left out"));
            continue;
        }
        const std::string error = apply_setting(name, line.value, options);
        if (!error.empty()) {
            // Whatever an earlier line said, a setting the file gets wrong is the default's.
            reset_setting(name, options);
            problems.push_back(
                line_problem(number, escape_control_bytes(error) + "; " + name + " keeps its default"));
        }
    }
}

std::string unreadable(int error_number) {
    return std::string("cannot read it (") + std::strerror(error_number) + ")";
}

std::string new_file_heading() {
    std::string heading =
        "# Korvane's settings, remembered between runs; an option on the command line overrides "
        "its setting.\n# One setting a line, NAME = VALUE; a line that starts with # is a "
        "comment. The settings:";
    for (std::string_view name : setting_names()) heading.append(" ").append(name);
    return heading + ".\n";
}

}  // namespace

std::optional<fs::path> settings_path(const SettingsPlace& place) {
#ifdef _WIN32
    if (!absolute(place.appdata)) return std::nullopt;
    return path_from_utf8(*place.appdata) / "Korvane" / "settings";
#else
    if (absolute(place.xdg_config_home)) {
        return path_from_utf8(*place.xdg_config_home) / "korvane" / "settings";
    }
    if (!absolute(place.home)) return std::nullopt;
    return path_from_utf8(*place.home) / ".config" / "korvane" / "settings";
#endif
}

SettingsRead read_settings(const fs::path& path, Options& options) {
    SettingsRead read;
    // Without waiting: a pipe under the name is opened at once, and then told from a file.
    const Descriptor file(open_for_reading(path));
    if (file.get() < 0 && (errno == ENOENT || errno == ENOTDIR)) return read;
    read.may_write = false;
    struct stat status {};
    if (file.get() < 0 || fstat(file.get(), &status) != 0) {
        // Where a folder cannot be opened as a file at all (Windows), it is told apart here.
        read.problems.push_back(errno == EISDIR ? "not a regular file" : unreadable(errno));
        return read;
    }
    if (!S_ISREG(status.st_mode)) {
        read.problems.push_back("not a regular file");
        return read;
    }
    // One byte past the limit tells a file too large, a growing one too.
    std::string text;
    char buffer[16384];
    while (text.size() <= max_settings_bytes) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            read.problems.push_back(unreadable(errno));
            return read;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    if (text.size() > max_settings_bytes) {
        read.problems.push_back("larger than 64 KiB, so not read");
        return read;
    }
    read.may_write = true;
    read_lines(text, options, read.problems);
    read.text = std::move(text);
    return read;
}

std::string settings_with(std::string_view text,
                          const std::vector<std::pair<std::string, std::string>>& changes) {
    std::vector<bool> found(changes.size(), false);
    std::string out = text.empty() ? new_file_heading() : std::string();
    for (std::string_view whole : lines_of(text)) {
        const Line line = read_line(without_line_end(whole));
        std::size_t change = 0;
        while (change < changes.size() &&
               !(line.kind == Line::setting && line.name == changes[change].first)) {
            ++change;
        }
        if (change == changes.size()) {
            out.append(whole);
            continue;
        }
        // Every line of a setting given twice takes the value, as the last of them counts.
        found[change] = true;
        const std::string_view end = whole.ends_with("\r\n") ? "\r\n" : "\n";
        out.append(changes[change].first).append(" = ").append(changes[change].second).append(end);
    }
    if (!out.empty() && !out.ends_with('\n')) out.append("\n");
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (!found[i]) out.append(changes[i].first).append(" = ").append(changes[i].second + "\n");
    }
    return out;
}

bool write_settings(const fs::path& path, std::string_view text, std::string& error) {
    const NameKind kind = name_kind(path);
    if (kind == NameKind::link) {
        error = utf8_text(path) + " is a link, which is not written through";
        return false;
    }
    if (kind == NameKind::other) {
        error = utf8_text(path) + " is not a regular file";
        return false;
    }
    const fs::path folder = path.parent_path();
    std::error_code folder_error;
    if (!folder.empty()) fs::create_directories(folder, folder_error);
    if (folder_error) {
        error = "cannot create " + utf8_text(folder) + ": " + folder_error.message();
        return false;
    }
    constexpr std::string_view suffix[] = {".new"};
    std::optional<std::vector<NewFile>> files = create_new_files(path, suffix, error);
    if (!files) return false;
    NewFile& file = files->front();
    if (!file.write(text, error)) return false;
    // On the disk before the rename, so that the name never stands for a file not yet written.
    if (!flush_to_disk(file.descriptor())) {
        error = "cannot write " + utf8_text(file.path()) + ": " + std::strerror(errno);
        return false;
    }
    if (!file.finish(error)) return false;
    if (!replace_name(file.path(), path)) {
        error = "cannot rename " + utf8_text(file.path()) + " to " + utf8_text(path) + ": " +
                std::strerror(errno);
        return false;
    }
    file.keep();
    return true;
}

std::vector<std::pair<std::string, std::string>> changed_settings(const Options& before,
                                                                  const Options& after) {
    std::vector<std::pair<std::string, std::string>> changes;
    for (std::string_view name : setting_names()) {
        std::string value = setting_text(name, after);
        if (value != setting_text(name, before)) changes.emplace_back(name, std::move(value));
    }
    return changes;
}

}  // namespace korvane

// The few file-system calls whose form differs between POSIX and Windows, behind one interface:
// descriptors for reading and writing, exclusive creation, names and folders, the environment
// and the local time. Paths are UTF-8 in std::filesystem::path; descriptors are the C library's,
// read, written and closed as usual, with errno set on failure.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// Entries of a search path (XDG_DATA_DIRS) are parted by this: on Windows a path has colons.
// Windows has no shared data folders to fall back on, and a program there is unpacked with its
// data beside it and started from any folder (a shortcut's, a console's).
#ifdef _WIN32
inline constexpr char search_path_separator = ';';
inline constexpr std::string_view default_data_folders = "";
inline constexpr bool data_beside_executable_first = true;
#else
inline constexpr char search_path_separator = ':';
inline constexpr std::string_view default_data_folders = "/usr/local/share:/usr/share";
inline constexpr bool data_beside_executable_first = false;
#endif

// The path a UTF-8 text names, and a path's UTF-8 text: on Windows a plain std::string would be
// taken in the C library's code page instead.
inline std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}
inline std::string utf8_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// An existing file opened for reading without waiting on a pipe; -1 with errno, EISDIR for a
// folder.
int open_for_reading(const std::filesystem::path& path);
// A new file at exactly `path`, for writing; -1 with errno, EEXIST when anything is under the
// name already, a link (even a dangling one) or a junction too, which is never followed.
int create_exclusively(const std::filesystem::path& path);
// A file for appending, made when missing; `created` says whether this call made it.
int open_for_appending(const std::filesystem::path& path, bool& created);
// A file emptied for writing, made when missing (the window's present count, for tests).
int open_for_replacing(const std::filesystem::path& path);
// Whether anything is under the name, a dangling link too; a name that cannot be looked at is
// not taken, and left to the creation to report.
bool name_taken(const std::filesystem::path& path);
// Removes the file at the name itself (a link, not what it leads to).
void remove_name(const std::filesystem::path& path);
// What is under the name itself, a link not followed: nothing (or a name that cannot be looked
// at, left to the caller's next call to report), a regular file, a link (on Windows a junction or
// any other reparse point too), or anything else (a folder, a device, a pipe).
enum class NameKind { none, regular, link, other };
NameKind name_kind(const std::filesystem::path& path);
// Everything written to the open file, on the disk itself; false with errno.
bool flush_to_disk(int descriptor);
// Renames `from` to `to` in one step, over whatever file or link is under `to` (a link is
// replaced itself, never followed); false with errno.
bool replace_name(const std::filesystem::path& from, const std::filesystem::path& to);
// Cuts the open file back to `size` bytes; false with errno.
bool truncate_file(int descriptor, long long size);
// Why the files of `folder` cannot be read, or "" when they can.
std::string folder_unreadable_reason(const std::filesystem::path& folder);
// The folder of the running program's executable, empty when unknown.
std::filesystem::path executable_folder();
// The environment variable `name` as UTF-8, nothing when unset.
std::optional<std::string> environment_variable(const char* name);
// Sets `name` to `value` unless it is set already.
void default_environment_variable(const char* name, const char* value);
// `when` in the local time zone.
std::tm local_time(std::time_t when);

}  // namespace korvane

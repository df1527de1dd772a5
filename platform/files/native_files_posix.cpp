// The file-system calls on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/native_files.h"

namespace korvane {

namespace fs = std::filesystem;

int open_for_reading(const fs::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

int create_exclusively(const fs::path& path) {
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // A link in the way is a name taken, like any other.
    if (descriptor < 0 && errno == ELOOP) errno = EEXIST;
    return descriptor;
}

int open_for_appending(const fs::path& path, bool& created) {
    constexpr int flags = O_WRONLY | O_APPEND | O_CLOEXEC;
    int descriptor = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
    created = descriptor >= 0;
    if (!created && errno == EEXIST) descriptor = ::open(path.c_str(), flags);
    return descriptor;
}

int open_for_replacing(const fs::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

bool name_taken(const fs::path& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

void remove_name(const fs::path& path) {
    ::unlink(path.c_str());
}

NameKind name_kind(const fs::path& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return NameKind::none;
    if (S_ISLNK(status.st_mode)) return NameKind::link;
    return S_ISREG(status.st_mode) ? NameKind::regular : NameKind::other;
}

bool flush_to_disk(int descriptor) {
    return ::fsync(descriptor) == 0;
}

bool replace_name(const fs::path& from, const fs::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool truncate_file(int descriptor, long long size) {
    return ftruncate(descriptor, static_cast<off_t>(size)) == 0;
}

std::string folder_unreadable_reason(const fs::path& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return std::strerror(errno);
    if (!S_ISDIR(status.st_mode)) return std::strerror(ENOTDIR);
    if (::access(folder.c_str(), R_OK | X_OK) != 0) return std::strerror(errno);
    return {};
}

fs::path executable_folder() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : executable.parent_path();
}

std::optional<std::string> environment_variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

void default_environment_variable(const char* name, const char* value) {
    setenv(name, value, 0);
}

std::tm local_time(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

}  // namespace korvane

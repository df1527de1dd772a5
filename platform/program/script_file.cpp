// Reading a key script: only a regular file, and only up to its size limit.
#include "platform/program/script_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/descriptor.h"
#include "platform/native_files.h"

namespace korvane {

namespace {

const std::string too_large = "larger than 16 MiB; not a script";

}  // namespace

bool read_script_file(const std::string& path, std::string& text, std::string& error) {
    // Without waiting: opening a pipe with no writer would wait for one before it could be told
    // from a file.
    const Descriptor file(open_for_reading(path_from_utf8(path)));
    struct stat status {};
    if (file.get() < 0 || fstat(file.get(), &status) != 0) {
        // Where a folder cannot be opened as a file at all (Windows), it is told apart here.
        error = errno == EISDIR ? "a folder, not a script" : std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = S_ISDIR(status.st_mode) ? "a folder, not a script" : "not a regular file";
        return false;
    }
    if (static_cast<std::size_t>(status.st_size) > script_size_limit) {
        error = too_large;
        return false;
    }
    text.clear();
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::strerror(errno);
            return false;
        }
        if (got == 0) return true;
        text.append(buffer, static_cast<std::size_t>(got));
        // The size seen at the start may be stale: a file that grows is stopped here.
        if (text.size() > script_size_limit) {
            error = too_large;
            return false;
        }
    }
}

}  // namespace korvane

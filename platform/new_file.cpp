// Creating new files without overwriting.
#include "platform/new_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

namespace korvane {

// A single open call both tests that the name is free and claims it, leaving no gap between check
// and creation.
int create_new_file(const std::filesystem::path& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) error = std::strerror(errno);
    return fd;
}

}  // namespace korvane

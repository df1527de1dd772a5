// New files for the player: exclusive creation under the first free name, whole writes.
#include "platform/exclusive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace korvane {

namespace fs = std::filesystem;

namespace {

// Enough for any folder a player keeps; past it the folder is full of our names, not free.
constexpr int most_tries = 100000;

std::string reason(const char* what, const fs::path& path, int error_number) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(error_number);
}

fs::path candidate(const fs::path& stem, int n, std::string_view suffix) {
    std::string name = stem.string();
    // Appended piece by piece: GCC 12 at -O3 wrongly warns (-Wrestrict) on "-" + a temporary.
    if (n > 1) name.append(1, '-').append(std::to_string(n));
    name += suffix;
    return name;
}

// Anything under the name, a dangling link too. A name that cannot be looked at is left to the
// creation to report.
bool taken(const fs::path& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

// Exclusive, and never through a link, so a name taken meanwhile is never written over.
int open_exclusively(const fs::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

}  // namespace

int create_new_file(const fs::path& path, std::string& error) {
    const int descriptor = open_exclusively(path);
    if (descriptor < 0) error = std::strerror(errno);
    return descriptor;
}

bool write_whole(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

NewFile::NewFile(NewFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      path_(std::move(other.path_)),
      kept_(std::exchange(other.kept_, true)) {}

NewFile::~NewFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!kept_) ::unlink(path_.c_str());
}

bool NewFile::write(std::string_view bytes, std::string& error) {
    if (write_whole(descriptor_, bytes)) return true;
    error = reason("cannot write", path_, errno);
    return false;
}

bool NewFile::finish(std::string& error) {
    const int descriptor = std::exchange(descriptor_, -1);
    if (descriptor >= 0 && ::close(descriptor) != 0 && errno != EINTR) {
        error = reason("cannot write", path_, errno);
        return false;
    }
    return true;
}

std::optional<std::vector<NewFile>> create_new_files(const fs::path& stem,
                                                     std::span<const std::string_view> suffixes,
                                                     std::string& error, int* number) {
    const int first = number != nullptr ? std::clamp(*number, 1, most_tries) : 1;
    for (int n = first; n < first + most_tries; ++n) {
        bool free = true;
        for (std::string_view suffix : suffixes) free = free && !taken(candidate(stem, n, suffix));
        if (!free) continue;
        std::vector<NewFile> files;
        files.reserve(suffixes.size());
        for (std::string_view suffix : suffixes) {
            const fs::path path = candidate(stem, n, suffix);
            const int descriptor = open_exclusively(path);
            if (descriptor < 0) {
                // Taken since we looked: those made for this number go again, and on to the next.
                if (errno == EEXIST || errno == ELOOP) break;
                error = reason("cannot create", path, errno);
                return std::nullopt;
            }
            files.emplace_back(descriptor, path);
        }
        if (files.size() == suffixes.size()) {
            if (number != nullptr) *number = n;
            return files;
        }
    }
    error = "cannot create " +
            candidate(stem, first, suffixes.empty() ? "" : suffixes.front()).string() +
            ": every name up to -" + std::to_string(first + most_tries - 1) + " is taken";
    return std::nullopt;
}

}  // namespace korvane

// New files for the player: exclusive creation under the first free name, whole writes.
#include "platform/exclusive_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/native_files.h"

namespace korvane {

namespace fs = std::filesystem;

namespace {

// Enough for any folder a player keeps; past it the folder is full of our names, not free.
constexpr int most_tries = 100000;

std::string reason(const char* what, const fs::path& path, int error_number) {
    return std::string(what) + " " + utf8_text(path) + ": " + std::strerror(error_number);
}

fs::path candidate(const fs::path& stem, int n, std::string_view suffix) {
    std::string name = utf8_text(stem);
    // Appended piece by piece: GCC 12 at -O3 wrongly warns (-Wrestrict) on "-" + a temporary.
    if (n > 1) name.append(1, '-').append(std::to_string(n));
    name += suffix;
    return path_from_utf8(name);
}

// Anything under the name, a dangling link too. A name that cannot be looked at is left to the
// creation to report.
bool taken(const fs::path& path) {
    return name_taken(path);
}

// Exclusive, and never through a link, so a name taken meanwhile is never written over.
int open_exclusively(const fs::path& path) {
    return create_exclusively(path);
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
    if (!kept_) remove_name(path_);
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
                if (errno == EEXIST) break;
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
            utf8_text(candidate(stem, first, suffixes.empty() ? "" : suffixes.front())) +
            ": every name up to -" + std::to_string(first + most_tries - 1) + " is taken";
    return std::nullopt;
}

}  // namespace korvane

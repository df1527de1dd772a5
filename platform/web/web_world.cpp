// The page's loaded worlds, and the world a recording names in its first line.
#include "platform/web/web_world.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/program/recording.h"

namespace korvane {

namespace {

// A recording's first line is short; anything longer is not one.
constexpr std::size_t header_limit = 512;

std::string first_line_of(int fd) {
    std::string line(header_limit, '\0');
    const ssize_t got = ::pread(fd, line.data(), line.size(), 0);
    line.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    const std::size_t end = line.find('\n');
    line.resize(end == std::string::npos ? 0 : end);
    return line;
}

}  // namespace

bool set_recording_world(const std::filesystem::path& path, std::uint64_t world,
                         std::string& error) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    const std::string line = first_line_of(fd);
    std::optional<RecordingOrigin> origin = read_recording_header(line);
    if (!origin) {
        ::close(fd);
        error = path.string() + " does not start as a recording";
        return false;
    }
    origin->world = world;
    const std::string header = recording_header(*origin);
    bool written = header.size() == line.size() && ::pwrite(fd, header.data(), header.size(), 0) ==
                                                       static_cast<ssize_t>(header.size());
    if (!written) error = "cannot rewrite the first line of " + path.string();
    if (::close(fd) != 0 && written) {
        error = "cannot rewrite the first line of " + path.string() + ": " + std::strerror(errno);
        written = false;
    }
    return written;
}

// A world that nothing has read yet can still be the recording's; once a mission has been played
// in the world before, no one world replays the whole session, so the recording stops there.
WorldTaken use_world(const std::filesystem::path& folder, const std::string& recording,
                     const std::string& files) {
    Machine& m = machine();
    m.files.data_directory = folder;
    if (!m.recorder || recording.empty()) return WorldTaken::not_recording;
    if (m.files.opened == 0) {
        std::vector<std::string> names;
        std::istringstream lines(files);
        for (std::string name; std::getline(lines, name);) names.push_back(name);
        const std::vector<std::string_view> views(names.begin(), names.end());
        std::string error;
        if (set_recording_world(recording, world_hash(folder, views), error)) {
            return WorldTaken::renamed;
        }
        std::fprintf(stderr, "%s: %s\n", m.program_name.c_str(), error.c_str());
    }
    m.recorder->session_ends();
    m.recorder.reset();
    return WorldTaken::recording_ended;
}

}  // namespace korvane

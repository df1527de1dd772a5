// Writing the sound log.
#include "platform/headless/sound_log.h"

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

namespace korvane {

SoundLog::~SoundLog() {
    if (file_ != nullptr) std::fclose(file_);
}

bool SoundLog::open(const std::filesystem::path& path, std::string& error) {
    file_ = std::fopen(path.c_str(), "a");
    if (file_ == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

void SoundLog::record(float frequency, float ticks) {
    if (file_ == nullptr) return;
    const std::string line = log_number(frequency) + " " + log_number(ticks) + "\n";
    std::fwrite(line.data(), 1, line.size(), file_);
    // A program can end at any moment (a closed window, a failure), so nothing waits in a buffer.
    std::fflush(file_);
}

std::string log_number(float x) {
    std::string text = to_text(x);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

}  // namespace korvane

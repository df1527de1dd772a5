// Writing the sound log.
#include "platform/script/sound_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/exclusive_file.h"
#include "platform/machine.h"
#include "platform/native_files.h"
#include "platform/platform.h"

namespace korvane {

SoundLog::~SoundLog() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

bool SoundLog::open(const std::filesystem::path& path, std::string& error) {
    descriptor_ = open_for_appending(path, created_);
    if (descriptor_ < 0) {
        error = std::strerror(errno);
        return false;
    }
    path_ = path;
    return true;
}

void SoundLog::record(float frequency, float ticks) {
    if (descriptor_ < 0) return;
    const std::string line = log_number(frequency) + " " + log_number(ticks) + "\n";
    struct stat before {};
    const bool regular = fstat(descriptor_, &before) == 0 && S_ISREG(before.st_mode);
    // Written straight through: a program can end at any moment (a closed window, a failure).
    if (write_whole(descriptor_, line)) return;
    const int error_number = errno;
    // A part of a line is no tone: the log ends with the last line written whole. Where nothing
    // of the line got there, there is nothing to take back (and on a full disk some systems
    // refuse even a cut to the length a file has).
    struct stat after {};
    const bool grew = fstat(descriptor_, &after) != 0 || after.st_size != before.st_size;
    if (regular && grew && !truncate_file(descriptor_, before.st_size)) {
        std::fprintf(stderr, "%s: %s: cannot take back a part line: %s\n",
                     machine().program_name.c_str(), utf8_text(path_).c_str(),
                     std::strerror(errno));
    }
    ::close(descriptor_);
    descriptor_ = -1;
    // A log this run made and could not write a line to is no log at all.
    if (created_ && regular && before.st_size == 0) remove_name(path_);
    std::fprintf(stderr, "%s: %s: %s\n", machine().program_name.c_str(), utf8_text(path_).c_str(),
                 std::strerror(error_number));
    end_program(1);
}

std::string log_number(float x) {
    std::string text = to_text(x);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

}  // namespace korvane

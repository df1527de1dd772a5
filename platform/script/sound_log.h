// The sound log: one line "FREQUENCY TICKS" for every tone, as the game asked for it.
#pragma once

#include <filesystem>
#include <string>

namespace korvane {

class SoundLog {
  public:
    SoundLog() = default;
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;
    ~SoundLog();

    // Appends to the file; false with a message in `error` when it cannot be opened.
    bool open(const std::filesystem::path& path, std::string& error);
    // A line that cannot be written whole ends the program with status 1, naming the log and the
    // reason, and leaves the log as it was before the line.
    void record(float frequency, float ticks);

  private:
    int descriptor_ = -1;
    std::filesystem::path path_;
    bool created_ = false;  // the file was not there before this run
};

// The platform's shortest form of a number, without the blank before a positive one.
std::string log_number(float x);

}  // namespace korvane

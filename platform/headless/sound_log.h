// The sound log: one line "FREQUENCY TICKS" for every tone, as the game asked for it.
#pragma once

#include <cstdio>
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
    void record(float frequency, float ticks);

  private:
    std::FILE* file_ = nullptr;
};

// The platform's shortest form of a number, without the blank before a positive one.
std::string log_number(float x);

}  // namespace korvane

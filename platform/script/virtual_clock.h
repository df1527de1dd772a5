// A clock that moves only when told to, so every scripted run sees the same times and dates.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace korvane {

inline constexpr double seconds_a_day = 86400;

class VirtualClock {
  public:
    LocalTime now() const;
    // Runs on, past midnight into the next day as often as it takes.
    void advance(double seconds);
    // Whole frames are counted apart from the seconds, so that 60 of them make exactly one
    // second however many are shown.
    void advance_frames(std::int64_t frames, int frames_a_second);
    void set_time_of_day(double seconds);
    void set_date(int year, int month, int day);

  private:
    void roll_over_midnight();

    LocalTime now_;
    std::int64_t frames_ = 0;
    int frames_a_second_ = 60;
};

// Whether these make a real calendar date.
bool is_valid_date(int year, int month, int day);

}  // namespace korvane

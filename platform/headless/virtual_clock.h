// A clock that moves only when told to, so every scripted run sees the same times and dates.
#pragma once

#include "platform/machine.h"

namespace korvane {

inline constexpr double seconds_a_day = 86400;

class VirtualClock {
  public:
    const LocalTime& now() const { return now_; }
    // Runs on, past midnight into the next day as often as it takes.
    void advance(double seconds);
    void set_time_of_day(double seconds) { now_.seconds = seconds; }
    void set_date(int year, int month, int day);

  private:
    LocalTime now_;
};

// Whether these make a real calendar date.
bool is_valid_date(int year, int month, int day);

}  // namespace korvane

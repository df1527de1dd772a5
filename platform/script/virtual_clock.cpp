// The virtual clock of scripted runs.
#include "platform/script/virtual_clock.h"

#include <chrono>
#include <cmath>

namespace korvane {

namespace {

// Holds a date and time of day that move only by calls, as a base time plus a count of frames not
// yet folded into it. Reading adds the two; both ways of advancing end in the midnight check,
// which carries whole days into the date. Setting the time or date skips that check.
std::chrono::year_month_day as_date(const LocalTime& time) {
    return std::chrono::year_month_day{std::chrono::year{time.year},
                                       std::chrono::month{static_cast<unsigned>(time.month)},
                                       std::chrono::day{static_cast<unsigned>(time.day)}};
}

}  // namespace

LocalTime VirtualClock::now() const {
    LocalTime time = now_;
    time.seconds += static_cast<double>(frames_) / frames_a_second_;
    return time;
}

void VirtualClock::advance(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return;
    now_.seconds += seconds;
    roll_over_midnight();
}

void VirtualClock::advance_frames(std::int64_t frames, int frames_a_second) {
    if (frames <= 0 || frames_a_second <= 0) return;
    if (frames_a_second != frames_a_second_) {
        // Frames counted at the old rate become seconds before the divisor changes: 30 frames at
        // 60 stay 0.5 s instead of turning into 1 s at 30.
        now_ = now();
        frames_ = 0;
        frames_a_second_ = frames_a_second;
    }
    frames_ += frames;
    roll_over_midnight();
}

void VirtualClock::set_time_of_day(double seconds) {
    now_.seconds = seconds;
    frames_ = 0;
}

void VirtualClock::roll_over_midnight() {
    if (now().seconds < seconds_a_day) return;
    now_ = now();
    frames_ = 0;
    // For 172805 seconds, days is 2 and 5 seconds remain; sys_days then carries the date across
    // month ends and leap days.
    const double days = std::floor(now_.seconds / seconds_a_day);
    now_.seconds -= days * seconds_a_day;
    const std::chrono::year_month_day next{std::chrono::sys_days{as_date(now_)} +
                                           std::chrono::days{static_cast<long>(days)}};
    set_date(static_cast<int>(next.year()), static_cast<int>(static_cast<unsigned>(next.month())),
             static_cast<int>(static_cast<unsigned>(next.day())));
}

void VirtualClock::set_date(int year, int month, int day) {
    now_.year = year;
    now_.month = month;
    now_.day = day;
}

bool is_valid_date(int year, int month, int day) {
    // Checked before the casts, since chrono keeps months and days in a narrow unsigned type where
    // 257 could pass for 1.
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    return std::chrono::year_month_day{std::chrono::year{year},
                                       std::chrono::month{static_cast<unsigned>(month)},
                                       std::chrono::day{static_cast<unsigned>(day)}}
        .ok();
}

}  // namespace korvane

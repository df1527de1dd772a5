// The speaker, the waits and the clock: tones, sleeps, seconds since midnight, date and time texts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/machine.h"
#include "platform/platform.h"

namespace korvane {

namespace {

bool is_positive(float x) {
    return std::isfinite(x) && x > 0;
}

std::string two_digits(int value) {
    value = std::clamp(value, 0, 99);
    return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

void play_tone(float frequency, float ticks) {
    if (!is_positive(frequency) || !is_positive(ticks)) return;
    machine().backend->tone(frequency, ticks);
}

void sleep_seconds(float seconds) {
    if (!machine().keyboard.queue.empty()) return;
    if (!is_positive(seconds)) return;
    machine().backend->sleep(seconds);
}

float timer_seconds() {
    const double seconds = machine().backend->local_time().seconds;
    if (machine().recorder) machine().recorder->clock_read(seconds);
    return static_cast<float>(seconds);
}

std::string date_text() {
    const LocalTime now = machine().backend->local_time();
    if (machine().recorder) machine().recorder->date_read(now.year, now.month, now.day);
    const int year = std::clamp(now.year, 0, 9999);
    return two_digits(now.month) + "-" + two_digits(now.day) + "-" + two_digits(year / 100) +
           two_digits(year % 100);
}

std::string time_text() {
    double seconds = machine().backend->local_time().seconds;
    if (machine().recorder) machine().recorder->clock_read(seconds);
    if (!std::isfinite(seconds)) seconds = 0;
    const int whole = static_cast<int>(std::clamp(std::floor(seconds), 0.0, 86399.0));
    return two_digits(whole / 3600) + ":" + two_digits(whole / 60 % 60) + ":" +
           two_digits(whole % 60);
}

}  // namespace korvane

// Speaker tones, waits, the clock and the date and time texts, through the test backend.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

constexpr float not_a_number = std::numeric_limits<float>::quiet_NaN();
constexpr float infinite = std::numeric_limits<float>::infinity();

class Clock : public ::testing::Test {
  protected:
    // gtest builds a fixture object for each test, so this initializer installs the backend before
    // each body runs.
    testing::TestBackend& backend = testing::install_test_backend();
};

TEST_F(Clock, TonesReachTheSpeakerAsGiven) {
    play_tone(800, 2);
    play_tone(1200, 1.5f);
    play_tone(30000, 2);
    const std::vector<std::pair<float, float>> expected = {{800, 2}, {1200, 1.5f}, {30000, 2}};
    EXPECT_EQ(backend.tones, expected);
    // The clock starts at noon, and 2 + 1.5 + 2 ticks make the 5.5.
    EXPECT_NEAR(backend.time.seconds, 12 * 3600.0 + 5.5 / 18.2, 1e-9)
        << "a tone lasts its ticks at 18.2 ticks a second";
}

TEST_F(Clock, ImpossibleTonesPlayNothing) {
    const std::pair<float, float> tones[] = {{0, 2},        {-440, 2},         {440, 0},
                                             {440, -1},     {not_a_number, 2}, {440, not_a_number},
                                             {infinite, 2}, {440, infinite}};
    for (auto [frequency, ticks] : tones) play_tone(frequency, ticks);
    EXPECT_TRUE(backend.tones.empty());
}

TEST_F(Clock, SleepWaitsTheTimeGiven) {
    sleep_seconds(2);
    sleep_seconds(0.25f);
    EXPECT_DOUBLE_EQ(backend.slept, 2.25);
}

TEST_F(Clock, SleepEndsAtOnceWhenAKeyIsWaitingAndLeavesIt) {
    queue_key_text("x");
    sleep_seconds(2);
    EXPECT_EQ(backend.slept, 0);
    EXPECT_EQ(machine().keyboard.queue.size(), 1u) << "the key stays for the next poll";
}

TEST_F(Clock, ImpossibleSleepsDoNotWait) {
    for (float seconds : {0.0f, -1.0f, not_a_number, infinite}) sleep_seconds(seconds);
    EXPECT_EQ(backend.slept, 0);
}

TEST_F(Clock, TimerCountsSecondsSinceMidnight) {
    backend.time.seconds = 43200.5;
    EXPECT_EQ(timer_seconds(), 43200.5f);
    // Floats of this size lie 1/128 apart, so 86399.99 becomes about 86399.992 and stays below
    // 86400.
    backend.time.seconds = 86399.99;
    EXPECT_LT(timer_seconds(), 86400.0f) << "a float still tells the last moment of the day";
}

TEST_F(Clock, DateAndTimeTextsHaveTwoDigitFields) {
    struct Case {
        LocalTime time;
        const char* date;
        const char* clock;
    };
    // Fractions of a second are cut, not rounded: 86399.999 stays 23:59:59 and 3661.5 gives
    // 01:01:01. The year is padded to four digits, as 987 shows.
    const Case cases[] = {
        {{2002, 4, 22, 0}, "04-22-2002", "00:00:00"},
        {{2026, 12, 31, 86399.999}, "12-31-2026", "23:59:59"},
        {{1999, 1, 1, 3600 + 60 + 1.5}, "01-01-1999", "01:01:01"},
        {{987, 10, 5, 13 * 3600 + 7 * 60 + 9}, "10-05-0987", "13:07:09"},
    };
    for (const Case& c : cases) {
        backend.time = c.time;
        EXPECT_EQ(date_text(), c.date);
        EXPECT_EQ(time_text(), c.clock);
    }
}

}  // namespace
}  // namespace korvane

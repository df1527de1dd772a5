// An in-process backend for unit tests: scheduled key events, a virtual clock, a tone log.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"

namespace korvane::testing {

class TestBackend : public Backend {
public:
    // Runs `action` at the start of the poll_key call with this number (counted from 1).
    void at_poll(int poll, std::function<void()> action) { scheduled_[poll].push_back(std::move(action)); }
    // Queues a key text (and presses and releases its key when make_code is not 0) at that poll.
    void tap_at_poll(int poll, std::string text, std::uint8_t make_code = 0);

    void poll_events() override;
    void idle() override { ++idles; }
    void frame_shown() override { ++frames; }
    void tone(float frequency, float ticks) override;
    void sleep(double seconds) override;
    LocalTime local_time() override { return time; }
    void hold_failure() override {}
    void shut_down() override {}

    int polls = 0;
    int idles = 0;
    int frames = 0;
    double slept = 0;
    std::vector<std::pair<float, float>> tones;  // frequency, ticks
    LocalTime time;

private:
    std::map<int, std::vector<std::function<void()>>> scheduled_;
};

// Resets the machine to its start state (text mode, empty pages and queue, the unseeded random
// sequence, no file open) and installs a fresh TestBackend, which it returns.
TestBackend& install_test_backend();

}  // namespace korvane::testing

// The in-process test backend.
#include "support/test_backend.h"

#include <memory>

namespace korvane::testing {

// Feeds a program keys and time without real input or waiting. Actions are stored under a poll
// number and run when the poll counter reaches it, while tones and sleeps move a virtual clock. A
// tap presses the key, queues its text and releases the key, all within one poll.
void TestBackend::tap_at_poll(int poll, std::string text, std::uint8_t make_code) {
    at_poll(poll, [text = std::move(text), make_code] {
        if (make_code != 0) key_pressed(make_code);
        if (!text.empty()) queue_key_text(text);
        if (make_code != 0) key_released(make_code);
    });
}

void TestBackend::poll_events() {
    ++polls;
    auto it = scheduled_.find(polls);
    if (it == scheduled_.end()) return;
    for (auto& action : it->second) action();
    scheduled_.erase(it);
}

void TestBackend::tone(float frequency, float ticks) {
    tones.emplace_back(frequency, ticks);
    // 18.2 ticks make a second, so 9.1 ticks move the clock by 0.5.
    time.seconds += ticks / 18.2;
}

void TestBackend::sleep(double seconds) {
    // A waiting key cuts the sleep to nothing: neither slept nor the clock moves.
    if (!machine().keyboard.queue.empty()) return;
    slept += seconds;
    time.seconds += seconds;
}

TestBackend& install_test_backend() {
    Machine& m = machine();
    m.display = DisplayState{};
    m.keyboard = KeyboardState{};
    m.files = FileState{};
    m.random = RandomState{};
    auto backend = std::make_unique<TestBackend>();
    TestBackend& result = *backend;
    // Moving the pointer leaves the object in place, so result stays valid while the machine holds
    // this backend.
    m.backend = std::move(backend);
    return result;
}

}  // namespace korvane::testing

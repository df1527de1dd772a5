// The keyboard: the queue of key texts that poll_key hands out and the key-down state behind
// read_scan_code.
#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "platform/machine.h"
#include "platform/platform.h"

namespace korvane {

namespace {

// Unlike a PC's 16-key type-ahead buffer nothing typed is lost; this cap only bounds memory when
// a backend floods the queue while the game never polls it.
constexpr std::size_t queue_limit = 4096;

}  // namespace

std::string poll_key() {
    Machine& m = machine();
    if (m.recorder) m.recorder->poll_begins();
    m.backend->poll_events();
    if (m.recorder) m.recorder->poll_ends();
    auto& queue = m.keyboard.queue;
    if (queue.empty()) {
        m.backend->idle();
        return {};
    }
    std::string text = std::move(queue.front());
    queue.pop_front();
    return text;
}

// Reads only what the backend has already delivered: it pumps no events, so a loop that waits on
// it alone never sees a new key; poll_key is what takes in events.
int read_scan_code() {
    const KeyboardState& keyboard = machine().keyboard;
    if (!keyboard.held.empty()) return keyboard.held.back();
    return keyboard.last_event;
}

void key_pressed(std::uint8_t make_code) {
    if (machine().recorder) machine().recorder->key_pressed(make_code);
    auto& held = machine().keyboard.held;
    // Auto-repeat presses a held key again: it moves to the top, never in twice.
    std::erase(held, make_code);
    held.push_back(make_code);
    machine().keyboard.last_event = make_code;
}

void key_released(std::uint8_t make_code) {
    if (machine().recorder) machine().recorder->key_released(make_code);
    std::erase(machine().keyboard.held, make_code);
    machine().keyboard.last_event = static_cast<std::uint8_t>(make_code + 128);
}

void queue_key_text(std::string text) {
    auto& queue = machine().keyboard.queue;
    // An empty text would read as "no key" while still taking a place in the queue.
    if (text.empty() || queue.size() >= queue_limit) return;
    if (machine().recorder) machine().recorder->key_text(text);
    queue.push_back(std::move(text));
}

}  // namespace korvane

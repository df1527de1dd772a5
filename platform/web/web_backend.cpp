// The browser backend: the shown page on a canvas, the page's keys, WebAudio tones, the browser's
// clock, and pacing from the animation frames. It stands where the window does: open_window.
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/present/window.h"
#include "platform/script/controller.h"
#include "platform/web/web_host.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_picture.h"
#include "platform/web/web_shot.h"
#include "platform/web/web_world.h"

namespace korvane {

namespace {

// An empty keyboard poll counts as this long, as the window rests about half a millisecond: the
// title's sea, one stroke a poll, builds up at the window's pace, in bursts between the frames.
constexpr double poll_rest_ms = 0.5;
// A still screen (nothing drawn since the last empty poll) waits for a key this long at most.
constexpr double still_rest_ms = 100;
// Polls that fell this far behind their pace start afresh instead of catching up.
constexpr double poll_catch_up_ms = 50;
// The next tone is handed to the audio clock this long before the one playing ends, so that
// back-to-back tones meet sample for sample.
constexpr double tone_lead_ms = 30;

class WebBackend : public Backend {
  public:
    explicit WebBackend(const WindowSettings& settings)
        : keys_(settings.keys), controllers_(settings.buttons) {
        if (settings.fps > 0) frame_period_ms_ = 1000.0 / settings.fps;
        next_frame_ = web_now();
        next_poll_ = next_frame_;
    }

    void poll_events() override;
    void idle() override;
    void frame_shown() override;
    void tone(float frequency, float ticks) override;
    void sleep(double seconds) override;
    LocalTime local_time() override;
    void hold_failure() override;
    // The page hears of the end here rather than from the runtime's exit, which a call from the
    // page still waiting for the program (a world loaded) holds back.
    void shut_down() override { web_ended(machine().ending_status); }

  private:
    void pump_events();
    void present();
    void present_if_changed();

    void take_controller_event(int kind, std::string_view control, std::string_view value,
                               int controller);

    KeyMap keys_;
    ControllerKeys controllers_;
    WebPicture picture_;
    Page text_screen_{};  // the text mode's cells drawn
    std::uint64_t frames_ = 0;
    std::uint64_t presented_changes_ = ~std::uint64_t{0};  // the shown_changes presented last
    std::uint64_t changes_at_idle_ = ~std::uint64_t{0};
    double frame_period_ms_ = 0;
    double next_frame_ = 0;
    double next_poll_ = 0;
};

void WebBackend::poll_events() {
    pump_events();
}

void WebBackend::pump_events() {
    std::array<char, 64> code{};
    std::array<char, 64> key{};
    int flags = 0;
    while (const int kind = web_next_key(code.data(), code.size(), key.data(), key.size(), &flags)) {
        if (kind == 2) {
            web_key_up(code.data(), keys_);
            continue;
        }
        if (kind == 3) {
            save_web_screenshot();
            continue;
        }
        // Ctrl+Break ends the program at once, as in the window.
        if (kind == 10) end_program(0);
        if (kind >= 4) {
            take_controller_event(kind, code.data(), key.data(), flags);
            continue;
        }
        web_key_down(code.data(), key.data(),
                     {.shift = (flags & 1) != 0,
                      .ctrl = (flags & 2) != 0,
                      .alt = (flags & 4) != 0,
                      .num_lock = (flags & 8) != 0},
                     keys_);
    }
}

// A gamepad's buttons and stick go through the same mapping as the window's controllers; an
// on-screen control is a key of the game itself, which the player's own keys do not move.
void WebBackend::take_controller_event(int kind, std::string_view control, std::string_view value,
                                       int controller) {
    switch (kind) {
        case 4:
        case 5:
            controllers_.button(controller, pad_button_index(control), kind == 4);
            break;
        case 6: {
            float position = 0;
            if (!read_stick_position(value, position)) break;
            if (control == "leftx") controllers_.axis(controller, PadAxis::left_x, position);
            if (control == "lefty") controllers_.axis(controller, PadAxis::left_y, position);
            break;
        }
        case 7:
        case 8:
            if (const PcKey* key = find_pc_key(control)) {
                if (kind == 8) {
                    key_released(key->make);
                } else {
                    key_pressed(key->make);
                    queue_key_text(key_text(*key, 0).text());
                }
            }
            break;
        case 9:
            controllers_.controller_gone(controller);
            break;
        default:
            break;
    }
}

void WebBackend::present() {
    presented_changes_ = machine().display.shown_changes;
    int width = 0, height = 0;
    web_canvas_size(&width, &height);
    if (width <= 0 || height <= 0) return;
    picture_.draw(shown_page(text_screen_), width, height);
    web_present(picture_.pixels(), width, height, static_cast<double>(frames_));
}

// Screens that draw on the shown page (the title, the menu, the message boxes) are shown when the
// browser next gets its turn, at most once an animation frame.
void WebBackend::present_if_changed() {
    if (machine().display.shown_changes != presented_changes_ || web_wants_present()) present();
}

void WebBackend::idle() {
    const std::uint64_t changes = machine().display.changes;
    const bool still = changes == changes_at_idle_ && !web_wants_present();
    changes_at_idle_ = changes;
    if (still) {
        present_if_changed();
        web_wait_key(still_rest_ms);
        next_poll_ = web_now();
        return;
    }
    const double now = web_now();
    next_poll_ = std::max(next_poll_ + poll_rest_ms, now - poll_catch_up_ms);
    if (next_poll_ <= now) return;
    present_if_changed();
    web_wait_frame(next_poll_);
}

void WebBackend::frame_shown() {
    ++frames_;
    present();
    pump_events();
    if (frame_period_ms_ <= 0) {
        web_rest();
        return;
    }
    next_frame_ += frame_period_ms_;
    // After a stall (a slow frame, a hidden tab, a still screen before the first frame) the late
    // frame stays up for a whole period too: the game goes on at its pace from there rather than
    // catching up.
    const double now = web_now();
    if (next_frame_ < now) next_frame_ = now + frame_period_ms_;
    // Frames come at the display's rate, so a frame due a little after one is taken with it
    // rather than a whole display frame late.
    web_wait_frame(next_frame_ - frame_period_ms_ / 4);
}

void WebBackend::tone(float frequency, float ticks) {
    const double seconds = ticks / ticks_a_second;
    const double ends = web_tone(frequency, seconds);
    present_if_changed();
    if (ends < 0) {
        web_wait_until(web_now() + seconds * 1000);
        return;
    }
    web_wait_until(ends - tone_lead_ms);
}

void WebBackend::sleep(double seconds) {
    const double end = web_now() + seconds * 1000;
    present_if_changed();
    while (machine().keyboard.queue.empty()) {
        const double now = web_now();
        if (now >= end) return;
        web_wait_key(std::min(end - now, still_rest_ms));
        pump_events();
    }
}

LocalTime WebBackend::local_time() {
    LocalTime time;
    web_local_time(&time.year, &time.month, &time.day, &time.seconds);
    return time;
}

// The message stays on the canvas until a key, as in the window.
void WebBackend::hold_failure() {
    present();
    machine().keyboard.queue.clear();
    while (machine().keyboard.queue.empty()) {
        web_wait_key(still_rest_ms);
        pump_events();
    }
}

}  // namespace

// A page takes no command line beyond the frame rate, so neither a demo script nor a sound log
// comes here.
std::unique_ptr<Backend> open_window(const WindowSettings& settings, std::optional<Script>,
                                     std::unique_ptr<SoundLog>, std::string& error) {
    if (!web_has_page()) {
        error = "no page to show it on (a browser opens index.html)";
        return nullptr;
    }
    return std::make_unique<WebBackend>(settings);
}

}  // namespace korvane

// The page's "Load a world" button has put four data files into this folder of the virtual file
// system: the next missions read them there. `recording` is the page's recording ("" for none),
// `files` the data files' names, one a line; the page hears how the recording took the world.
extern "C" void web_use_world(const char* folder, const char* recording, const char* files) {
    web_world_taken(static_cast<int>(korvane::use_world(folder, recording, files)));
}

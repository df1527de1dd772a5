// The browser backend: the shown page on a canvas, the page's keys, WebAudio tones, the browser's
// clock, and pacing from the animation frames. It stands where the window does: open_window.
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/headless/virtual_clock.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/web/web_host.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_picture.h"

namespace korvane {

namespace {

constexpr double ticks_a_second = 18.2;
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

class WebBackend : public Backend, public ScriptHost {
  public:
    WebBackend(const WindowSettings& settings, std::optional<Script> script,
               std::unique_ptr<SoundLog> sound_log)
        : sound_log_(std::move(sound_log)) {
        if (script) runner_.emplace(std::move(*script));
        if (settings.fps > 0) frame_period_ms_ = 1000.0 / settings.fps;
    }

    void start() {
        if (runner_) runner_->start(*this);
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
    void shut_down() override {}

    std::uint64_t frames_shown() const override { return frames_; }
    void set_time_of_day(double seconds) override;
    void set_date(int year, int month, int day) override;

  private:
    void pump_events();
    void present();
    void present_if_changed();
    VirtualClock& scripted_clock();

    std::optional<ScriptRunner> runner_;
    std::unique_ptr<SoundLog> sound_log_;
    WebPicture picture_;
    Page shown_{};
    std::uint64_t frames_ = 0;
    std::uint64_t presented_changes_ = ~std::uint64_t{0};
    std::uint64_t changes_at_idle_ = ~std::uint64_t{0};
    double frame_period_ms_ = 0;
    double next_frame_ = 0;
    double next_poll_ = 0;
    std::optional<VirtualClock> scripted_clock_;
    double scripted_from_ = 0;
};

void WebBackend::poll_events() {
    // A demo script feeds its keys first; when it has run out the player carries on.
    if (runner_ && !runner_->finished()) runner_->on_poll(*this);
    pump_events();
}

void WebBackend::pump_events() {
    std::array<char, 64> code{};
    std::array<char, 64> key{};
    int flags = 0;
    while (const int kind = web_next_key(code.data(), code.size(), key.data(), key.size(), &flags)) {
        if (kind == 2) {
            web_key_up(code.data());
            continue;
        }
        web_key_down(code.data(), key.data(),
                     {.shift = (flags & 1) != 0,
                      .ctrl = (flags & 2) != 0,
                      .alt = (flags & 4) != 0,
                      .num_lock = (flags & 8) != 0});
    }
}

void WebBackend::present() {
    presented_changes_ = machine().display.changes;
    int width = 0, height = 0;
    web_canvas_size(&width, &height);
    if (width <= 0 || height <= 0) return;
    render_shown(shown_);
    picture_.draw(shown_, width, height);
    web_present(picture_.pixels(), width, height, static_cast<double>(frames_));
}

// Screens that draw on the shown page (the title, the menu, the message boxes) are shown when the
// browser next gets its turn, at most once an animation frame.
void WebBackend::present_if_changed() {
    if (machine().display.changes != presented_changes_ || web_wants_present()) present();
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
    if (sound_log_) sound_log_->record(frequency, ticks);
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
    if (scripted_clock_) {
        VirtualClock clock = *scripted_clock_;
        clock.advance((web_now() - scripted_from_) / 1000);
        return clock.now();
    }
    LocalTime time;
    web_local_time(&time.year, &time.month, &time.day, &time.seconds);
    return time;
}

// A script's clock and date run on in real time from where the script set them.
VirtualClock& WebBackend::scripted_clock() {
    const LocalTime now = local_time();
    scripted_clock_.emplace();
    scripted_clock_->set_date(now.year, now.month, now.day);
    scripted_clock_->set_time_of_day(now.seconds);
    scripted_from_ = web_now();
    return *scripted_clock_;
}

void WebBackend::set_time_of_day(double seconds) {
    scripted_clock().set_time_of_day(seconds);
}

void WebBackend::set_date(int year, int month, int day) {
    scripted_clock().set_date(year, month, day);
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

std::unique_ptr<Backend> open_window(const WindowSettings& settings, std::optional<Script> script,
                                     std::unique_ptr<SoundLog> sound_log, std::string& error) {
    if (!web_has_page()) {
        error = "no page to show it on (a browser opens index.html)";
        return nullptr;
    }
    auto backend = std::make_unique<WebBackend>(settings, std::move(script), std::move(sound_log));
    backend->start();
    return backend;
}

}  // namespace korvane

// The page's "Load a world" button has put four data files into this folder of the virtual file
// system: the next missions read them there.
extern "C" void web_use_world(const char* folder) {
    korvane::machine().files.data_directory = folder;
}

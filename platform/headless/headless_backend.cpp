// The headless backend's services.
#include "platform/headless/headless_backend.h"

#include <utility>

#include "platform/platform.h"

namespace korvane {

HeadlessBackend::HeadlessBackend(Script script, std::unique_ptr<SoundLog> sound_log)
    : runner_(std::move(script)), sound_log_(std::move(sound_log)) {}

void HeadlessBackend::poll_events() {
    runner_.on_poll(*this);
    // Keys the script queued all at once are still the script's: the program sees them all.
    if (runner_.finished() && machine().keyboard.queue.empty()) end_program(0);
}

void HeadlessBackend::frame_shown() {
    ++frames_;
    clock_.advance_frames(1, headless_frames_a_second);
}

void HeadlessBackend::tone(float frequency, float ticks) {
    if (sound_log_) sound_log_->record(frequency, ticks);
    clock_.advance(ticks / ticks_a_second);
}

void HeadlessBackend::sleep(double seconds) {
    // Nothing can arrive during a headless sleep: the script only acts when the program polls.
    if (!machine().keyboard.queue.empty()) return;
    clock_.advance(seconds);
}

}  // namespace korvane

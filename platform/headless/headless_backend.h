// The headless backend: no window, no sound, no pacing; keys from a script, a virtual clock.
#pragma once

#include <memory>

#include "platform/machine.h"
#include "platform/script/script.h"
#include "platform/script/sound_log.h"
#include "platform/script/virtual_clock.h"

namespace korvane {

class HeadlessBackend : public Backend, public ScriptHost {
  public:
    HeadlessBackend(Script script, std::unique_ptr<SoundLog> sound_log);

    // Runs the script's opening clock, date and ROM commands.
    void start() { runner_.start(*this); }

    void poll_events() override;
    void idle() override {}
    void frame_shown() override;
    void tone(float frequency, float ticks) override;
    void sleep(double seconds) override;
    LocalTime local_time() override { return clock_.now(); }
    void hold_failure() override {}
    void shut_down() override {}

    std::uint64_t frames_shown() const override { return frames_; }
    void set_time_of_day(double seconds) override { clock_.set_time_of_day(seconds); }
    void set_date(int year, int month, int day) override { clock_.set_date(year, month, day); }

  private:
    ScriptRunner runner_;
    std::unique_ptr<SoundLog> sound_log_;
    VirtualClock clock_;
    std::uint64_t frames_ = 0;
};

// A display runs at 60 frames a second; each frame shown moves the virtual clock on by one.
inline constexpr int headless_frames_a_second = 60;

}  // namespace korvane

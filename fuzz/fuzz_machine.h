// The machine the fuzz targets run the game on: a backend fed from the fuzz input, runs that end
// by throwing instead of ending the process, and the checks every run must pass.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/script/virtual_clock.h"

namespace korvane::fuzzing {

// Thrown by the backend where the program would end (a failure, the end of the keys), so that
// one input's run unwinds back to the target and the next input starts on a clean machine.
struct RunEnded {
    bool failed = false;
};

// The keys of a run, one input byte a keyboard poll: the low two bits say wait, tap, press or
// release, the rest pick the wait's length or one of 64 keys. When they run out, Esc is tapped
// every tenth poll so that every mission is led out through its ending screens.
class FuzzBackend : public Backend {
  public:
    FuzzBackend(std::span<const std::uint8_t> keys, int frame_limit, int poll_limit)
        : keys_(keys), frame_limit_(frame_limit), poll_limit_(poll_limit) {}

    void poll_events() override;
    void idle() override {}
    void frame_shown() override;
    void tone(float frequency, float ticks) override;
    void sleep(double seconds) override { clock_.advance(seconds); }
    LocalTime local_time() override { return clock_.now(); }
    void hold_failure() override { throw RunEnded{.failed = true}; }
    void shut_down() override { throw RunEnded{}; }

  private:
    void act(std::uint8_t byte);
    std::uint8_t modifiers() const;

    std::span<const std::uint8_t> keys_;
    int frame_limit_;
    int poll_limit_;
    int frames_ = 0;
    int polls_ = 0;
    int waiting_ = 0;
    std::array<bool, 256> down_{};
    VirtualClock clock_;
};

// A fresh machine in text mode with this backend, as a program starts.
void reset_machine(std::span<const std::uint8_t> keys, int frame_limit, int poll_limit);

// Ends the process with a message when a page or a text cell holds a colour outside 0-15.
void check_colours(const DisplayState& display);
bool page_is_blank(const Page& page);

// What a world input holds: the four data files (a file left out is missing) in the order of
// mission_data_files, the five menu settings, and the keys.
struct World {
    std::array<std::optional<std::string_view>, 4> files;
    std::string mode_name;
    float stage_number = 1;
    float sun_bearing = 0;
    float hull_strength = 200;
    float ammo_supply = 800;
    std::span<const std::uint8_t> keys;
};

// The pieces of an input are separated by lines of "%%": modes, options, escenari, vehic, then
// the settings and keys, whose first five bytes pick mode, stage, sun, hull and ammunition.
World split_world(std::span<const std::uint8_t> input);

// Writes the world's files into this process's own data folder and points the machine at it. A
// line "%*N:TEXT" is written as TEXT N times over (N at most 7 digits, the line at most 256 KiB),
// so an input of a few bytes can describe a picture at or past the limits.
void install_files(const World& world);

}  // namespace korvane::fuzzing

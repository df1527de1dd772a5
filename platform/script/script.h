// Key scripts: the commands that drive a program from a file, one a line, and the runner that
// plays them out at the program's keyboard polls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/script/controller.h"
#include "platform/script/pc_keys.h"

namespace korvane {

// A key with the modifier keys held down around it, such as shift+tab.
struct KeyChord {
    const PcKey* key = nullptr;
    std::uint8_t modifiers = 0;
};

struct ScriptCommand {
    enum class Kind {
        press,
        release,
        tap,
        down,
        text,
        polls,
        frames,
        shot,
        clock,
        date,
        rom,
        quit,
        button,  // a controller button pressed at this poll, let go at the next
        button_down,
        button_up,
        stick  // the left stick moved to x, y
    };
    Kind kind = Kind::quit;
    int line = 0;
    KeyChord chord;
    std::int64_t count = 0;  // polls, frames; the seconds since midnight of a clock
    double fraction = 0;     // a clock's fraction of a second
    int year = 0, month = 0, day = 0;
    int offset = 0, value = 0;  // rom
    int button = 0;             // the controller button's index in pad_button_names
    float stick_x = 0, stick_y = 0;
    std::string file;           // shot
    std::string text;           // text: the key text queued
};

struct Script {
    std::vector<ScriptCommand> commands;
};

// Either the script, or the first fault as "script:LINE: what is wrong".
struct ParsedScript {
    Script script;
    std::string error;
};

ParsedScript parse_script(std::string_view text);

// One key name, alone or joined to modifiers with '+', or nothing when it names no key.
std::optional<KeyChord> parse_chord(std::string_view text);

// What a script needs from the backend it drives.
class ScriptHost {
  public:
    virtual ~ScriptHost() = default;
    virtual std::uint64_t frames_shown() const = 0;
    virtual void set_time_of_day(double seconds) = 0;
    virtual void set_date(int year, int month, int day) = 0;
    // A script's controller: a window moves a virtual controller of its own, so that the press
    // comes the way a real controller's does; elsewhere the default mapping gives the keys.
    virtual void pad_button(int button, bool down) { scripted_pad_.button(0, button, down); }
    virtual void pad_stick(float x, float y) {
        scripted_pad_.axis(0, PadAxis::left_x, x);
        scripted_pad_.axis(0, PadAxis::left_y, y);
    }

  private:
    ControllerKeys scripted_pad_;
};

inline constexpr std::int64_t stall_limit = 10'000'000;

class ScriptRunner {
  public:
    explicit ScriptRunner(Script script) : script_(std::move(script)) {}

    // Before the program starts: the ROM bytes, and the clock and date the script begins with,
    // which the first screen may show before it ever polls the keyboard.
    void start(ScriptHost& host);
    // At the start of every keyboard poll: releases the keys tapped at the previous poll, then
    // runs commands up to the next unmet wait or the end.
    void on_poll(ScriptHost& host);
    // The script had run out before this poll began.
    bool finished() const { return finished_; }

  private:
    void run_command(const ScriptCommand& command, ScriptHost& host);
    bool waiting(ScriptHost& host);
    void release_tapped(ScriptHost& host);

    Script script_;
    std::size_t next_ = 0;
    std::int64_t polls_ = 0;
    bool finished_ = false;
    std::vector<KeyChord> tapped_;
    std::vector<int> tapped_buttons_;
    const ScriptCommand* wait_ = nullptr;
    std::int64_t wait_started_ = 0;
    std::int64_t wait_until_poll_ = 0;
    std::uint64_t wait_until_frame_ = 0;
};

}  // namespace korvane

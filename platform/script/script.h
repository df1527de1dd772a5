// Key scripts: the commands that drive a program from a file, one a line, and the runner that
// plays them out at the program's keyboard polls.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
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

// The most a script may make the program wait in all, in keyboard polls: more than a day of a
// window's polls (it rests 440 us at each empty one, so at most about 2 300 a second, 196 million
// a day), which is as long as any recording of a real session can be.
inline constexpr std::int64_t poll_limit = 250'000'000;
// The most shots one script may take: far more than any test or tool takes, and short of filling
// a folder with files nobody asked for.
inline constexpr int shot_limit = 10'000;

// One command, kept small: a script of many short lines is held in a few bytes a byte of its
// text. Texts (a shot's file name, a typed or queued text) are kept in the script's `texts`.
class ScriptCommand {
  public:
    enum class Kind : std::uint8_t {
        press,
        release,
        tap,
        type,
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
    // In this order the command packs into 16 bytes.
    Kind kind = Kind::quit;

  private:
    std::uint8_t modifiers_ = 0;
    std::uint16_t key_ = 0;  // index into pc_keys

  public:
    std::int32_t line = 0;

    static ScriptCommand key(Kind kind, int line, KeyChord chord);
    static ScriptCommand counting(Kind kind, int line, std::int64_t count);
    static ScriptCommand naming(Kind kind, int line, std::size_t at, std::size_t size);
    static ScriptCommand clock_at(int line, double seconds);
    static ScriptCommand date_of(int line, int year, int month, int day);
    static ScriptCommand rom_byte(int line, int offset, int value);
    static ScriptCommand stick_at(int line, float x, float y);

    KeyChord chord() const;
    std::int64_t count() const { return value_; }  // polls, frames
    double seconds() const;                        // a clock's time of day, its fraction too
    int year() const { return static_cast<int>(value_ >> 16); }
    int month() const { return static_cast<int>(value_ >> 8 & 0xFF); }
    int day() const { return static_cast<int>(value_ & 0xFF); }
    int offset() const { return static_cast<int>(value_ >> 8); }  // rom
    int byte() const { return static_cast<int>(value_ & 0xFF); }   // rom
    int button() const { return static_cast<int>(value_); }  // its index in pad_button_names
    float stick_x() const;                                   // the left stick's position
    float stick_y() const;
    std::size_t text_at() const { return static_cast<std::size_t>(value_ >> 32); }
    std::size_t text_size() const { return static_cast<std::size_t>(value_ & 0xFFFFFFFF); }

  private:
    std::int64_t value_ = 0;  // what the kind needs, packed
};
static_assert(sizeof(ScriptCommand) <= 16);

struct Script {
    std::vector<ScriptCommand> commands;
    std::string texts;
    std::filesystem::path shot_folder;  // where the shots go; empty: the current folder

    std::string_view text(const ScriptCommand& command) const {
        return std::string_view(texts).substr(command.text_at(), command.text_size());
    }
    // The memory the script holds, for its bound.
    std::size_t held_bytes() const {
        return commands.capacity() * sizeof(ScriptCommand) + texts.capacity();
    }
};

// Either the script, or the first fault as "script:LINE: what is wrong", its control bytes
// escaped.
struct ParsedScript {
    Script script;
    std::string error;
};

// A byte-order mark at the top of a script is no part of its first line, as for data files.
std::string_view without_byte_order_mark(std::string_view text);

ParsedScript parse_script(std::string_view text);

// One key name, alone or joined to modifiers with '+', or nothing when it names no key.
std::optional<KeyChord> parse_chord(std::string_view text);

// Why `name` may not be a shot's file name, or "" when it may: a shot is a plain file name in the
// folder the shots go to, so that a script from elsewhere creates nothing anywhere else. No folder
// part (no '/', '\\' or ':', on any system, so a script plays the same everywhere), no leading dot
// (no hidden files such as .profile), no control bytes, and none of the device names Windows
// keeps (con, nul, com1, ...), and at most 200 bytes.
std::string shot_name_fault(std::string_view name);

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
// The most polls a run plays a script for: its waits, and one wait for frames stalled after them.
inline constexpr std::int64_t run_poll_limit = poll_limit + stall_limit;

class ScriptRunner {
  public:
    // `poll_budget`: the polls the runner plays for before it stops the run (status 3).
    explicit ScriptRunner(Script script, std::int64_t poll_budget = run_poll_limit)
        : script_(std::move(script)), poll_budget_(poll_budget) {}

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
    void tap(const KeyChord& chord, ScriptHost& host);
    void take_shot(const ScriptCommand& command);
    bool waiting(ScriptHost& host);
    void release_tapped(ScriptHost& host);

    Script script_;
    std::int64_t poll_budget_;
    std::size_t next_ = 0;
    std::int64_t polls_ = 0;
    bool finished_ = false;
    std::vector<KeyChord> tapped_;
    std::vector<int> tapped_buttons_;
    const ScriptCommand* wait_ = nullptr;
    std::int64_t wait_started_ = 0;
    std::int64_t wait_until_poll_ = 0;
    std::uint64_t wait_until_frame_ = 0;
    // Per name asked for, the number its next shot tries first, so that many shots under one
    // name do not try every taken name again; at most shot_limit entries.
    std::map<std::string, int, std::less<>> next_numbers_;
};

}  // namespace korvane

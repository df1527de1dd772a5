// Writing a session down, as it goes, as a key script that plays it again exactly (--record).
#pragma once

#include <bitset>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/script/pc_keys.h"

namespace korvane {

// Each input goes into the file as soon as it is known, so a session cut short leaves a script
// that plays it up to that moment; while nothing comes in the polls gone by are still written
// down once a second. The counts are the key script's own: `polls N` lines between the inputs.
class ScriptRecorder : public Recorder {
  public:
    // Whether the data file `opened` starts a mission in another world than the one the
    // recording's first line names: why, or "" when it does not.
    using WorldCheck = std::function<std::string(std::string_view opened)>;

    // Takes over the open file `fd` (closed at the end); `header` is the first line, a comment.
    // With a `check`, the recording ends (with quit) before a mission in another world, so that
    // what it holds replays exactly with the world its first line names.
    ScriptRecorder(int fd, std::string name, std::string_view header, WorldCheck check = {});
    ~ScriptRecorder() override;
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    void poll_begins() override;
    void poll_ends() override;
    void key_pressed(std::uint8_t make_code) override;
    void key_released(std::uint8_t make_code) override;
    void key_text(const std::string& text) override;
    void clock_read(double seconds) override;
    void date_read(int year, int month, int day) override;
    void rom_read(int offset, std::uint8_t value) override;
    void shot_saved(const std::string& name) override;
    void session_ends() override;
    void data_file_opened(std::string_view name) override;
    bool cut_short() const override { return cut_short_; }

  private:
    // A key gone down whose text, if the window sends one apart, may follow at once.
    struct Press {
        std::uint8_t make = 0;
        std::uint8_t modifiers = 0;  // the shift state when it went down
        bool next_poll = false;
    };

    void note(std::string line, bool next_poll);
    void note_here(std::string line) { note(std::move(line), !in_poll_); }
    void complete_press();
    void move_to(std::int64_t poll, std::string_view first_line);
    void write(std::string_view text);
    void stop(const std::string& why);

    int fd_;
    WorldCheck check_;
    std::int64_t size_ = 0;   // the bytes of the whole lines written
    bool cut_short_ = false;  // a line could not be written whole
    std::string name_;
    std::int64_t polls_ = 0;          // keyboard polls begun
    bool in_poll_ = false;            // a poll is delivering its events
    std::int64_t written_poll_ = 0;   // the poll the lines written last belong to; 0: the start
    std::vector<std::string> later_;  // inputs come in between polls, seen by the next poll
    std::optional<Press> press_;
    std::bitset<0x10000> rom_written_;
    std::chrono::steady_clock::time_point last_written_;
};

// How a recording names things: the key of this make code (a grey key rather than its keypad
// twin), the key of this make code that queues `text` in the shift state `modifiers` (or null),
// a queued text as hex bytes, and a clock reading to the last bit.
const PcKey* key_with_make(std::uint8_t make_code);
const PcKey* key_typing(std::uint8_t make_code, const std::string& text, std::uint8_t modifiers);
std::string hex_bytes(std::string_view text);
std::string clock_line(double seconds);

}  // namespace korvane

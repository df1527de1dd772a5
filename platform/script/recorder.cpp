// The session recorder: inputs as key script lines, placed at the polls that saw them.
#include "platform/script/recorder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/decimal.h"
#include "platform/exclusive_file.h"

namespace korvane {

namespace {

using namespace std::chrono_literals;

// While no input comes in, the polls gone by are written down this often, so a recording cut
// short plays on to about where it stopped.
constexpr auto poll_count_interval = 1s;

bool is_keypad_twin(const PcKey& key) {
    return key.name.starts_with("kp");
}

// The keys of this make code, grey keys first, for as long as `take` declines them.
template <typename Take>
const PcKey* find_key(std::uint8_t make_code, Take take) {
    for (bool keypad : {false, true}) {
        for (const PcKey& key : pc_keys) {
            if (key.make == make_code && is_keypad_twin(key) == keypad && take(key)) return &key;
        }
    }
    return nullptr;
}

// The shift state the modifier keys down now make, as a key script's press sees it.
std::uint8_t modifiers_held() {
    std::uint8_t modifiers = 0;
    for (std::uint8_t make : machine().keyboard.held) {
        for (const PcKey& key : pc_keys) {
            if (key.make == make) modifiers |= key.modifier;
        }
    }
    return modifiers;
}

std::string two_digits(int value) {
    value = std::clamp(value, 0, 99);
    return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

const PcKey* key_with_make(std::uint8_t make_code) {
    return find_key(make_code, [](const PcKey&) { return true; });
}

const PcKey* key_typing(std::uint8_t make_code, const std::string& text, std::uint8_t modifiers) {
    return find_key(make_code,
                    [&](const PcKey& key) { return key_text(key, modifiers).text() == text; });
}

std::string hex_bytes(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (!out.empty()) out += ' ';
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

// The whole seconds and the fraction apart: the fraction is exact in a double and its shortest
// decimal form reads back to the same bits, so the replay's clock reads what this one did.
std::string clock_line(double seconds) {
    if (!std::isfinite(seconds)) seconds = 0;
    const double whole = std::clamp(std::floor(seconds), 0.0, 86399.0);
    double fraction = seconds - whole;
    if (!(fraction >= 0 && fraction < 1)) fraction = 0;
    const int s = static_cast<int>(whole);
    std::string line =
        "clock " + two_digits(s / 3600) + ":" + two_digits(s / 60 % 60) + ":" + two_digits(s % 60);
    if (fraction > 0) line.append(1, '.').append(fraction_digits(fraction));
    return line;
}

ScriptRecorder::ScriptRecorder(int fd, std::string name, std::string_view header,
                               WorldCheck check)
    : fd_(fd),
      check_(std::move(check)),
      name_(std::move(name)),
      last_written_(std::chrono::steady_clock::now()) {
    write(std::string(header) + "\n");
}

ScriptRecorder::~ScriptRecorder() {
    if (fd_ >= 0) ::close(fd_);
}

void ScriptRecorder::poll_begins() {
    complete_press();
    ++polls_;
    in_poll_ = true;
    if (!later_.empty()) {
        move_to(polls_, later_.front());
        for (const std::string& line : later_) write(line);
        later_.clear();
    } else if (polls_ > written_poll_ &&
               std::chrono::steady_clock::now() - last_written_ >= poll_count_interval) {
        move_to(polls_, {});
    }
}

void ScriptRecorder::poll_ends() {
    complete_press();
    in_poll_ = false;
}

void ScriptRecorder::key_pressed(std::uint8_t make_code) {
    complete_press();
    press_ = Press{make_code, modifiers_held(), !in_poll_};
}

void ScriptRecorder::key_text(const std::string& text) {
    if (press_) {
        if (const PcKey* key = key_typing(press_->make, text, press_->modifiers)) {
            note("press " + std::string(key->name), press_->next_poll);
            press_.reset();
            return;
        }
    }
    complete_press();
    note_here("text " + hex_bytes(text));
}

void ScriptRecorder::key_released(std::uint8_t make_code) {
    complete_press();
    if (const PcKey* key = key_with_make(make_code)) note_here("release " + std::string(key->name));
}

// A press with no text of its own after it: a key that queues nothing is pressed as a script
// presses it; any other went down without its text (the window sent it apart, or none).
void ScriptRecorder::complete_press() {
    if (!press_) return;
    const Press press = *press_;
    press_.reset();
    if (const PcKey* key = key_typing(press.make, {}, press.modifiers)) {
        note("press " + std::string(key->name), press.next_poll);
    } else if (const PcKey* key = key_with_make(press.make)) {
        note("down " + std::string(key->name), press.next_poll);
    }
}

// A reading belongs to the poll before it, whose commands set the clock the program then reads.
void ScriptRecorder::clock_read(double seconds) {
    complete_press();
    note(clock_line(seconds), false);
}

void ScriptRecorder::date_read(int year, int month, int day) {
    complete_press();
    year = std::clamp(year, 0, 9999);
    note("date " + two_digits(month) + "-" + two_digits(day) + "-" + two_digits(year / 100) +
             two_digits(year % 100),
         false);
}

// A key script sets its ROM bytes before the program starts, wherever their lines stand.
void ScriptRecorder::rom_read(int offset, std::uint8_t value) {
    offset &= 0xFFFF;
    if (rom_written_[offset]) return;
    rom_written_[offset] = true;
    char line[32];
    std::snprintf(line, sizeof line, "rom %04X %02X", offset, value);
    complete_press();
    note(line, false);
}

void ScriptRecorder::shot_saved(const std::string& name) {
    complete_press();
    note_here("shot " + name);
}

void ScriptRecorder::session_ends() {
    complete_press();
    note_here("quit");
    if (!later_.empty()) {
        move_to(polls_ + 1, later_.front());
        for (const std::string& line : later_) write(line);
        later_.clear();
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void ScriptRecorder::note(std::string line, bool next_poll) {
    if (next_poll) {
        later_.push_back(std::move(line));
        return;
    }
    move_to(polls_, line);
    write(line);
}

// The start's commands run before the first poll and the first poll's without a wait, so the
// count from the start is one short.
void ScriptRecorder::move_to(std::int64_t poll, std::string_view first_line) {
    if (poll <= written_poll_) return;
    const std::int64_t count = written_poll_ == 0 ? poll - 1 : poll - written_poll_;
    written_poll_ = poll;
    // A clock or date of the first poll, or what may follow (first_line empty), needs its
    // "polls 0" all the same, or the start would take it for one of its own.
    const bool clock_or_date =
        first_line.empty() || first_line.starts_with("clock ") || first_line.starts_with("date ");
    if (count == 0 && !clock_or_date) return;
    write("polls " + std::to_string(count));
}

// A line goes out whole or not at all: a write the disk cuts short is cut back to the line
// before it, so the recording always ends at a whole line and replays to there.
void ScriptRecorder::write(std::string_view text) {
    if (fd_ < 0) return;
    std::string line(text);
    if (line.empty() || line.back() != '\n') line += '\n';
    if (!write_whole(fd_, line)) {
        const int error = errno;
        cut_short_ = true;
        if (::ftruncate(fd_, static_cast<off_t>(size_)) != 0) {
            std::fprintf(stderr,
                         "%s: cannot cut the recording %s back to its last whole line: %s\n",
                         machine().program_name.c_str(), name_.c_str(), std::strerror(errno));
        }
        stop(std::strerror(error));
        return;
    }
    size_ += static_cast<std::int64_t>(line.size());
    last_written_ = std::chrono::steady_clock::now();
}

void ScriptRecorder::stop(const std::string& why) {
    std::fprintf(stderr, "%s: the recording %s stops here: %s\n", machine().program_name.c_str(),
                 name_.c_str(), why.c_str());
    ::close(fd_);
    fd_ = -1;
}

void ScriptRecorder::data_file_opened(std::string_view name) {
    if (fd_ < 0 || !check_) return;
    const std::string why = check_(name);
    if (why.empty()) return;
    // The quit goes in first: it ends the replay before the mission the recording does not hold.
    session_ends();
    std::fprintf(stderr, "%s: the recording %s ends here: %s\n", machine().program_name.c_str(),
                 name_.c_str(), why.c_str());
}

}  // namespace korvane

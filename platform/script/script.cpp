// Reading key scripts and playing them out poll by poll.
#include "platform/script/script.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "platform/control_bytes.h"
#include "platform/decimal.h"
#include "platform/machine.h"
#include "platform/native_files.h"
#include "platform/platform.h"
#include "platform/script/virtual_clock.h"
#include "platform/shots/shot.h"

namespace korvane {

namespace {

using Kind = ScriptCommand::Kind;

// Several words may share a kind: "tap" and "type" both make taps, and parse_arguments() tells
// them apart by the word itself.
struct CommandName {
    std::string_view word;
    Kind kind;
};

// Recordings also need down (a key that went down without its text) and text (a text queued on
// its own, as a window's keyboard layout types it, in hex bytes).
constexpr CommandName command_names[] = {
    {"press", Kind::press}, {"release", Kind::release}, {"tap", Kind::tap},
    {"type", Kind::type},    {"polls", Kind::polls},     {"frames", Kind::frames},
    {"shot", Kind::shot},   {"clock", Kind::clock},     {"date", Kind::date},
    {"rom", Kind::rom},     {"quit", Kind::quit},       {"down", Kind::down},
    {"text", Kind::text},
    {"button", Kind::button},
    {"buttondown", Kind::button_down},
    {"buttonup", Kind::button_up},
    {"stick", Kind::stick},
};

// The name must be one that pc_keys holds, as press() and release() look it up and use the result
// without a null check. These names are also the only ones parse_chord() takes before a '+'.
struct ModifierKey {
    std::uint8_t modifier;
    std::string_view name;
};

// Held down in this order around a chord's key, let go in the reverse order.
constexpr ModifierKey modifier_keys[] = {
    {shift_modifier, "shift"}, {ctrl_modifier, "ctrl"}, {alt_modifier, "alt"}};

// The carriage return counts as a blank, so lines that end in CR LF read the same as those that
// end in LF.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Splits off the first blank-separated word.
std::string_view next_word(std::string_view& text) {
    text = trimmed(text);
    std::size_t end = 0;
    while (end < text.size() && !is_blank(text[end])) ++end;
    const std::string_view word = text.substr(0, end);
    text = trimmed(text.substr(end));
    return word;
}

// A '#' after a blank starts a comment, except in a typed text, which is taken as it stands.
std::string_view without_comment(std::string_view text) {
    // In "3 # wait" the '#' follows a blank and "3" is left; in "a#b" it follows a letter, and the
    // text stays whole.
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '#' && is_blank(text[i - 1])) return trimmed(text.substr(0, i));
    }
    return text;
}

// The number must fill the whole text: "3x", an empty text, a leading '+' and a value too big for
// Number all fail. A minus sign does get through for signed types, hence the separate tests for
// negative counts and offsets.
template <typename Number>
bool parse_whole(std::string_view text, Number& out, int base = 10) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return error == std::errc() && end == text.data() + text.size();
}

std::string quoted(std::string_view text) {
    return std::string(1, '\'').append(escape_control_bytes(text)).append(1, '\'');
}

// The key that types this character on a US keyboard, shifted where it must be.
std::optional<KeyChord> chord_typing(char c) {
    // Every key is tried without Shift before any is tried with it. So '+' becomes the keypad's
    // plus alone, although the shifted "equals" stands earlier in the table, while 'A' is found
    // only in the second pass, as Shift and "a". Keys that queue control characters or scan codes
    // are not printable and never match, so a tab inside a typed text is refused.
    for (const PcKey& key : pc_keys) {
        if (key.normal.printable() && key.normal.character == static_cast<std::uint8_t>(c)) {
            return KeyChord{&key, 0};
        }
    }
    for (const PcKey& key : pc_keys) {
        if (key.shifted.printable() && key.shifted.character == static_cast<std::uint8_t>(c)) {
            return KeyChord{&key, shift_modifier};
        }
    }
    return std::nullopt;
}

// Digits only: from_chars alone takes a leading minus sign.
template <typename Number>
bool parse_digits(std::string_view text, Number& out) {
    return text.find_first_not_of("0123456789") == std::string_view::npos && parse_whole(text, out);
}

// The years the date services take, as the PC's own clock did.
constexpr int first_year = 1980, last_year = 2099;

// HH:MM:SS, with a recording's fraction of a second after it; the seconds since midnight.
std::optional<double> parse_clock(std::string_view time) {
    double fraction = 0;
    if (time.size() > 9 && time[8] == '.') {
        const std::string_view digits = time.substr(9);
        if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
        fraction = read_fraction_digits(digits);
        time = time.substr(0, 8);
    }
    int hours = 0, minutes = 0, seconds = 0;
    if (time.size() != 8 || time[2] != ':' || time[5] != ':' ||
        !parse_digits(time.substr(0, 2), hours) || !parse_digits(time.substr(3, 2), minutes) ||
        !parse_digits(time.substr(6, 2), seconds) || hours > 23 || minutes > 59 || seconds > 59) {
        return std::nullopt;
    }
    return static_cast<double>(hours * 3600 + minutes * 60 + seconds) + fraction;
}

// What one parse has counted so far, for the script's limits.
struct Totals {
    std::int64_t polls = 0;
    int shots = 0;
};

// Parses the arguments of one command of kind `kind` into `script`; returns what is wrong, or "".
std::string parse_arguments(std::string_view word, std::string_view rest, Kind kind, int line,
                            Script& script, Totals& totals) {
    auto& out = script.commands;
    switch (kind) {
        case Kind::type: {
            if (rest.empty()) return "type needs a text";
            for (char c : rest) {
                if (!chord_typing(c)) return "cannot type " + quoted(std::string_view(&c, 1));
            }
            out.push_back(ScriptCommand::naming(kind, line, script.texts.size(), rest.size()));
            script.texts.append(rest);
            return {};
        }
        case Kind::press:
        case Kind::release:
        case Kind::down:
        case Kind::tap: {
            rest = without_comment(rest);
            const std::string_view name = next_word(rest);
            if (name.empty()) return std::string(word) + " needs a key";
            if (!rest.empty()) return "unexpected " + quoted(rest);
            const auto chord = parse_chord(name);
            if (!chord) return "unknown key " + quoted(name);
            if (kind == Kind::down && chord->modifiers != 0) {
                return "down takes a key alone, not " + quoted(name);
            }
            out.push_back(ScriptCommand::key(kind, line, *chord));
            return {};
        }
        case Kind::polls:
        case Kind::frames: {
            rest = without_comment(rest);
            const std::string_view number = next_word(rest);
            if (number.empty()) return std::string(word) + " needs a count";
            std::int64_t count = 0;
            if (!parse_whole(number, count) || count < 0) return "bad count " + quoted(number);
            if (!rest.empty()) return "unexpected " + quoted(rest);
            // No script may wait longer in all than the run can: a frame takes a poll at least.
            if (kind == Kind::polls) totals.polls += std::min(count, poll_limit + 1);
            if (count > poll_limit || totals.polls > poll_limit) {
                return "the script waits more than " + std::to_string(poll_limit) +
                       " polls in all, longer than any session";
            }
            out.push_back(ScriptCommand::counting(kind, line, count));
            return {};
        }
        case Kind::text: {
            rest = without_comment(rest);
            const std::size_t at = script.texts.size();
            while (!rest.empty()) {
                const std::string_view byte = next_word(rest);
                int value = 0;
                if (byte.size() != 2 || !parse_whole(byte, value, 16)) {
                    script.texts.resize(at);
                    return "bad text byte " + quoted(byte) + " (00 to FF)";
                }
                script.texts += static_cast<char>(value);
            }
            if (script.texts.size() == at) return "text needs its bytes in hex";
            out.push_back(ScriptCommand::naming(kind, line, at, script.texts.size() - at));
            return {};
        }
        case Kind::shot: {
            rest = without_comment(rest);
            if (rest.empty()) return "shot needs a file name";
            if (const std::string fault = shot_name_fault(rest); !fault.empty()) {
                return "bad shot name " + quoted(rest) + ": " + fault;
            }
            if (++totals.shots > shot_limit) {
                return "more than " + std::to_string(shot_limit) + " shots in one script";
            }
            out.push_back(ScriptCommand::naming(kind, line, script.texts.size(), rest.size()));
            script.texts.append(rest);
            return {};
        }
        case Kind::clock: {
            rest = without_comment(rest);
            const std::string_view time = next_word(rest);
            const std::optional<double> seconds = parse_clock(time);
            if (!seconds) return "clock needs a time HH:MM:SS, not " + quoted(time);
            if (!rest.empty()) return "unexpected " + quoted(rest);
            out.push_back(ScriptCommand::clock_at(line, *seconds));
            return {};
        }
        case Kind::date: {
            rest = without_comment(rest);
            const std::string_view date = next_word(rest);
            int year = 0, month = 0, day = 0;
            if (date.size() != 10 || date[2] != '-' || date[5] != '-' ||
                !parse_digits(date.substr(0, 2), month) || !parse_digits(date.substr(3, 2), day) ||
                !parse_digits(date.substr(6, 4), year) || !is_valid_date(year, month, day)) {
                return "date needs a date MM-DD-YYYY, not " + quoted(date);
            }
            if (year < first_year || year > last_year) {
                return "date needs a year from " + std::to_string(first_year) + " to " +
                       std::to_string(last_year) + ", not " + quoted(date);
            }
            if (!rest.empty()) return "unexpected " + quoted(rest);
            out.push_back(ScriptCommand::date_of(line, year, month, day));
            return {};
        }
        case Kind::rom: {
            rest = without_comment(rest);
            const std::string_view offset = next_word(rest);
            const std::string_view value = next_word(rest);
            if (offset.empty() || value.empty()) return "rom needs an OFFSET and a BYTE in hex";
            int at = 0, byte = 0;
            if (!parse_whole(offset, at, 16) || at < 0 || at > 0xFFFF) {
                return "bad ROM offset " + quoted(offset) + " (0 to FFFF)";
            }
            if (!parse_whole(value, byte, 16) || byte < 0 || byte > 0xFF) {
                return "bad ROM byte " + quoted(value) + " (0 to FF)";
            }
            if (!rest.empty()) return "unexpected " + quoted(rest);
            out.push_back(ScriptCommand::rom_byte(line, at, byte));
            return {};
        }
        case Kind::quit:
            rest = without_comment(rest);
            if (!rest.empty()) return "unexpected " + quoted(rest);
            out.push_back(ScriptCommand::counting(kind, line, 0));
            return {};
        case Kind::button:
        case Kind::button_down:
        case Kind::button_up: {
            rest = without_comment(rest);
            const std::string_view name = next_word(rest);
            if (name.empty()) return std::string(word) + " needs a controller button";
            if (!rest.empty()) return "unexpected " + quoted(rest);
            const int button = pad_button_index(name);
            if (button < 0) return "unknown controller button " + quoted(name);
            out.push_back(ScriptCommand::counting(kind, line, button));
            return {};
        }
        case Kind::stick: {
            rest = without_comment(rest);
            const std::string_view x = next_word(rest);
            const std::string_view y = next_word(rest);
            if (!rest.empty()) return "unexpected " + quoted(rest);
            float stick_x = 0, stick_y = 0;
            if (!read_stick_position(x, stick_x) || !read_stick_position(y, stick_y)) {
                return "stick needs X and Y from -1 to 1";
            }
            out.push_back(ScriptCommand::stick_at(line, stick_x, stick_y));
            return {};
        }
    }
    return {};
}

// Calls `take(line_number, line)` for each line that holds a command, trimmed; stops at the
// first `take` that returns false.
template <typename Take>
void for_each_command_line(std::string_view text, Take take) {
    int line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        line = trimmed(line);
        if (line.empty() || line.front() == '#') continue;
        if (!take(line_number, line)) return;
    }
}

constexpr std::size_t longest_shot_name = 200;

bool is_control_byte(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// The names Windows keeps for its devices, with or without an extension.
constexpr std::string_view device_names[] = {"con", "prn", "aux", "nul"};
constexpr std::string_view numbered_device_names[] = {"com", "lpt"};

bool is_device_name(std::string_view name) {
    std::string stem(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (std::string_view device : device_names) {
        if (stem == device) return true;
    }
    for (std::string_view device : numbered_device_names) {
        if (stem.size() == 4 && stem.starts_with(device) && stem[3] >= '0' && stem[3] <= '9') {
            return true;
        }
    }
    return false;
}

// The shift state made by the modifier keys held down now.
std::uint8_t held_modifiers() {
    // Twins that share a make code, such as "ctrl" and "rctrl", both match, which does no harm
    // since they add the same bit.
    std::uint8_t modifiers = 0;
    for (std::uint8_t make : machine().keyboard.held) {
        for (const PcKey& key : pc_keys) {
            if (key.make == make && key.modifier != 0) modifiers |= key.modifier;
        }
    }
    return modifiers;
}

void press(const KeyChord& chord) {
    for (const ModifierKey& m : modifier_keys) {
        if (chord.modifiers & m.modifier) key_pressed(find_pc_key(m.name)->make);
    }
    // The chord's own modifiers join those held from earlier lines: after "press shift", "press a"
    // queues 'A'. The state is taken before the key itself goes down, and key_text() then lets Alt
    // win over Ctrl and Ctrl over Shift.
    const std::uint8_t modifiers = chord.modifiers | held_modifiers();
    key_pressed(chord.key->make);
    queue_key_text(key_text(*chord.key, modifiers).text());
}

void release(const KeyChord& chord) {
    key_released(chord.key->make);
    for (auto m = std::rbegin(modifier_keys); m != std::rend(modifier_keys); ++m) {
        if (chord.modifiers & m->modifier) key_released(find_pc_key(m->name)->make);
    }
}

// Where a wait ends: a count near the top of the range waits as long as the counter can count,
// instead of wrapping round and ending at once.
template <typename Counter>
Counter saturating_sum(Counter now, std::int64_t count) {
    // Comparing with the room left avoids an addition that could overflow, and `step` is narrowed
    // to Counter only once it is known to fit. `count` must not be negative, which the parser sees
    // to. From 5, a count of 3 gives 8, and the largest count gives the counter's maximum.
    const auto rest = static_cast<std::uint64_t>(std::numeric_limits<Counter>::max() - now);
    const auto step = static_cast<std::uint64_t>(count);
    return step >= rest ? std::numeric_limits<Counter>::max() : now + static_cast<Counter>(step);
}

}  // namespace

// Takes modifiers off the front until the key's name is left: "ctrl+shift+up" gives both bits and
// the key "up". A modifier alone, as in "shift", is an ordinary key with no modifiers. "ctrl+",
// "rshift+a" and an empty text give null.
std::optional<KeyChord> parse_chord(std::string_view text) {
    KeyChord chord;
    while (true) {
        const std::size_t plus = text.find('+');
        // A '+' at the very end is no joint: nothing follows it.
        if (plus == std::string_view::npos || plus + 1 == text.size()) break;
        const std::string_view part = text.substr(0, plus);
        bool known = false;
        for (const ModifierKey& m : modifier_keys) {
            if (part == m.name) {
                chord.modifiers |= m.modifier;
                known = true;
            }
        }
        if (!known) return std::nullopt;
        text.remove_prefix(plus + 1);
    }
    chord.key = find_pc_key(text);
    if (chord.key == nullptr) return std::nullopt;
    return chord;
}

std::string_view without_byte_order_mark(std::string_view text) {
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    return text;
}

std::string shot_name_fault(std::string_view name) {
    if (name.find_first_of("/\\:") != std::string_view::npos) {
        return "a shot is a file name without a folder; --shots DIR names the folder";
    }
    if (name.front() == '.') return "a shot's name may not start with a dot";
    for (char c : name) {
        if (is_control_byte(c)) return "a shot's name may not hold control bytes";
    }
    if (is_device_name(name)) return "the name of a device";
    // Systems take names of 255 bytes; this leaves room for the number a taken name gets.
    if (name.size() > longest_shot_name) {
        return "a shot's name is at most " + std::to_string(longest_shot_name) + " bytes";
    }
    return {};
}

ParsedScript parse_script(std::string_view text) {
    text = without_byte_order_mark(text);
    ParsedScript parsed;
    // Every line gives one command at most: counted first, the commands take no more room than
    // they need, a few bytes for each byte of the script (see ScriptCommand).
    std::size_t lines = 0;
    for_each_command_line(text, [&](int, std::string_view) { return ++lines, true; });
    parsed.script.commands.reserve(lines);
    Totals totals;
    for_each_command_line(text, [&](int line_number, std::string_view line) {
        const std::string_view word = next_word(line);
        const CommandName* name = nullptr;
        for (const CommandName& c : command_names) {
            if (c.word == word) name = &c;
        }
        const std::string error =
            name == nullptr ? "unknown command " + quoted(word)
                            : parse_arguments(word, line, name->kind, line_number,
                                              parsed.script, totals);
        if (error.empty()) return true;
        parsed.script = Script{};
        parsed.error = "script:" + std::to_string(line_number) + ": " + error;
        return false;
    });
    parsed.script.texts.shrink_to_fit();
    return parsed;
}

ScriptCommand ScriptCommand::key(Kind kind, int line, KeyChord chord) {
    ScriptCommand command;
    command.kind = kind;
    command.line = line;
    command.modifiers_ = chord.modifiers;
    command.key_ = static_cast<std::uint16_t>(chord.key - pc_keys.data());
    return command;
}

ScriptCommand ScriptCommand::counting(Kind kind, int line, std::int64_t count) {
    ScriptCommand command;
    command.kind = kind;
    command.line = line;
    command.value_ = count;
    return command;
}

ScriptCommand ScriptCommand::naming(Kind kind, int line, std::size_t at, std::size_t size) {
    // A script is at most a few tens of mebibytes, so both fit 32 bits.
    return counting(kind, line,
                    static_cast<std::int64_t>(static_cast<std::uint64_t>(at) << 32 |
                                              (static_cast<std::uint64_t>(size) & 0xFFFFFFFF)));
}

ScriptCommand ScriptCommand::clock_at(int line, double seconds) {
    // Kept bit for bit: the replay's clock reads what the recorded one did.
    std::int64_t bits = 0;
    static_assert(sizeof bits == sizeof seconds);
    std::memcpy(&bits, &seconds, sizeof bits);
    return counting(Kind::clock, line, bits);
}

ScriptCommand ScriptCommand::stick_at(int line, float x, float y) {
    std::uint32_t x_bits = 0, y_bits = 0;
    std::memcpy(&x_bits, &x, sizeof x_bits);
    std::memcpy(&y_bits, &y, sizeof y_bits);
    return counting(Kind::stick, line,
                    static_cast<std::int64_t>(std::uint64_t{x_bits} << 32 | y_bits));
}

float ScriptCommand::stick_x() const {
    const auto bits = static_cast<std::uint32_t>(static_cast<std::uint64_t>(value_) >> 32);
    float x = 0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

float ScriptCommand::stick_y() const {
    const auto bits = static_cast<std::uint32_t>(static_cast<std::uint64_t>(value_) & 0xFFFFFFFF);
    float y = 0;
    std::memcpy(&y, &bits, sizeof y);
    return y;
}

ScriptCommand ScriptCommand::date_of(int line, int year, int month, int day) {
    return counting(Kind::date, line, std::int64_t{year} << 16 | month << 8 | day);
}

ScriptCommand ScriptCommand::rom_byte(int line, int offset, int value) {
    return counting(Kind::rom, line, std::int64_t{offset} << 8 | value);
}

KeyChord ScriptCommand::chord() const {
    return {&pc_keys[key_], modifiers_};
}

double ScriptCommand::seconds() const {
    double seconds = 0;
    std::memcpy(&seconds, &value_, sizeof seconds);
    return seconds;
}

void ScriptRunner::start(ScriptHost& host) {
    for (const ScriptCommand& command : script_.commands) {
        if (command.kind == Kind::rom) machine().rom[command.offset()] = command.byte();
    }
    while (next_ < script_.commands.size()) {
        const Kind kind = script_.commands[next_].kind;
        if (kind != Kind::clock && kind != Kind::date && kind != Kind::rom) break;
        run_command(script_.commands[next_++], host);
    }
}

void ScriptRunner::on_poll(ScriptHost& host) {
    if (++polls_ > poll_budget_) {
        // The waits for polls are bounded when read; those for frames may each stall.
        std::fprintf(stderr, "script: still running after %lld polls, longer than any session\n",
                     static_cast<long long>(poll_budget_));
        end_program(3);
    }
    release_tapped(host);
    if (wait_ == nullptr && next_ >= script_.commands.size()) {
        finished_ = true;
        return;
    }
    while (true) {
        if (wait_ != nullptr) {
            if (waiting(host)) return;
            wait_ = nullptr;
        }
        if (next_ >= script_.commands.size()) return;
        run_command(script_.commands[next_++], host);
    }
}

bool ScriptRunner::waiting(ScriptHost& host) {
    if (wait_->kind == Kind::polls) return polls_ < wait_until_poll_;
    if (host.frames_shown() >= wait_until_frame_) return false;
    if (polls_ - wait_started_ >= stall_limit) {
        std::fprintf(stderr, "script:%d: still waiting for frames %lld after %lld polls\n",
                     wait_->line, static_cast<long long>(wait_->count()),
                     static_cast<long long>(stall_limit));
        end_program(3);
    }
    return true;
}

void ScriptRunner::release_tapped(ScriptHost& host) {
    for (const KeyChord& chord : tapped_) release(chord);
    tapped_.clear();
    for (int button : tapped_buttons_) host.pad_button(button, false);
    tapped_buttons_.clear();
}

void ScriptRunner::tap(const KeyChord& chord, ScriptHost& host) {
    release_tapped(host);
    press(chord);
    tapped_.push_back(chord);
}

void ScriptRunner::take_shot(const ScriptCommand& command) {
    const std::string name(script_.text(command));
    const std::filesystem::path path = script_.shot_folder / path_from_utf8(name);
    int& number = next_numbers_.try_emplace(name, 1).first->second;
    std::string error;
    const auto saved = save_shot(path, error, &number);
    if (!saved) {
        std::fprintf(stderr, "script:%d: %s\n", command.line,
                     escape_control_bytes(error).c_str());
        end_program(1);
    }
    ++number;
    // A script names its shots itself; one that meets a name taken says where it went.
    if (*saved != path) {
        std::fprintf(stderr, "script:%d: %s is taken; the shot is saved as %s\n", command.line,
                     escape_control_bytes(utf8_text(path)).c_str(),
                     escape_control_bytes(utf8_text(*saved)).c_str());
    }
    if (machine().recorder) machine().recorder->shot_saved(utf8_text(saved->filename()));
}

void ScriptRunner::run_command(const ScriptCommand& command, ScriptHost& host) {
    switch (command.kind) {
        case Kind::press:
            release_tapped(host);
            press(command.chord());
            break;
        case Kind::release:
            release_tapped(host);
            release(command.chord());
            break;
        case Kind::down:
            release_tapped(host);
            key_pressed(command.chord().key->make);
            break;
        case Kind::text:
            queue_key_text(std::string(script_.text(command)));
            break;
        case Kind::tap:
            tap(command.chord(), host);
            break;
        case Kind::type:
            for (char c : script_.text(command)) tap(*chord_typing(c), host);
            break;
        case Kind::polls:
            wait_ = &command;
            wait_until_poll_ = saturating_sum(polls_, command.count());
            break;
        case Kind::frames:
            wait_ = &command;
            wait_started_ = polls_;
            wait_until_frame_ = saturating_sum(host.frames_shown(), command.count());
            break;
        case Kind::shot:
            take_shot(command);
            break;
        case Kind::clock:
            host.set_time_of_day(command.seconds());
            break;
        case Kind::date:
            host.set_date(command.year(), command.month(), command.day());
            break;
        case Kind::rom:
            // The firmware is set before the program starts; see start().
            break;
        case Kind::quit:
            end_program(0);
        case Kind::button:
            release_tapped(host);
            host.pad_button(command.button(), true);
            tapped_buttons_.push_back(command.button());
            break;
        case Kind::button_down:
        case Kind::button_up:
            release_tapped(host);
            host.pad_button(command.button(), command.kind == Kind::button_down);
            break;
        case Kind::stick:
            host.pad_stick(command.stick_x(), command.stick_y());
            break;
    }
}

}  // namespace korvane

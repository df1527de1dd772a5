// Reading key scripts and playing them out poll by poll.
#include "platform/script/script.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/decimal.h"
#include "platform/machine.h"
#include "platform/native_files.h"
#include "platform/platform.h"
#include "platform/script/virtual_clock.h"
#include "platform/shots/shot.h"

namespace korvane {

namespace {

using Kind = ScriptCommand::Kind;

struct CommandName {
    std::string_view word;
    Kind kind;
};

// Recordings also need down (a key that went down without its text) and text (a text queued on
// its own, as a window's keyboard layout types it, in hex bytes).
constexpr CommandName command_names[] = {
    {"press", Kind::press},
    {"release", Kind::release},
    {"tap", Kind::tap},
    {"type", Kind::tap},
    {"polls", Kind::polls},
    {"frames", Kind::frames},
    {"shot", Kind::shot},
    {"clock", Kind::clock},
    {"date", Kind::date},
    {"rom", Kind::rom},
    {"quit", Kind::quit},
    {"down", Kind::down},
    {"text", Kind::text},
    {"button", Kind::button},
    {"buttondown", Kind::button_down},
    {"buttonup", Kind::button_up},
    {"stick", Kind::stick},
};

struct ModifierKey {
    std::uint8_t modifier;
    std::string_view name;
};

// Held down in this order around a chord's key, let go in the reverse order.
constexpr ModifierKey modifier_keys[] = {
    {shift_modifier, "shift"}, {ctrl_modifier, "ctrl"}, {alt_modifier, "alt"}};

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
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '#' && is_blank(text[i - 1])) return trimmed(text.substr(0, i));
    }
    return text;
}

template <typename Number>
bool parse_whole(std::string_view text, Number& out, int base = 10) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return error == std::errc() && end == text.data() + text.size();
}

std::string quoted(std::string_view text) {
    return std::string(1, '\'').append(text).append(1, '\'');
}

// The key that types this character on a US keyboard, shifted where it must be.
std::optional<KeyChord> chord_typing(char c) {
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

// Parses the arguments of one command into `command`; returns what is wrong, or "".
std::string parse_arguments(std::string_view word, std::string_view rest, ScriptCommand& command,
                            std::vector<ScriptCommand>& out) {
    switch (command.kind) {
        case Kind::press:
        case Kind::release:
        case Kind::down:
        case Kind::tap: {
            if (word == "type") {
                if (rest.empty()) return "type needs a text";
                for (char c : rest) {
                    const auto chord = chord_typing(c);
                    if (!chord) return "cannot type " + quoted(std::string_view(&c, 1));
                    command.chord = *chord;
                    out.push_back(command);
                }
                return {};
            }
            rest = without_comment(rest);
            const std::string_view name = next_word(rest);
            if (name.empty()) return std::string(word) + " needs a key";
            if (!rest.empty()) return "unexpected " + quoted(rest);
            const auto chord = parse_chord(name);
            if (!chord) return "unknown key " + quoted(name);
            if (command.kind == Kind::down && chord->modifiers != 0) {
                return "down takes a key alone, not " + quoted(name);
            }
            command.chord = *chord;
            break;
        }
        case Kind::polls:
        case Kind::frames: {
            rest = without_comment(rest);
            const std::string_view number = next_word(rest);
            if (number.empty()) return std::string(word) + " needs a count";
            if (!parse_whole(number, command.count) || command.count < 0) {
                return "bad count " + quoted(number);
            }
            if (!rest.empty()) return "unexpected " + quoted(rest);
            break;
        }
        case Kind::text: {
            rest = without_comment(rest);
            while (!rest.empty()) {
                const std::string_view byte = next_word(rest);
                int value = 0;
                if (byte.size() != 2 || !parse_whole(byte, value, 16)) {
                    return "bad text byte " + quoted(byte) + " (00 to FF)";
                }
                command.text += static_cast<char>(value);
            }
            if (command.text.empty()) return "text needs its bytes in hex";
            break;
        }
        case Kind::shot:
            rest = without_comment(rest);
            if (rest.empty()) return "shot needs a file name";
            command.file = rest;
            break;
        case Kind::clock: {
            rest = without_comment(rest);
            std::string_view time = next_word(rest);
            int hours = 0, minutes = 0, seconds = 0;
            // A recording gives the fraction of a second its clock was read at.
            if (time.size() > 9 && time[8] == '.') {
                const std::string_view digits = time.substr(9);
                if (digits.find_first_not_of("0123456789") != std::string_view::npos) {
                    return "clock needs a time HH:MM:SS, not " + quoted(time);
                }
                command.fraction = read_fraction_digits(digits);
                time = time.substr(0, 8);
            }
            if (time.size() != 8 || time[2] != ':' || time[5] != ':' ||
                !parse_whole(time.substr(0, 2), hours) ||
                !parse_whole(time.substr(3, 2), minutes) ||
                !parse_whole(time.substr(6, 2), seconds) || hours > 23 || minutes > 59 ||
                seconds > 59) {
                return "clock needs a time HH:MM:SS, not " + quoted(time);
            }
            if (!rest.empty()) return "unexpected " + quoted(rest);
            command.count = hours * 3600 + minutes * 60 + seconds;
            break;
        }
        case Kind::date: {
            rest = without_comment(rest);
            const std::string_view date = next_word(rest);
            if (date.size() != 10 || date[2] != '-' || date[5] != '-' ||
                !parse_whole(date.substr(0, 2), command.month) ||
                !parse_whole(date.substr(3, 2), command.day) ||
                !parse_whole(date.substr(6, 4), command.year) ||
                !is_valid_date(command.year, command.month, command.day)) {
                return "date needs a date MM-DD-YYYY, not " + quoted(date);
            }
            if (!rest.empty()) return "unexpected " + quoted(rest);
            break;
        }
        case Kind::rom: {
            rest = without_comment(rest);
            const std::string_view offset = next_word(rest);
            const std::string_view value = next_word(rest);
            if (offset.empty() || value.empty()) return "rom needs an OFFSET and a BYTE in hex";
            if (!parse_whole(offset, command.offset, 16) || command.offset < 0 ||
                command.offset > 0xFFFF) {
                return "bad ROM offset " + quoted(offset) + " (0 to FFFF)";
            }
            if (!parse_whole(value, command.value, 16) || command.value < 0 ||
                command.value > 0xFF) {
                return "bad ROM byte " + quoted(value) + " (0 to FF)";
            }
            if (!rest.empty()) return "unexpected " + quoted(rest);
            break;
        }
        case Kind::quit:
            rest = without_comment(rest);
            if (!rest.empty()) return "unexpected " + quoted(rest);
            break;
        case Kind::button:
        case Kind::button_down:
        case Kind::button_up: {
            rest = without_comment(rest);
            const std::string_view name = next_word(rest);
            if (name.empty()) return std::string(word) + " needs a controller button";
            if (!rest.empty()) return "unexpected " + quoted(rest);
            command.button = pad_button_index(name);
            if (command.button < 0) return "unknown controller button " + quoted(name);
            break;
        }
        case Kind::stick: {
            rest = without_comment(rest);
            const std::string_view x = next_word(rest);
            const std::string_view y = next_word(rest);
            if (!rest.empty()) return "unexpected " + quoted(rest);
            if (!read_stick_position(x, command.stick_x) ||
                !read_stick_position(y, command.stick_y)) {
                return "stick needs X and Y from -1 to 1";
            }
            break;
        }
    }
    out.push_back(command);
    return {};
}

// The shift state made by the modifier keys held down now.
std::uint8_t held_modifiers() {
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
    const auto rest = static_cast<std::uint64_t>(std::numeric_limits<Counter>::max() - now);
    const auto step = static_cast<std::uint64_t>(count);
    return step >= rest ? std::numeric_limits<Counter>::max() : now + static_cast<Counter>(step);
}

}  // namespace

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

ParsedScript parse_script(std::string_view text) {
    ParsedScript parsed;
    int line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        line = trimmed(line);
        if (line.empty() || line.front() == '#') continue;
        const std::string_view word = next_word(line);
        const CommandName* name = nullptr;
        for (const CommandName& c : command_names) {
            if (c.word == word) name = &c;
        }
        std::string error;
        if (name == nullptr) {
            error = "unknown command " + quoted(word);
        } else {
            ScriptCommand command;
            command.kind = name->kind;
            command.line = line_number;
            error = parse_arguments(word, line, command, parsed.script.commands);
        }
        if (!error.empty()) {
            parsed.script.commands.clear();
            parsed.error = "script:" + std::to_string(line_number) + ": " + error;
            return parsed;
        }
    }
    return parsed;
}

void ScriptRunner::start(ScriptHost& host) {
    for (const ScriptCommand& command : script_.commands) {
        if (command.kind == Kind::rom) machine().rom[command.offset] = command.value;
    }
    while (next_ < script_.commands.size()) {
        const Kind kind = script_.commands[next_].kind;
        if (kind != Kind::clock && kind != Kind::date && kind != Kind::rom) break;
        run_command(script_.commands[next_++], host);
    }
}

void ScriptRunner::on_poll(ScriptHost& host) {
    ++polls_;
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
                     wait_->line, static_cast<long long>(wait_->count),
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

void ScriptRunner::run_command(const ScriptCommand& command, ScriptHost& host) {
    switch (command.kind) {
        case Kind::press:
            release_tapped(host);
            press(command.chord);
            break;
        case Kind::release:
            release_tapped(host);
            release(command.chord);
            break;
        case Kind::down:
            release_tapped(host);
            key_pressed(command.chord.key->make);
            break;
        case Kind::text:
            queue_key_text(command.text);
            break;
        case Kind::tap:
            release_tapped(host);
            press(command.chord);
            tapped_.push_back(command.chord);
            break;
        case Kind::polls:
            wait_ = &command;
            wait_until_poll_ = saturating_sum(polls_, command.count);
            break;
        case Kind::frames:
            wait_ = &command;
            wait_started_ = polls_;
            wait_until_frame_ = saturating_sum(host.frames_shown(), command.count);
            break;
        case Kind::shot: {
            std::string error;
            const auto saved = save_shot(path_from_utf8(command.file), error);
            if (!saved) {
                std::fprintf(stderr, "script:%d: %s\n", command.line, error.c_str());
                end_program(1);
            }
            // A script names its shots itself; one that meets a name taken says where it went.
            if (*saved != path_from_utf8(command.file)) {
                std::fprintf(stderr, "script:%d: %s is taken; the shot is saved as %s\n",
                             command.line, command.file.c_str(), utf8_text(*saved).c_str());
            }
            if (machine().recorder) machine().recorder->shot_saved(saved->string());
            break;
        }
        case Kind::clock:
            host.set_time_of_day(static_cast<double>(command.count) + command.fraction);
            break;
        case Kind::date:
            host.set_date(command.year, command.month, command.day);
            break;
        case Kind::rom:
            // The firmware is set before the program starts; see start().
            break;
        case Kind::quit:
            end_program(0);
        case Kind::button:
            release_tapped(host);
            host.pad_button(command.button, true);
            tapped_buttons_.push_back(command.button);
            break;
        case Kind::button_down:
        case Kind::button_up:
            release_tapped(host);
            host.pad_button(command.button, command.kind == Kind::button_down);
            break;
        case Kind::stick:
            host.pad_stick(command.stick_x, command.stick_y);
            break;
    }
}

}  // namespace korvane

// sketch: runs a file of display calls, one a line, and saves shots of the screen they draw.
//
//   sketch FILE
//
// Each line is one display operation under its own name with its arguments separated by blanks
// (set_screen 9 1 0, locate 4 20, print_line "Hello", draw_circle 130 50 25 14, ...), or
// "shot NAME.png", which saves what the display shows (and NAME.txt in text mode) in new files,
// NAME-2.png and so on when the name is taken. Texts stand in double quotes and may hold the
// characters as they look (░ ╔ ═) or \NNN codes. A # outside a text starts a comment. A bad line
// stops the run with FILE:LINE: and status 2; a shot that cannot be written with status 1.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/decimal.h"
#include "platform/headless/drawing_backend.h"
#include "platform/machine.h"
#include "platform/native_files.h"
#include "platform/platform.h"
#include "platform/shots/shot.h"

namespace korvane {

namespace {

struct Token {
    std::string text;  // quoted texts already turned into code page 437
    bool quoted = false;
};

struct Value {
    float number = 0;
    int whole = 0;
    std::string text;
};

using Values = std::vector<Value>;

// Argument kinds, one letter an argument: n a number, w a whole number, t a quoted text, f a
// file name. Upper case marks an optional trailing argument.
struct Command {
    std::string_view name;
    std::string_view arguments;
    // Returns what went wrong, or an empty text.
    std::string (*run)(const Values&);
};

int colour_or_foreground(const Values& v, std::size_t index) {
    return v.size() > index ? v[index].whole : -1;
}

constexpr Command commands[] = {
    {"set_screen", "wWW",
     [](const Values& v) {
         if (v.size() == 1) set_screen(v[0].whole);
         if (v.size() == 2) set_screen(v[0].whole, v[1].whole);
         if (v.size() == 3) set_screen(v[0].whole, v[1].whole, v[2].whole);
         return std::string();
     }},
    {"clear_screen", "",
     [](const Values&) {
         clear_screen();
         return std::string();
     }},
    {"set_color", "wW",
     [](const Values& v) {
         if (v.size() == 1) set_color(v[0].whole);
         if (v.size() == 2) set_color(v[0].whole, v[1].whole);
         return std::string();
     }},
    {"locate", "ww",
     [](const Values& v) {
         locate(v[0].whole, v[1].whole);
         return std::string();
     }},
    {"print_text", "t",
     [](const Values& v) {
         print_text(v[0].text);
         return std::string();
     }},
    {"print_line", "T",
     [](const Values& v) {
         print_line(v.empty() ? std::string_view() : v[0].text);
         return std::string();
     }},
    {"draw_line", "nnnnW",
     [](const Values& v) {
         draw_line(v[0].number, v[1].number, v[2].number, v[3].number, colour_or_foreground(v, 4));
         return std::string();
     }},
    {"draw_box", "nnnnW",
     [](const Values& v) {
         draw_box(v[0].number, v[1].number, v[2].number, v[3].number, colour_or_foreground(v, 4));
         return std::string();
     }},
    {"fill_box", "nnnnW",
     [](const Values& v) {
         fill_box(v[0].number, v[1].number, v[2].number, v[3].number, colour_or_foreground(v, 4));
         return std::string();
     }},
    {"draw_circle", "nnnW",
     [](const Values& v) {
         draw_circle(v[0].number, v[1].number, v[2].number, colour_or_foreground(v, 3));
         return std::string();
     }},
    {"draw_arc", "nnnwnnn",
     [](const Values& v) {
         draw_arc(v[0].number, v[1].number, v[2].number, v[3].whole, v[4].number, v[5].number,
                  v[6].number);
         return std::string();
     }},
    {"flood_fill", "nnwW",
     [](const Values& v) {
         flood_fill(v[0].number, v[1].number, v[2].whole, colour_or_foreground(v, 3));
         return std::string();
     }},
    {"draw_macro", "t",
     [](const Values& v) {
         draw_macro(v[0].text);
         return std::string();
     }},
    {"copy_page", "ww",
     [](const Values& v) {
         copy_page(v[0].whole, v[1].whole);
         return std::string();
     }},
    {"shot", "f",
     [](const Values& v) {
         std::string error;
         const auto saved = save_shot(v[0].text, error);
         // Shots never replace a file: one whose name is taken says where it went instead.
         if (saved && *saved != path_from_utf8(v[0].text)) {
             std::fprintf(stderr, "sketch: %s is taken; the shot is saved as %s\n",
                          v[0].text.c_str(), utf8_text(*saved).c_str());
         }
         return error;
     }},
};

struct LineError {
    std::string message;
    int status = 2;
};

// The code page 437 code of a UTF-8 character, so a sketch can be written with the characters
// as they look (░ ═ ╔); none when code page 437 has no such character.
std::optional<std::uint8_t> cp437_code(char32_t code_point) {
    if (code_point < 0x80) return static_cast<std::uint8_t>(code_point);
    for (int code = 128; code < 256; ++code) {
        if (cp437_to_unicode[code] == code_point) return static_cast<std::uint8_t>(code);
    }
    for (int code = 1; code < 32; ++code) {
        if (cp437_to_unicode[code] == code_point) return static_cast<std::uint8_t>(code);
    }
    if (cp437_to_unicode[127] == code_point) return 127;
    return std::nullopt;
}

std::string unicode_name(char32_t code_point) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
    return name;
}

// Decodes one UTF-8 character at `at`, moving past it; none for a malformed sequence.
std::optional<char32_t> next_utf8(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 0;
    if (length == 0 || at + length > text.size()) return std::nullopt;
    char32_t code_point = length == 1 ? lead : lead & (length == 2 ? 0x1F : 0x0F);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next >> 6) != 0x2) return std::nullopt;
        code_point = (code_point << 6) | (next & 0x3F);
    }
    at += length;
    return code_point;
}

// A quoted text from just after its opening quote; `at` ends past the closing quote.
// \" is a quote, \\ a backslash and \NNN the character with that decimal code.
std::optional<LineError> read_quoted(std::string_view line, std::size_t& at, std::string& out) {
    while (at < line.size() && line[at] != '"') {
        if (line[at] == '\\') {
            const std::string_view rest = line.substr(at + 1);
            if (!rest.empty() && (rest[0] == '"' || rest[0] == '\\')) {
                out += rest[0];
                at += 2;
                continue;
            }
            int code = 256;
            if (rest.size() >= 3) std::from_chars(rest.data(), rest.data() + 3, code);
            if (code > 255 || code < 0) {
                return LineError{
                    "a backslash in a text must be followed by \", \\ or a code 000-255"};
            }
            out += static_cast<char>(code);
            at += 4;
            continue;
        }
        const std::optional<char32_t> code_point = next_utf8(line, at);
        if (!code_point) return LineError{"the text is not valid UTF-8"};
        const std::optional<std::uint8_t> code = cp437_code(*code_point);
        if (!code) return LineError{"code page 437 has no character " + unicode_name(*code_point)};
        out += static_cast<char>(*code);
    }
    if (at >= line.size()) return LineError{"the text has no closing quote"};
    ++at;
    return std::nullopt;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits a line into blank-separated words and quoted texts; a # outside a text ends the line.
std::optional<LineError> split_line(std::string_view line, std::vector<Token>& tokens) {
    std::size_t at = 0;
    while (true) {
        while (at < line.size() && is_blank(line[at])) ++at;
        if (at >= line.size() || line[at] == '#') return std::nullopt;
        Token token;
        if (line[at] == '"') {
            token.quoted = true;
            ++at;
            if (auto error = read_quoted(line, at, token.text)) return error;
            if (at < line.size() && !is_blank(line[at]) && line[at] != '#') {
                return LineError{"a blank must follow the closing quote"};
            }
        } else {
            const std::size_t start = at;
            while (at < line.size() && !is_blank(line[at]) && line[at] != '"') ++at;
            token.text = line.substr(start, at - start);
            if (at < line.size() && line[at] == '"') {
                return LineError{"a quote must start a text, after a blank"};
            }
        }
        tokens.push_back(std::move(token));
    }
}

// A decimal number, "-12.5" or "1e-3", read whole; false for anything else or out of a float's
// range. (Floating-point from_chars is missing from some standard libraries.)
bool read_float(std::string_view text, float& value) {
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    std::size_t at = 0, digits = 0;
    const auto skip_digits = [&] {
        const std::size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        return at - from;
    };
    digits += skip_digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        digits += skip_digits();
    }
    if (digits == 0) return false;
    std::string number(text.substr(0, at));
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const bool negative_exponent = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        const std::size_t exponent = at;
        if (skip_digits() == 0) return false;
        number.append(negative_exponent ? "e-" : "e").append(text.substr(exponent));
    }
    if (at != text.size() || !read_decimal(number, value)) return false;
    if (negative) value = -value;
    return true;
}

std::optional<LineError> read_value(char kind, const Token& token, Value& value) {
    const char* first = token.text.data();
    const char* last = first + token.text.size();
    switch (kind) {
        case 't':
            if (!token.quoted) return LineError{token.text + " is not a text in double quotes"};
            value.text = token.text;
            return std::nullopt;
        case 'f':
            if (token.text.empty()) return LineError{"the file name is empty"};
            value.text = token.text;
            return std::nullopt;
        case 'w': {
            const auto [end, problem] = std::from_chars(first, last, value.whole);
            if (token.quoted || problem != std::errc() || end != last || first == last) {
                return LineError{"\"" + token.text + "\" is not a whole number"};
            }
            return std::nullopt;
        }
        default: {
            if (token.quoted || !read_float(token.text, value.number)) {
                return LineError{"\"" + token.text + "\" is not a number"};
            }
            return std::nullopt;
        }
    }
}

std::string argument_count_message(const Command& command, std::size_t given) {
    std::size_t required = 0;
    for (char kind : command.arguments) required += kind >= 'a' && kind <= 'z';
    const std::size_t most = command.arguments.size();
    std::string wanted = std::to_string(required);
    if (most != required) wanted += " to " + std::to_string(most);
    return std::string(command.name) + " takes " + wanted + " argument" + (most == 1 ? "" : "s") +
           ", not " + std::to_string(given);
}

std::optional<LineError> run_line(std::string_view line) {
    std::vector<Token> tokens;
    if (auto error = split_line(line, tokens)) return error;
    if (tokens.empty()) return std::nullopt;
    const Command* command = nullptr;
    for (const Command& c : commands) {
        if (!tokens[0].quoted && c.name == tokens[0].text) command = &c;
    }
    if (command == nullptr) return LineError{"unknown command " + tokens[0].text};
    const std::span<const Token> given(tokens.begin() + 1, tokens.end());
    std::size_t required = 0;
    for (char kind : command->arguments) required += kind >= 'a' && kind <= 'z';
    if (given.size() < required || given.size() > command->arguments.size()) {
        return LineError{argument_count_message(*command, given.size())};
    }
    Values values(given.size());
    for (std::size_t i = 0; i < given.size(); ++i) {
        const char kind = static_cast<char>(command->arguments[i] | 0x20);  // lower case
        if (auto error = read_value(kind, given[i], values[i])) return error;
    }
    std::string failure = command->run(values);
    if (!failure.empty()) return LineError{std::move(failure), 1};
    return std::nullopt;
}

int run_sketch(const char* file_name) {
    std::ifstream in(file_name, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "sketch: cannot read %s\n", file_name);
        return 2;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (const std::optional<LineError> error = run_line(line)) {
            std::fprintf(stderr, "%s:%d: %s\n", file_name, number, error->message.c_str());
            return error->status;
        }
    }
    return 0;
}

}  // namespace

}  // namespace korvane

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sketch FILE\n");
        return 2;
    }
    korvane::Machine& machine = korvane::machine();
    machine.program_name = "sketch";
    machine.backend = std::make_unique<korvane::DrawingOnlyBackend>();
    const int status = korvane::run_sketch(argv[1]);
    machine.backend->shut_down();
    return status;
}

// The US 101-key PC keyboard: each key's set 1 make code, its script name, and the texts the BIOS
// queues for it alone and with Shift, Ctrl or Alt.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// What the BIOS queues for one key in one shift state: an ordinary character, or character 0
// followed by a scan code (an extended key), or nothing at all.
struct KeyText {
    std::uint8_t character = 0;
    std::uint8_t extended = 0;

    constexpr bool empty() const { return character == 0 && extended == 0; }
    // Typed characters come from the keyboard layout in a window, not from this table.
    constexpr bool printable() const { return character >= 32 && character != 127; }
    std::string text() const {
        if (character != 0) return std::string(1, static_cast<char>(character));
        if (extended != 0) return std::string{'\0', static_cast<char>(extended)};
        return {};
    }
};

constexpr KeyText ch(char c) {
    return {static_cast<std::uint8_t>(c), 0};
}
constexpr KeyText ext(int scan_code) {
    return {0, static_cast<std::uint8_t>(scan_code)};
}
inline constexpr KeyText none{};

enum Modifier : std::uint8_t { shift_modifier = 1, ctrl_modifier = 2, alt_modifier = 4 };

struct PcKey {
    std::string_view name;  // as a key script spells it
    std::uint8_t make;      // set 1 make code (the byte after E0 for the grey keys)
    KeyText normal, shifted, ctrl, alt;
    std::uint8_t modifier = 0;  // what holding this key adds to the shift state
};

// Ctrl and Alt take precedence over Shift, as on the PC.
constexpr KeyText key_text(const PcKey& key, std::uint8_t modifiers) {
    if (modifiers & alt_modifier) return key.alt;
    if (modifiers & ctrl_modifier) return key.ctrl;
    if (modifiers & shift_modifier) return key.shifted;
    return key.normal;
}

constexpr PcKey letter(std::string_view name, std::uint8_t make) {
    const char c = name[0];
    return {name,
            make,
            ch(c),
            ch(static_cast<char>(c - 'a' + 'A')),
            ch(static_cast<char>(c - 'a' + 1)),
            ext(make)};
}

constexpr PcKey function_key(std::string_view name, std::uint8_t make, int normal, int shifted,
                             int ctrl, int alt) {
    return {name, make, ext(normal), ext(shifted), ext(ctrl), ext(alt)};
}

// The grey keys and their keypad twins share make codes; keypad 8, 4, 6 and 2 always give the
// arrows' texts, as the game's controls expect whatever the state of Num Lock.
inline constexpr std::array pc_keys = {
    PcKey{"esc", 1, ch(27), ch(27), ch(27), ext(1)},
    PcKey{"1", 2, ch('1'), ch('!'), none, ext(120)},
    PcKey{"2", 3, ch('2'), ch('@'), ext(3), ext(121)},
    PcKey{"3", 4, ch('3'), ch('#'), none, ext(122)},
    PcKey{"4", 5, ch('4'), ch('$'), none, ext(123)},
    PcKey{"5", 6, ch('5'), ch('%'), none, ext(124)},
    PcKey{"6", 7, ch('6'), ch('^'), ch(30), ext(125)},
    PcKey{"7", 8, ch('7'), ch('&'), none, ext(126)},
    PcKey{"8", 9, ch('8'), ch('*'), none, ext(127)},
    PcKey{"9", 10, ch('9'), ch('('), none, ext(128)},
    PcKey{"0", 11, ch('0'), ch(')'), none, ext(129)},
    PcKey{"minus", 12, ch('-'), ch('_'), ch(31), ext(130)},
    PcKey{"equals", 13, ch('='), ch('+'), none, ext(131)},
    PcKey{"backspace", 14, ch(8), ch(8), ch(127), ext(14)},
    PcKey{"tab", 15, ch(9), ext(15), ext(148), ext(165)},
    letter("q", 16),
    letter("w", 17),
    letter("e", 18),
    letter("r", 19),
    letter("t", 20),
    letter("y", 21),
    letter("u", 22),
    letter("i", 23),
    letter("o", 24),
    letter("p", 25),
    PcKey{"leftbracket", 26, ch('['), ch('{'), ch(27), ext(26)},
    PcKey{"rightbracket", 27, ch(']'), ch('}'), ch(29), ext(27)},
    PcKey{"enter", 28, ch(13), ch(13), ch(10), ext(28)},
    PcKey{"ctrl", 29, none, none, none, none, ctrl_modifier},
    letter("a", 30),
    letter("s", 31),
    letter("d", 32),
    letter("f", 33),
    letter("g", 34),
    letter("h", 35),
    letter("j", 36),
    letter("k", 37),
    letter("l", 38),
    PcKey{"semicolon", 39, ch(';'), ch(':'), none, ext(39)},
    PcKey{"apostrophe", 40, ch('\''), ch('"'), none, ext(40)},
    PcKey{"grave", 41, ch('`'), ch('~'), none, ext(41)},
    PcKey{"shift", 42, none, none, none, none, shift_modifier},
    PcKey{"backslash", 43, ch('\\'), ch('|'), ch(28), ext(43)},
    letter("z", 44),
    letter("x", 45),
    letter("c", 46),
    letter("v", 47),
    letter("b", 48),
    letter("n", 49),
    letter("m", 50),
    PcKey{"comma", 51, ch(','), ch('<'), none, ext(51)},
    PcKey{"period", 52, ch('.'), ch('>'), none, ext(52)},
    PcKey{"slash", 53, ch('/'), ch('?'), none, ext(53)},
    PcKey{"rshift", 54, none, none, none, none, shift_modifier},
    PcKey{"kpmultiply", 55, ch('*'), ch('*'), ext(150), ext(55)},
    PcKey{"alt", 56, none, none, none, none, alt_modifier},
    PcKey{"space", 57, ch(' '), ch(' '), ch(' '), ch(' ')},
    PcKey{"capslock", 58, none, none, none, none},
    function_key("f1", 59, 59, 84, 94, 104),
    function_key("f2", 60, 60, 85, 95, 105),
    function_key("f3", 61, 61, 86, 96, 106),
    function_key("f4", 62, 62, 87, 97, 107),
    function_key("f5", 63, 63, 88, 98, 108),
    function_key("f6", 64, 64, 89, 99, 109),
    function_key("f7", 65, 65, 90, 100, 110),
    function_key("f8", 66, 66, 91, 101, 111),
    function_key("f9", 67, 67, 92, 102, 112),
    function_key("f10", 68, 68, 93, 103, 113),
    PcKey{"numlock", 69, none, none, none, none},
    PcKey{"scrolllock", 70, none, none, none, none},
    function_key("kp7", 71, 71, 71, 119, 151),
    function_key("kp8", 72, 72, 72, 141, 152),
    function_key("kp9", 73, 73, 73, 132, 153),
    PcKey{"kpminus", 74, ch('-'), ch('-'), ext(142), ext(74)},
    function_key("kp4", 75, 75, 75, 115, 155),
    PcKey{"kp5", 76, none, none, ext(143), none},
    function_key("kp6", 77, 77, 77, 116, 157),
    PcKey{"kpplus", 78, ch('+'), ch('+'), ext(144), ext(78)},
    function_key("kp1", 79, 79, 79, 117, 159),
    function_key("kp2", 80, 80, 80, 145, 160),
    function_key("kp3", 81, 81, 81, 118, 161),
    function_key("kp0", 82, 82, 82, 146, 162),
    function_key("kpperiod", 83, 83, 83, 147, 163),
    PcKey{"oem102", 86, ch('\\'), ch('|'), ch(28), ext(43)},
    function_key("f11", 87, 133, 135, 137, 139),
    function_key("f12", 88, 134, 136, 138, 140),
    // The grey keys, sent with an E0 prefix that set 1 scan codes drop here.
    function_key("home", 71, 71, 71, 119, 151),
    function_key("up", 72, 72, 72, 141, 152),
    function_key("pageup", 73, 73, 73, 132, 153),
    function_key("left", 75, 75, 75, 115, 155),
    function_key("right", 77, 77, 77, 116, 157),
    function_key("end", 79, 79, 79, 117, 159),
    function_key("down", 80, 80, 80, 145, 160),
    function_key("pagedown", 81, 81, 81, 118, 161),
    function_key("insert", 82, 82, 82, 146, 162),
    function_key("delete", 83, 83, 83, 147, 163),
    PcKey{"kpenter", 28, ch(13), ch(13), ch(10), ext(166)},
    PcKey{"kpdivide", 53, ch('/'), ch('/'), ext(149), ext(164)},
    PcKey{"rctrl", 29, none, none, none, none, ctrl_modifier},
    PcKey{"ralt", 56, none, none, none, none, alt_modifier},
    PcKey{"printscreen", 55, none, none, none, none},
    PcKey{"lgui", 91, none, none, none, none},
    PcKey{"rgui", 92, none, none, none, none},
    PcKey{"menu", 93, none, none, none, none},
};

constexpr const PcKey* find_pc_key(std::string_view name) {
    for (const PcKey& key : pc_keys) {
        if (key.name == name) return &key;
    }
    return nullptr;
}

// With Num Lock on these keypad keys type their digits through the layout like any other
// character; keypad 8, 4, 6 and 2 are not among them, as they always steer.
constexpr bool is_keypad_digit(const PcKey& key) {
    for (std::string_view name : {"kp7", "kp9", "kp5", "kp1", "kp3", "kp0", "kpperiod"}) {
        if (key.name == name) return true;
    }
    return false;
}

}  // namespace korvane

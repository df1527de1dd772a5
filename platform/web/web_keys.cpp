// Browser key events as PC key presses and BIOS texts.
#include "platform/web/web_keys.h"

#include <string>

#include "platform/cp437.h"
#include "platform/machine.h"

namespace korvane {

namespace {

// The one code point of a UTF-8 text, or 0 when it holds none, several or a broken one.
char32_t single_code_point(std::string_view text) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t length = lead < 0x80         ? 1
                               : (lead >> 5) == 6  ? 2
                               : (lead >> 4) == 14 ? 3
                               : (lead >> 3) == 30 ? 4
                                                   : 0;
    if (length == 0 || length != text.size()) return 0;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    return code;
}

std::uint8_t pc_modifiers(WebModifiers modifiers) {
    std::uint8_t pc = 0;
    if (modifiers.shift) pc |= shift_modifier;
    if (modifiers.ctrl) pc |= ctrl_modifier;
    if (modifiers.alt) pc |= alt_modifier;
    return pc;
}

}  // namespace

const PcKey* pc_key_for_code(std::string_view code) {
    for (const WebKey& key : web_keys) {
        if (key.code == code) return find_pc_key(key.pc_key);
    }
    return nullptr;
}

std::uint8_t cp437_of_single_character(std::string_view utf8) {
    const char32_t code_point = single_code_point(utf8);
    if (code_point == 0) return 0;
    if (code_point < 0x80) return static_cast<std::uint8_t>(code_point);
    for (std::size_t i = 128; i < cp437_to_unicode.size(); ++i) {
        if (cp437_to_unicode[i] == code_point) return static_cast<std::uint8_t>(i);
    }
    return 0;
}

void web_key_down(std::string_view code, std::string_view key, WebModifiers modifiers,
                  const KeyMap& chosen) {
    const PcKey* physical = pc_key_for_code(code);
    if (physical == nullptr) return;
    const PcKey* pc_key = &mapped_key(chosen, *physical);
    key_pressed(pc_key->make);
    const std::uint8_t pc = pc_modifiers(modifiers);
    const KeyText text = key_text(*pc_key, pc);
    const bool typed_by_layout =
        pc_key == physical && (pc & (ctrl_modifier | alt_modifier)) == 0 &&
        (text.printable() || (is_keypad_digit(*pc_key) && modifiers.num_lock));
    if (!typed_by_layout) {
        queue_key_text(text.text());
        return;
    }
    // A dead key or a character the PC cannot show types nothing, as on the window.
    const std::uint8_t character = cp437_of_single_character(key);
    if (character >= 32) queue_key_text(std::string(1, static_cast<char>(character)));
}

void web_key_up(std::string_view code, const KeyMap& chosen) {
    const PcKey* pc_key = pc_key_for_code(code);
    if (pc_key != nullptr) key_released(mapped_key(chosen, *pc_key).make);
}

}  // namespace korvane

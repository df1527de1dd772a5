// Key events of the window as PC key presses and BIOS texts.
#include "platform/sdl/keymap.h"

#include <SDL_keyboard.h>

#include "platform/cp437.h"
#include "platform/machine.h"

namespace korvane {

namespace {

// Turns SDL key events into PC key presses, releases and queued texts, through a table from
// scancode to PC key built at compile time. A key going down either queues its own text at once or
// leaves it to the text event that follows, decoded from UTF-8 to code page 437. A flag shared by
// the two handlers keeps one key from being queued twice.
constexpr std::array<const PcKey*, SDL_NUM_SCANCODES> make_lookup() {
    std::array<const PcKey*, SDL_NUM_SCANCODES> lookup{};
    for (const SdlKey& key : sdl_keys) lookup[key.scancode] = find_pc_key(key.pc_key);
    return lookup;
}

constexpr auto pc_key_lookup = make_lookup();

// Decodes one UTF-8 character from the front of `text`; a broken sequence reads as nothing.
char32_t next_code_point(std::string_view& text) {
    const auto lead = static_cast<unsigned char>(text.front());
    const int length = lead < 0x80         ? 1
                       : (lead >> 5) == 6  ? 2
                       : (lead >> 4) == 14 ? 3
                       : (lead >> 3) == 30 ? 4
                                           : 0;
    // Dropping one byte even here keeps the caller's loop moving to its end.
    if (length == 0 || static_cast<std::size_t>(length) > text.size()) {
        text.remove_prefix(1);
        return 0;
    }
    // The mask strips the length bits: for C3 A9, C3 & 1F gives 3, and 3 << 6 | 29 gives E9, the
    // letter é.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        // The byte that breaks the sequence stays in the text, to be read next as a lead byte.
        if ((next & 0xC0) != 0x80) {
            text.remove_prefix(i);
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    text.remove_prefix(length);
    return code;
}

}  // namespace

const PcKey* pc_key_for(int scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return nullptr;
    return pc_key_lookup[scancode];
}

std::uint8_t pc_modifiers(Uint16 sdl_modifiers) {
    std::uint8_t modifiers = 0;
    if (sdl_modifiers & KMOD_SHIFT) modifiers |= shift_modifier;
    if (sdl_modifiers & KMOD_CTRL) modifiers |= ctrl_modifier;
    if (sdl_modifiers & KMOD_ALT) modifiers |= alt_modifier;
    return modifiers;
}

void KeyTranslator::key_down(SDL_Scancode scancode, Uint16 sdl_modifiers) {
    swallow_text_ = false;
    const PcKey* physical = pc_key_for(scancode);
    if (physical == nullptr) return;
    const PcKey* key = &mapped_key(keys_, *physical);
    key_pressed(key->make);
    const std::uint8_t modifiers = pc_modifiers(sdl_modifiers);
    const bool typed_by_layout = key == physical &&
                                 (modifiers & (ctrl_modifier | alt_modifier)) == 0 &&
                                 (key_text(*key, modifiers).printable() ||
                                  (is_keypad_digit(*key) && (sdl_modifiers & KMOD_NUM)));
    if (typed_by_layout) return;
    queue_key_text(key_text(*key, modifiers).text());
    swallow_text_ = true;
}

void KeyTranslator::key_up(SDL_Scancode scancode) {
    const PcKey* key = pc_key_for(scancode);
    if (key != nullptr) key_released(mapped_key(keys_, *key).make);
}

void KeyTranslator::text_input(std::string_view utf8, Uint16 sdl_modifiers) {
    // Ctrl and Alt combinations had their text queued by key_down.
    if (swallow_text_ || (pc_modifiers(sdl_modifiers) & (ctrl_modifier | alt_modifier))) return;
    while (!utf8.empty()) {
        const std::uint8_t character = cp437_from_unicode(next_code_point(utf8));
        if (character >= 32) queue_key_text(std::string(1, static_cast<char>(character)));
    }
}

}  // namespace korvane

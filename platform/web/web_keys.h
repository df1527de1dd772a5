// The browser's keyboard: KeyboardEvent.code positions as PC keys, and key events as the BIOS
// would queue them, with typed characters taken from KeyboardEvent.key.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/script/controller.h"
#include "platform/script/pc_keys.h"

namespace korvane {

struct WebKey {
    std::string_view code;    // KeyboardEvent.code
    std::string_view pc_key;  // the name in pc_keys
};

// The US 101-key layout by position, plus the 102nd key of international boards.
inline constexpr std::array web_keys = {
    WebKey{"Escape", "esc"},
    WebKey{"Digit1", "1"},
    WebKey{"Digit2", "2"},
    WebKey{"Digit3", "3"},
    WebKey{"Digit4", "4"},
    WebKey{"Digit5", "5"},
    WebKey{"Digit6", "6"},
    WebKey{"Digit7", "7"},
    WebKey{"Digit8", "8"},
    WebKey{"Digit9", "9"},
    WebKey{"Digit0", "0"},
    WebKey{"Minus", "minus"},
    WebKey{"Equal", "equals"},
    WebKey{"Backspace", "backspace"},
    WebKey{"Tab", "tab"},
    WebKey{"KeyQ", "q"},
    WebKey{"KeyW", "w"},
    WebKey{"KeyE", "e"},
    WebKey{"KeyR", "r"},
    WebKey{"KeyT", "t"},
    WebKey{"KeyY", "y"},
    WebKey{"KeyU", "u"},
    WebKey{"KeyI", "i"},
    WebKey{"KeyO", "o"},
    WebKey{"KeyP", "p"},
    WebKey{"BracketLeft", "leftbracket"},
    WebKey{"BracketRight", "rightbracket"},
    WebKey{"Enter", "enter"},
    WebKey{"ControlLeft", "ctrl"},
    WebKey{"KeyA", "a"},
    WebKey{"KeyS", "s"},
    WebKey{"KeyD", "d"},
    WebKey{"KeyF", "f"},
    WebKey{"KeyG", "g"},
    WebKey{"KeyH", "h"},
    WebKey{"KeyJ", "j"},
    WebKey{"KeyK", "k"},
    WebKey{"KeyL", "l"},
    WebKey{"Semicolon", "semicolon"},
    WebKey{"Quote", "apostrophe"},
    WebKey{"Backquote", "grave"},
    WebKey{"ShiftLeft", "shift"},
    WebKey{"Backslash", "backslash"},
    WebKey{"KeyZ", "z"},
    WebKey{"KeyX", "x"},
    WebKey{"KeyC", "c"},
    WebKey{"KeyV", "v"},
    WebKey{"KeyB", "b"},
    WebKey{"KeyN", "n"},
    WebKey{"KeyM", "m"},
    WebKey{"Comma", "comma"},
    WebKey{"Period", "period"},
    WebKey{"Slash", "slash"},
    WebKey{"ShiftRight", "rshift"},
    WebKey{"NumpadMultiply", "kpmultiply"},
    WebKey{"AltLeft", "alt"},
    WebKey{"Space", "space"},
    WebKey{"CapsLock", "capslock"},
    WebKey{"F1", "f1"},
    WebKey{"F2", "f2"},
    WebKey{"F3", "f3"},
    WebKey{"F4", "f4"},
    WebKey{"F5", "f5"},
    WebKey{"F6", "f6"},
    WebKey{"F7", "f7"},
    WebKey{"F8", "f8"},
    WebKey{"F9", "f9"},
    WebKey{"F10", "f10"},
    WebKey{"NumLock", "numlock"},
    WebKey{"ScrollLock", "scrolllock"},
    WebKey{"Numpad7", "kp7"},
    WebKey{"Numpad8", "kp8"},
    WebKey{"Numpad9", "kp9"},
    WebKey{"NumpadSubtract", "kpminus"},
    WebKey{"Numpad4", "kp4"},
    WebKey{"Numpad5", "kp5"},
    WebKey{"Numpad6", "kp6"},
    WebKey{"NumpadAdd", "kpplus"},
    WebKey{"Numpad1", "kp1"},
    WebKey{"Numpad2", "kp2"},
    WebKey{"Numpad3", "kp3"},
    WebKey{"Numpad0", "kp0"},
    WebKey{"NumpadDecimal", "kpperiod"},
    WebKey{"IntlBackslash", "oem102"},
    WebKey{"F11", "f11"},
    WebKey{"F12", "f12"},
    WebKey{"Home", "home"},
    WebKey{"ArrowUp", "up"},
    WebKey{"PageUp", "pageup"},
    WebKey{"ArrowLeft", "left"},
    WebKey{"ArrowRight", "right"},
    WebKey{"End", "end"},
    WebKey{"ArrowDown", "down"},
    WebKey{"PageDown", "pagedown"},
    WebKey{"Insert", "insert"},
    WebKey{"Delete", "delete"},
    WebKey{"NumpadEnter", "kpenter"},
    WebKey{"NumpadDivide", "kpdivide"},
    WebKey{"ControlRight", "rctrl"},
    WebKey{"AltRight", "ralt"},
    WebKey{"PrintScreen", "printscreen"},
    WebKey{"MetaLeft", "lgui"},
    WebKey{"MetaRight", "rgui"},
    WebKey{"ContextMenu", "menu"},
};

// The PC key at this position, or null for a key the PC keyboard did not have.
const PcKey* pc_key_for_code(std::string_view code);

// The state of the modifier keys and Num Lock with a key event.
struct WebModifiers {
    bool shift = false, ctrl = false, alt = false, num_lock = false;
};

// A key went down (or auto-repeats): presses its PC key and queues its text. KeyboardEvent.key
// gives the typed character, so letters and signs follow the player's layout; the other keys
// (Esc, Enter, Tab, Backspace, the extended keys, Ctrl and Alt combinations) take their texts
// from pc_keys. A key the player chose to give another key of the game types that key's text.
void web_key_down(std::string_view code, std::string_view key, WebModifiers modifiers,
                  const KeyMap& chosen = identity_key_map());
void web_key_up(std::string_view code, const KeyMap& chosen = identity_key_map());

// The code page 437 character of the one Unicode character in this UTF-8 text, or 0 when the
// text is not one character (a key name such as "Enter") or code page 437 has none for it.
std::uint8_t cp437_of_single_character(std::string_view utf8);

}  // namespace korvane

// The window's keyboard: SDL key positions as PC keys, and key events as the BIOS would queue
// them.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <array>
#include <string_view>

#include "platform/script/controller.h"
#include "platform/script/pc_keys.h"

namespace korvane {

struct SdlKey {
    SDL_Scancode scancode;
    std::string_view pc_key;  // the name in pc_keys
};

// The US 101-key layout by position, plus the 102nd key of international boards.
inline constexpr std::array sdl_keys = {
    SdlKey{SDL_SCANCODE_ESCAPE, "esc"},
    SdlKey{SDL_SCANCODE_1, "1"},
    SdlKey{SDL_SCANCODE_2, "2"},
    SdlKey{SDL_SCANCODE_3, "3"},
    SdlKey{SDL_SCANCODE_4, "4"},
    SdlKey{SDL_SCANCODE_5, "5"},
    SdlKey{SDL_SCANCODE_6, "6"},
    SdlKey{SDL_SCANCODE_7, "7"},
    SdlKey{SDL_SCANCODE_8, "8"},
    SdlKey{SDL_SCANCODE_9, "9"},
    SdlKey{SDL_SCANCODE_0, "0"},
    SdlKey{SDL_SCANCODE_MINUS, "minus"},
    SdlKey{SDL_SCANCODE_EQUALS, "equals"},
    SdlKey{SDL_SCANCODE_BACKSPACE, "backspace"},
    SdlKey{SDL_SCANCODE_TAB, "tab"},
    SdlKey{SDL_SCANCODE_Q, "q"},
    SdlKey{SDL_SCANCODE_W, "w"},
    SdlKey{SDL_SCANCODE_E, "e"},
    SdlKey{SDL_SCANCODE_R, "r"},
    SdlKey{SDL_SCANCODE_T, "t"},
    SdlKey{SDL_SCANCODE_Y, "y"},
    SdlKey{SDL_SCANCODE_U, "u"},
    SdlKey{SDL_SCANCODE_I, "i"},
    SdlKey{SDL_SCANCODE_O, "o"},
    SdlKey{SDL_SCANCODE_P, "p"},
    SdlKey{SDL_SCANCODE_LEFTBRACKET, "leftbracket"},
    SdlKey{SDL_SCANCODE_RIGHTBRACKET, "rightbracket"},
    SdlKey{SDL_SCANCODE_RETURN, "enter"},
    SdlKey{SDL_SCANCODE_LCTRL, "ctrl"},
    SdlKey{SDL_SCANCODE_A, "a"},
    SdlKey{SDL_SCANCODE_S, "s"},
    SdlKey{SDL_SCANCODE_D, "d"},
    SdlKey{SDL_SCANCODE_F, "f"},
    SdlKey{SDL_SCANCODE_G, "g"},
    SdlKey{SDL_SCANCODE_H, "h"},
    SdlKey{SDL_SCANCODE_J, "j"},
    SdlKey{SDL_SCANCODE_K, "k"},
    SdlKey{SDL_SCANCODE_L, "l"},
    SdlKey{SDL_SCANCODE_SEMICOLON, "semicolon"},
    SdlKey{SDL_SCANCODE_APOSTROPHE, "apostrophe"},
    SdlKey{SDL_SCANCODE_GRAVE, "grave"},
    SdlKey{SDL_SCANCODE_LSHIFT, "shift"},
    SdlKey{SDL_SCANCODE_BACKSLASH, "backslash"},
    SdlKey{SDL_SCANCODE_NONUSHASH, "backslash"},
    SdlKey{SDL_SCANCODE_Z, "z"},
    SdlKey{SDL_SCANCODE_X, "x"},
    SdlKey{SDL_SCANCODE_C, "c"},
    SdlKey{SDL_SCANCODE_V, "v"},
    SdlKey{SDL_SCANCODE_B, "b"},
    SdlKey{SDL_SCANCODE_N, "n"},
    SdlKey{SDL_SCANCODE_M, "m"},
    SdlKey{SDL_SCANCODE_COMMA, "comma"},
    SdlKey{SDL_SCANCODE_PERIOD, "period"},
    SdlKey{SDL_SCANCODE_SLASH, "slash"},
    SdlKey{SDL_SCANCODE_RSHIFT, "rshift"},
    SdlKey{SDL_SCANCODE_KP_MULTIPLY, "kpmultiply"},
    SdlKey{SDL_SCANCODE_LALT, "alt"},
    SdlKey{SDL_SCANCODE_SPACE, "space"},
    SdlKey{SDL_SCANCODE_CAPSLOCK, "capslock"},
    SdlKey{SDL_SCANCODE_F1, "f1"},
    SdlKey{SDL_SCANCODE_F2, "f2"},
    SdlKey{SDL_SCANCODE_F3, "f3"},
    SdlKey{SDL_SCANCODE_F4, "f4"},
    SdlKey{SDL_SCANCODE_F5, "f5"},
    SdlKey{SDL_SCANCODE_F6, "f6"},
    SdlKey{SDL_SCANCODE_F7, "f7"},
    SdlKey{SDL_SCANCODE_F8, "f8"},
    SdlKey{SDL_SCANCODE_F9, "f9"},
    SdlKey{SDL_SCANCODE_F10, "f10"},
    SdlKey{SDL_SCANCODE_NUMLOCKCLEAR, "numlock"},
    SdlKey{SDL_SCANCODE_SCROLLLOCK, "scrolllock"},
    SdlKey{SDL_SCANCODE_KP_7, "kp7"},
    SdlKey{SDL_SCANCODE_KP_8, "kp8"},
    SdlKey{SDL_SCANCODE_KP_9, "kp9"},
    SdlKey{SDL_SCANCODE_KP_MINUS, "kpminus"},
    SdlKey{SDL_SCANCODE_KP_4, "kp4"},
    SdlKey{SDL_SCANCODE_KP_5, "kp5"},
    SdlKey{SDL_SCANCODE_KP_6, "kp6"},
    SdlKey{SDL_SCANCODE_KP_PLUS, "kpplus"},
    SdlKey{SDL_SCANCODE_KP_1, "kp1"},
    SdlKey{SDL_SCANCODE_KP_2, "kp2"},
    SdlKey{SDL_SCANCODE_KP_3, "kp3"},
    SdlKey{SDL_SCANCODE_KP_0, "kp0"},
    SdlKey{SDL_SCANCODE_KP_PERIOD, "kpperiod"},
    SdlKey{SDL_SCANCODE_NONUSBACKSLASH, "oem102"},
    SdlKey{SDL_SCANCODE_F11, "f11"},
    SdlKey{SDL_SCANCODE_F12, "f12"},
    SdlKey{SDL_SCANCODE_HOME, "home"},
    SdlKey{SDL_SCANCODE_UP, "up"},
    SdlKey{SDL_SCANCODE_PAGEUP, "pageup"},
    SdlKey{SDL_SCANCODE_LEFT, "left"},
    SdlKey{SDL_SCANCODE_RIGHT, "right"},
    SdlKey{SDL_SCANCODE_END, "end"},
    SdlKey{SDL_SCANCODE_DOWN, "down"},
    SdlKey{SDL_SCANCODE_PAGEDOWN, "pagedown"},
    SdlKey{SDL_SCANCODE_INSERT, "insert"},
    SdlKey{SDL_SCANCODE_DELETE, "delete"},
    SdlKey{SDL_SCANCODE_KP_ENTER, "kpenter"},
    SdlKey{SDL_SCANCODE_KP_DIVIDE, "kpdivide"},
    SdlKey{SDL_SCANCODE_RCTRL, "rctrl"},
    SdlKey{SDL_SCANCODE_RALT, "ralt"},
    SdlKey{SDL_SCANCODE_PRINTSCREEN, "printscreen"},
    SdlKey{SDL_SCANCODE_LGUI, "lgui"},
    SdlKey{SDL_SCANCODE_RGUI, "rgui"},
    SdlKey{SDL_SCANCODE_APPLICATION, "menu"},
};

// The PC key at this position, or null for a key the PC keyboard did not have. The position is
// taken as a plain number: SDL is C, whose enum may carry any int, and a C++ enum value outside
// SDL_Scancode's range would be undefined before the range check could refuse it.
const PcKey* pc_key_for(int scancode);

// The shift state of SDL's modifier flags.
std::uint8_t pc_modifiers(Uint16 sdl_modifiers);

// Turns the window's key events into key presses, releases and queued texts. Typed characters
// come from SDL's text input, so they follow the user's layout; the texts of the other keys
// (Esc, Enter, Tab, Backspace, extended keys, Ctrl and Alt combinations) come from pc_keys.
class KeyTranslator {
  public:
    // A key the player chose to give another key of the game types that key's own text.
    explicit KeyTranslator(const KeyMap& keys = identity_key_map()) : keys_(keys) {}

    // A key went down, or auto-repeats.
    void key_down(SDL_Scancode scancode, Uint16 sdl_modifiers);
    void key_up(SDL_Scancode scancode);
    void text_input(std::string_view utf8, Uint16 sdl_modifiers);

  private:
    // The key just pressed queued its own text, so the text SDL sends for it too is dropped.
    bool swallow_text_ = false;
    KeyMap keys_;
};

}  // namespace korvane

// Game controllers and keys of one's own: which PC key each controller button gives, the rule
// that picks between the text screen's keys and the graphics screens' keys, and the player's own
// choices of keys and buttons written as "name=key" lists.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/script/pc_keys.h"

namespace korvane {

// The buttons of a game controller, in the order and with the names of SDL's game controller
// (the browser's standard gamepad numbers them differently; the page turns its numbers into
// these names).
inline constexpr std::array<std::string_view, 15> pad_button_names = {"a",
                                                                      "b",
                                                                      "x",
                                                                      "y",
                                                                      "back",
                                                                      "guide",
                                                                      "start",
                                                                      "leftstick",
                                                                      "rightstick",
                                                                      "leftshoulder",
                                                                      "rightshoulder",
                                                                      "dpup",
                                                                      "dpdown",
                                                                      "dpleft",
                                                                      "dpright"};
inline constexpr int pad_button_count = static_cast<int>(pad_button_names.size());

// The index of the button of this name, or -1.
int pad_button_index(std::string_view name);

// The two axes of the left stick, which aim like the d-pad.
enum class PadAxis : std::uint8_t { left_x, left_y };

// A stick pushed past this (of its full travel, 1) holds its arrow key; it lets go below the
// lower figure, so a thumb resting at the edge does not flicker the key.
inline constexpr float stick_press = 0.5f;
inline constexpr float stick_release = 0.4f;

// What a button gives on the graphics screens (the title, the mission and its endings, the medal
// and the farewell) and on the text screen (the menu). A button means different keys on the two,
// and the display's mode is the one thing the platform can see that tells them apart.
struct ButtonKeys {
    std::string_view button;
    std::string_view graphics;  // a name in pc_keys, or "" for nothing
    std::string_view text;
};

// The default mapping: every screen can be played from start to end with it.
inline constexpr std::array<ButtonKeys, 12> default_button_keys = {{
    {"a", "space", "a"},          // fire / accept
    {"b", "esc", "e"},            // give up, close an ending or the medal / exit
    {"x", "z", "m"},              // turn left / mode
    {"y", "c", "s"},              // turn right / stage
    {"leftshoulder", "z", "p"},   // turn left / sun position
    {"rightshoulder", "c", "h"},  // turn right / hull
    {"back", "f1", "u"},          // help / ammunition
    {"start", "p", "r"},          // pause / random settings
    {"dpup", "up", "up"},         // aim; the menu takes no arrows
    {"dpdown", "down", "down"},
    {"dpleft", "left", "left"},
    {"dpright", "right", "right"},
}};

// For each button, the key on the graphics screens [0] and on the text screen [1]; null for none.
using ButtonMap = std::array<std::array<const PcKey*, 2>, pad_button_count>;

ButtonMap default_button_map();

// For each PC key (by its place in pc_keys), the key of the game it gives.
using KeyMap = std::array<const PcKey*, pc_keys.size()>;

KeyMap identity_key_map();

// A choice read from its text, or the defaults with what could not be read.
struct ParsedButtons {
    ButtonMap map;
    std::string error;  // one line, or empty
};
struct ParsedKeys {
    KeyMap map;
    std::string error;
};

// "BUTTON=KEY" (on every screen) or "BUTTON=KEY/KEY" (graphics screens / text screen), comma
// separated, over the defaults; "none" gives nothing. An empty text is the defaults.
ParsedButtons parse_button_map(std::string_view text);
// "KEY=KEY" pairs, comma separated: the physical key on the left gives the game's key on the
// right, so "z=c,c=z" swaps the turns. An empty text keeps every key as it is.
ParsedKeys parse_key_map(std::string_view text);

// A stick's position as a text gives it, "-0.25" or "1", from -1 to 1; false for anything else.
bool read_stick_position(std::string_view text, float& position);

// The default mapping and how to choose one's own, for --help.
std::string controller_help();

// The key this physical key gives under the map.
const PcKey& mapped_key(const KeyMap& map, const PcKey& key);

// Turns controller buttons and the left stick into PC key presses, releases and texts. Several
// controllers act as one: a key stays down while any control that gives it is held, and each
// control lets go of the very key it pressed, even when the screen changed mode in between.
class ControllerKeys {
  public:
    explicit ControllerKeys(ButtonMap map = default_button_map()) : map_(map) {}

    void button(int controller, int button, bool down);
    // The axis's position from -1 (left, up) to 1 (right, down).
    void axis(int controller, PadAxis axis, float value);
    // A controller unplugged lets go of everything it held.
    void controller_gone(int controller);

  private:
    // A control is a button, or one direction of a stick axis (after the buttons).
    struct Held {
        int controller;
        int control;
        const PcKey* key;
    };
    void press(int controller, int control, const PcKey* key);
    void release(int controller, int control);
    bool holding(int controller, int control) const;
    const PcKey* key_on_this_screen(int button) const;

    ButtonMap map_;
    std::vector<Held> held_;
};

}  // namespace korvane

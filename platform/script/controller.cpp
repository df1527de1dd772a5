// Controller buttons and chosen keys as PC keys.
#include "platform/script/controller.h"

#include <algorithm>
#include <cctype>

#include "platform/decimal.h"
#include "platform/machine.h"

namespace korvane {

namespace {

// A name in quotes, built by appending: GCC 12 warns falsely (-Wrestrict) where a literal is
// joined in front of a temporary string.
std::string quoted(std::string_view name) {
    std::string text = "'";
    text += name;
    text += '\'';
    return text;
}

constexpr int graphics_screen = 0;
constexpr int text_screen = 1;

// The stick's four directions are controls after the buttons, each giving the d-pad's key.
constexpr std::array<std::string_view, 4> stick_directions = {"dpleft", "dpright", "dpup",
                                                              "dpdown"};

std::size_t key_index(const PcKey& key) {
    return static_cast<std::size_t>(&key - pc_keys.data());
}

// "" or "none" is no key; otherwise a key of pc_keys, or an error.
bool read_key(std::string_view name, const PcKey*& key) {
    if (name == "none") {
        key = nullptr;
        return true;
    }
    key = find_pc_key(name);
    return key != nullptr;
}

// Walks "left=right" entries separated by commas; `take` returns what is wrong with one, or "".
template <typename Take>
std::string each_entry(std::string_view text, Take take) {
    while (!text.empty()) {
        const std::size_t comma = std::min(text.find(','), text.size());
        const std::string_view entry = text.substr(0, comma);
        text.remove_prefix(std::min(comma + 1, text.size()));
        const std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos || equals == 0 || equals + 1 == entry.size()) {
            return quoted(entry) + " is not NAME=KEY";
        }
        std::string error = take(entry.substr(0, equals), entry.substr(equals + 1));
        if (!error.empty()) return error;
    }
    return {};
}

// A map's entries read onto its defaults: all of them, or, when one is wrong, none and the reason.
template <typename Parsed, typename Map, typename Read>
Parsed parsed_onto(std::string_view text, const Map& defaults, Read read) {
    Map map = defaults;
    std::string error = each_entry(text, [&](std::string_view left, std::string_view right) {
        return read(map, left, right);
    });
    if (!error.empty()) return Parsed{defaults, std::move(error)};
    return Parsed{map, {}};
}

std::string unknown_key(std::string_view name) {
    return quoted(name) + " is no key (keys are named as in key scripts)";
}

}  // namespace

int pad_button_index(std::string_view name) {
    const auto found = std::find(pad_button_names.begin(), pad_button_names.end(), name);
    if (found == pad_button_names.end()) return -1;
    return static_cast<int>(found - pad_button_names.begin());
}

ButtonMap default_button_map() {
    ButtonMap map{};
    for (const ButtonKeys& keys : default_button_keys) {
        auto& entry = map[static_cast<std::size_t>(pad_button_index(keys.button))];
        entry[graphics_screen] = find_pc_key(keys.graphics);
        entry[text_screen] = find_pc_key(keys.text);
    }
    return map;
}

KeyMap identity_key_map() {
    KeyMap map{};
    for (const PcKey& key : pc_keys) map[key_index(key)] = &key;
    return map;
}

ParsedButtons parse_button_map(std::string_view text) {
    return parsed_onto<ParsedButtons>(
        text, default_button_map(),
        [](ButtonMap& map, std::string_view button, std::string_view keys) -> std::string {
            const int index = pad_button_index(button);
            if (index < 0) return quoted(button) + " is no controller button";
            const std::size_t slash = keys.find('/');
            const std::string_view graphics = keys.substr(0, slash);
            const std::string_view text_keys =
                slash == std::string_view::npos ? graphics : keys.substr(slash + 1);
            auto& entry = map[static_cast<std::size_t>(index)];
            if (!read_key(graphics, entry[graphics_screen])) return unknown_key(graphics);
            if (!read_key(text_keys, entry[text_screen])) return unknown_key(text_keys);
            return {};
        });
}

ParsedKeys parse_key_map(std::string_view text) {
    return parsed_onto<ParsedKeys>(
        text, identity_key_map(),
        [](KeyMap& map, std::string_view from, std::string_view to) -> std::string {
            const PcKey* physical = find_pc_key(from);
            if (physical == nullptr) return unknown_key(from);
            const PcKey* given = find_pc_key(to);
            if (given == nullptr) return unknown_key(to);
            map[key_index(*physical)] = given;
            return {};
        });
}

const PcKey& mapped_key(const KeyMap& map, const PcKey& key) {
    return *map[key_index(key)];
}

bool read_stick_position(std::string_view text, float& position) {
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    // Digits with at most one point among them, as "0.25" or "1" or "1.": nothing else is read.
    const std::size_t point = text.find('.');
    const bool plain = !text.empty() && std::isdigit(static_cast<unsigned char>(text.front())) &&
                       text.find_first_not_of("0123456789.") == std::string_view::npos &&
                       text.find('.', point == std::string_view::npos ? point : point + 1) ==
                           std::string_view::npos;
    float magnitude = 0;
    if (!plain || !read_decimal(text, magnitude) || magnitude > 1) return false;
    position = negative ? -magnitude : magnitude;
    return true;
}

std::string controller_help() {
    std::string text =
        "Game controllers give the game's keys; several at once act as one. A button gives one "
        "key on the graphics screens (the title, the mission, its endings, the medal, the "
        "farewell) and another on the text screen (the menu):\n"
        "  button          graphics  menu\n";
    for (const ButtonKeys& keys : default_button_keys) {
        std::string line = "  " + std::string(keys.button);
        line.resize(18, ' ');
        line.append(keys.graphics);
        line.resize(28, ' ');
        text.append(line).append(keys.text).append("\n");
    }
    text.append(
        "  left stick      aims like the d-pad, once pushed past half way\n"
        "--keys z=c,c=z makes Z turn right and C turn left; --buttons x=v/m,y=n/s gives X and Y "
        "the ship's sideways steps in the mission, and b=esc/none keeps B off the menu. Keys are "
        "named as in key "
        "scripts (esc, space, up, f1, a ...); none is no key. A choice that cannot be read is "
        "reported and the defaults are used.\n");
    return text;
}

void ControllerKeys::button(int controller, int button, bool down) {
    if (button < 0 || button >= pad_button_count) return;
    if (!down) {
        release(controller, button);
        return;
    }
    if (holding(controller, button)) return;
    press(controller, button, key_on_this_screen(button));
}

void ControllerKeys::axis(int controller, PadAxis axis, float value) {
    const int first = axis == PadAxis::left_x ? 0 : 2;
    for (int side = 0; side < 2; ++side) {
        const int control = pad_button_count + first + side;
        const float along = side == 0 ? -value : value;
        if (holding(controller, control)) {
            if (along < stick_release) release(controller, control);
            continue;
        }
        if (along <= stick_press) continue;
        const int twin = pad_button_index(stick_directions[static_cast<std::size_t>(first + side)]);
        press(controller, control, key_on_this_screen(twin));
    }
}

void ControllerKeys::controller_gone(int controller) {
    for (int control = 0; control < pad_button_count + 4; ++control) release(controller, control);
}

const PcKey* ControllerKeys::key_on_this_screen(int button) const {
    const bool text = machine().display.mode == 0;
    return map_[static_cast<std::size_t>(button)][text ? text_screen : graphics_screen];
}

bool ControllerKeys::holding(int controller, int control) const {
    return std::any_of(held_.begin(), held_.end(), [&](const Held& held) {
        return held.controller == controller && held.control == control;
    });
}

// A button with no key is still held, so that its release finds it. A second control giving a
// key already down presses it again, as auto-repeat would.
void ControllerKeys::press(int controller, int control, const PcKey* key) {
    held_.push_back({controller, control, key});
    if (key == nullptr) return;
    key_pressed(key->make);
    queue_key_text(key_text(*key, 0).text());
}

void ControllerKeys::release(int controller, int control) {
    const auto found = std::find_if(held_.begin(), held_.end(), [&](const Held& held) {
        return held.controller == controller && held.control == control;
    });
    if (found == held_.end()) return;
    const PcKey* key = found->key;
    held_.erase(found);
    if (key == nullptr) return;
    const bool still_held =
        std::any_of(held_.begin(), held_.end(), [&](const Held& held) { return held.key == key; });
    if (!still_held) key_released(key->make);
}

}  // namespace korvane

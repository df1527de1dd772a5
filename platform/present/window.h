// The window a program opens: its settings and the call that opens it, which the SDL window and
// the browser's page each answer with their backend.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "platform/present/sharp_scaler.h"
#include "platform/script/controller.h"
#include "platform/script/script.h"
#include "platform/script/sound_log.h"

namespace korvane {

// The smallest the window may be made: half the width, half the page's height.
inline constexpr int min_window_width = 320, min_window_height = 175;

// What the player left the window at, as the program remembers it for the next run.
struct WindowChoices {
    // The window's size out of full screen, in the desktop's units, once the player (or the
    // window manager) has changed it; 0 while it is the size it opened at.
    int width = 0, height = 0;
    bool fullscreen = false;
    int volume = 100;
    bool mute = false;
};

struct WindowSettings {
    std::string title;
    std::string program_name;  // names the screenshots
    int scale = 0;             // 0: the largest whole multiple that fits the desktop
    int width = 0, height = 0;  // a size of the window's own in place of the scale; 0: none
    bool fullscreen = false;
    bool square_pixels = false;
    int fps = 30;  // 0: unpaced
    ScalingMode scaling = ScalingMode::sharp;
    int volume = 100;  // 0-100 of the speaker's usual level
    bool mute = false;
    bool raw_screenshots = false;  // Alt+S saves the 640x350 page rather than what is seen
    KeyMap keys = identity_key_map();          // the player's own keys
    ButtonMap buttons = default_button_map();  // and controller buttons
    // Told as the window closes, however the program ends, what the player left it at.
    std::function<void(const WindowChoices&)> at_end;
};

// Opens the window (the sound follows at the first tone, when there is a device); on failure
// returns null with the reason in `error`. A script given here plays out in the window as a demo.
std::unique_ptr<Backend> open_window(const WindowSettings& settings, std::optional<Script> script,
                                     std::unique_ptr<SoundLog> sound_log, std::string& error);

}  // namespace korvane

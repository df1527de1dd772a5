// The window a program opens: its settings and the call that opens it, which the SDL window and
// the browser's page each answer with their backend.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "platform/present/sharp_scaler.h"
#include "platform/script/script.h"
#include "platform/script/sound_log.h"

namespace korvane {

struct WindowSettings {
    std::string title;
    std::string program_name;  // names the screenshots
    int scale = 0;             // 0: the largest whole multiple that fits the desktop
    bool fullscreen = false;
    bool square_pixels = false;
    int fps = 30;  // 0: unpaced
    ScalingMode scaling = ScalingMode::sharp;
    int volume = 100;  // 0-100 of the speaker's usual level
    bool mute = false;
    bool raw_screenshots = false;  // Alt+S saves the 640x350 page rather than what is seen
};

// Opens the window (the sound follows at the first tone, when there is a device); on failure
// returns null with the reason in `error`. A script given here plays out in the window as a demo.
std::unique_ptr<Backend> open_window(const WindowSettings& settings, std::optional<Script> script,
                                     std::unique_ptr<SoundLog> sound_log, std::string& error);

}  // namespace korvane

// What ties the window to the game's desktop entry: its class and application id, and its icon.
#pragma once

#include <SDL.h>

#include <memory>

namespace korvane {

// The application id the desktop entry and the metainfo are named by.
const char* application_id();

// Before SDL starts: the window's X11 class and Wayland app id become the application id,
// unless the user has asked SDL for others.
void name_windows_by_application_id();

using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

// The desktop icon, for SDL_SetWindowIcon, or null when it cannot be read (the window then keeps
// the desktop's default). Made before the window opens, so that once it shows, the game's keys
// find the program ready for them.
Surface window_icon();

}  // namespace korvane

// What ties the window to the game's desktop entry: its class and application id, and its icon.
#pragma once

#include <SDL.h>

namespace korvane {

// The application id the desktop entry and the metainfo are named by.
const char* application_id();

// Before SDL starts: the window's X11 class and Wayland app id become the application id,
// unless the user has asked SDL for others.
void name_windows_by_application_id();

// The desktop icon as the window's own; a window without it just keeps the desktop's default.
void set_window_icon(SDL_Window* window);

}  // namespace korvane

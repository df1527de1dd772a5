// Full screen at the desktop's size, with a window manager (which SDL asks) or without one
// (where the window itself is made borderless and as large as the screen).
#pragma once

#include <SDL.h>

namespace korvane {

class FullScreen {
  public:
    bool on() const { return on_; }
    void set(SDL_Window* window, bool on);

  private:
    bool on_ = false;
    bool by_hand_ = false;  // no window manager: the window was moved and sized by us
    SDL_Rect windowed_{};   // where the window was before, to go back to
};

// Whether a window manager looks after the window's screen (true where it cannot be told).
bool has_window_manager(SDL_Window* window);

}  // namespace korvane

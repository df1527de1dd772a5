// Switching to and from full screen. SDL's desktop full screen on X11 is a request to the window
// manager; with none running, nothing would change but SDL's idea of the window's size, so there
// the window is laid over the whole screen by hand.
#include "platform/sdl/full_screen.h"

namespace korvane {

void FullScreen::set(SDL_Window* window, bool on) {
    if (on == on_) return;
    on_ = on;
    if (on) {
        by_hand_ = !has_window_manager(window);
        if (!by_hand_) {
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            return;
        }
        SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
        SDL_Rect screen{0, 0, windowed_.w, windowed_.h};
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen);
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, screen.x, screen.y);
        SDL_SetWindowSize(window, screen.w, screen.h);
        SDL_RaiseWindow(window);
        return;
    }
    if (!by_hand_) {
        SDL_SetWindowFullscreen(window, 0);
        return;
    }
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
}

}  // namespace korvane

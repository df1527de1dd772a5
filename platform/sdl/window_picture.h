// The window's picture: the shown page scaled into the window, presenting only the rows that
// changed since the last present, and the letterbox once for each size.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/present/present_tracker.h"
#include "platform/present/sharp_scaler.h"
#include "platform/sdl/x11_strips.h"

namespace korvane {

class WindowPicture {
  public:
    WindowPicture(bool square_pixels, ScalingMode mode) : square_pixels_(square_pixels), mode_(mode) {}

    // Chooses how to reach the window: strips on X11, else the window's surface, which must be
    // there; false with the reason when it is not.
    bool attach(SDL_Window* window, std::string& error);
    // Lets go of what it holds of the window, before the window goes.
    void release() { strips_.close(); }
    // The window took a new size or was switched to or from full screen: lay out afresh.
    void lay_out_again() { lay_out_ = true; }
    // The window lost what it showed (exposed): show it all again.
    void show_again() { show_again_ = true; }
    // Something may need presenting: what the display shows changed since it was last looked
    // at, or the window needs it.
    bool has_news() const;
    // Presents what changed; false when nothing did.
    bool present(SDL_Window* window);

    const Viewport& viewport() const { return scaler_.viewport(); }

  private:
    bool fit(int width, int height, const SDL_Surface* surface);
    std::vector<RowSpan> changed_rows(bool whole);
    bool present_by_strips(SDL_Window* window);
    bool present_on_surface(SDL_Window* window);
    void draw(SDL_Surface& surface, const std::vector<RowSpan>& rows, bool border);

    bool square_pixels_;
    ScalingMode mode_;
    bool lay_out_ = true;
    bool show_again_ = false;
    X11Strips strips_;
    int width_ = 0, height_ = 0;
    Uint32 format_ = SDL_PIXELFORMAT_UNKNOWN;
    bool direct_ = true;  // the surface has 32-bit pixels the scaler writes straight into
    std::array<std::uint32_t, 16> colours_{};
    std::uint32_t black_ = 0;
    std::vector<std::uint32_t> staging_;  // the whole window, for a surface of another depth
    SharpScaler scaler_;
    PresentTracker tracker_;
    PresentLog log_;
    Page text_screen_{};  // the text mode's cells drawn
    // What the display shows, looked at by each present before it scales anything.
    const Page* shown_ = &text_screen_;
    std::uint64_t looked_at_ = ~std::uint64_t{0};  // the shown_changes last looked at
};

}  // namespace korvane

// Windows has no X server: the window presents on its own surface through SDL, its desktop full
// screen is always the system's, and there is no display connection to lose.
#include "platform/sdl/display_loss.h"
#include "platform/sdl/full_screen.h"
#include "platform/sdl/x11_strips.h"

namespace korvane {

bool X11Strips::open(SDL_Window*) {
    return false;
}
void X11Strips::close() {}
std::uint32_t X11Strips::pixel(std::uint32_t rgb) const {
    return rgb;
}
void X11Strips::fit(const Viewport& viewport) {
    viewport_ = viewport;
}
void X11Strips::fill_letterbox(int, int) {}
void X11Strips::put_area(int, int, int, int, const DrawRows&) {}

bool has_window_manager(SDL_Window*) {
    return true;
}

void end_at_once_when_the_display_is_lost(std::string_view) {}

}  // namespace korvane

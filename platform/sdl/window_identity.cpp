// The window's class, application id and icon, so desktops tie it to the game's launcher.
#include "platform/sdl/window_identity.h"

#include <png.h>

#include <cstddef>
#include <cstdlib>

#include "platform/native_files.h"

#ifndef KORVANE_APP_ID
#define KORVANE_APP_ID "org.korvane.Korvane"
#endif

namespace korvane {

// The 64x64 desktop icon's PNG file, put into the program by the build.
extern const unsigned char window_icon_png[];
extern const std::size_t window_icon_png_size;

const char* application_id() {
    return KORVANE_APP_ID;
}

void name_windows_by_application_id() {
    // SDL reads these when its video starts: X11 for WM_CLASS, Wayland for the app id.
    default_environment_variable("SDL_VIDEO_X11_WMCLASS", application_id());
    default_environment_variable("SDL_VIDEO_WAYLAND_WMCLASS", application_id());
}

Surface window_icon() {
    Surface surface(nullptr, SDL_FreeSurface);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, window_icon_png, window_icon_png_size) == 0) {
        return surface;
    }
    image.format = PNG_FORMAT_RGBA;
    surface.reset(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width),
                                                 static_cast<int>(image.height), 32,
                                                 SDL_PIXELFORMAT_RGBA32));
    if (!surface ||
        png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr) == 0) {
        png_image_free(&image);
        surface.reset();
    }
    return surface;
}

}  // namespace korvane

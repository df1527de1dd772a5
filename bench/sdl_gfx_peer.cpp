// SDL2_gfx drawing through SDL's software renderer onto a 32-bit surface.
#include <SDL.h>
#include <SDL2_gfxPrimitives.h>

#include <cstdint>

#include "peers.h"
#include "platform/machine.h"

namespace korvane::bench {

// Pairs a 32-bit surface with the software renderer that draws into it, behind a handle the
// benchmarks open and close. Each drawing call turns its palette index into a packed opaque colour
// before handing the shape to SDL2_gfx.
struct GfxPage {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

namespace {

// SDL2_gfx takes colours as 0xAABBGGRR; every shape is opaque.
Uint32 gfx_colour(int colour) {
    // The mask keeps the index within sixteen entries, so 17 reads entry 1.
    const std::uint32_t rgb = palette_rgb[colour & 15];
    // Swaps red and blue and leaves green in place: 0x5555FF becomes 0xFFFF5555.
    return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

}  // namespace

GfxPage* open_gfx_page() {
    auto* page = new GfxPage;
    page->surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 350, 32, SDL_PIXELFORMAT_ARGB8888);
    page->renderer = SDL_CreateSoftwareRenderer(page->surface);
    return page;
}

void close_gfx_page(GfxPage* page) {
    // The renderer goes first because it still refers to the surface.
    SDL_DestroyRenderer(page->renderer);
    SDL_FreeSurface(page->surface);
    delete page;
}

void gfx_line(GfxPage* page, int x1, int y1, int x2, int y2, int colour) {
    lineColor(page->renderer, x1, y1, x2, y2, gfx_colour(colour));
}

void gfx_rectangle(GfxPage* page, int x1, int y1, int x2, int y2, int colour) {
    rectangleColor(page->renderer, x1, y1, x2, y2, gfx_colour(colour));
}

void gfx_box(GfxPage* page, int x1, int y1, int x2, int y2, int colour) {
    boxColor(page->renderer, x1, y1, x2, y2, gfx_colour(colour));
}

void gfx_circle(GfxPage* page, int x, int y, int r, int colour) {
    circleColor(page->renderer, x, y, r, gfx_colour(colour));
}

}  // namespace korvane::bench

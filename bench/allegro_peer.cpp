// Allegro 4, the classic DOS-era game library, drawing on an 8-bit memory bitmap.
#include <allegro.h>

#include <cerrno>

#include "peers.h"

namespace korvane::bench {

// Puts a 640x350 Allegro bitmap behind an opaque handle that the benchmarks open, pass to each
// drawing call and close. Shapes go straight to Allegro with the colour number unchanged, since an
// 8-bit pixel is itself a palette index.
struct AllegroPage {
    BITMAP* bitmap = nullptr;
};

AllegroPage* open_allegro_page() {
    // Must precede any bitmap call; SYSTEM_NONE suffices because memory bitmaps need no screen
    // driver.
    install_allegro(SYSTEM_NONE, &errno, atexit);
    auto* page = new AllegroPage{create_bitmap_ex(8, 640, 350)};
    // A new bitmap's pixels are undefined until cleared.
    clear_to_color(page->bitmap, 0);
    return page;
}

void close_allegro_page(AllegroPage* page) {
    destroy_bitmap(page->bitmap);
    delete page;
}

void allegro_line(AllegroPage* page, int x1, int y1, int x2, int y2, int colour) {
    line(page->bitmap, x1, y1, x2, y2, colour);
}

void allegro_rect(AllegroPage* page, int x1, int y1, int x2, int y2, int colour) {
    rect(page->bitmap, x1, y1, x2, y2, colour);
}

void allegro_rectfill(AllegroPage* page, int x1, int y1, int x2, int y2, int colour) {
    rectfill(page->bitmap, x1, y1, x2, y2, colour);
}

void allegro_circle(AllegroPage* page, int x, int y, int r, int colour) {
    circle(page->bitmap, x, y, r, colour);
}

void allegro_floodfill(AllegroPage* page, int x, int y, int colour) {
    floodfill(page->bitmap, x, y, colour);
}

}  // namespace korvane::bench

// The two peer libraries behind plain functions, so their headers stay out of the game's names.
#pragma once

namespace korvane::bench {

// Allegro 4 on an 8-bit memory bitmap, no display.
struct AllegroPage;
AllegroPage* open_allegro_page();
void close_allegro_page(AllegroPage* page);
void allegro_line(AllegroPage* page, int x1, int y1, int x2, int y2, int colour);
void allegro_rect(AllegroPage* page, int x1, int y1, int x2, int y2, int colour);
void allegro_rectfill(AllegroPage* page, int x1, int y1, int x2, int y2, int colour);
void allegro_circle(AllegroPage* page, int x, int y, int r, int colour);
void allegro_floodfill(AllegroPage* page, int x, int y, int colour);

// SDL2_gfx through SDL's software renderer on a 32-bit surface.
struct GfxPage;
GfxPage* open_gfx_page();
void close_gfx_page(GfxPage* page);
void gfx_line(GfxPage* page, int x1, int y1, int x2, int y2, int colour);
void gfx_rectangle(GfxPage* page, int x1, int y1, int x2, int y2, int colour);
void gfx_box(GfxPage* page, int x1, int y1, int x2, int y2, int colour);
void gfx_circle(GfxPage* page, int x, int y, int r, int colour);

}  // namespace korvane::bench

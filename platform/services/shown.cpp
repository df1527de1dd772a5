// What the display shows, as palette indices: the visual page, or the text cells drawn with their
// glyphs.
#include "platform/font.h"
#include "platform/machine.h"

namespace korvane {

namespace {

raster::Box render_text_cells(const DisplayState& display, raster::View out) {
    for (int row = 0; row < text_rows; ++row) {
        for (int column = 0; column < text_columns; ++column) {
            const TextCell& cell = display.cells[row * text_columns + column];
            for (int y = 0; y < cell_height; ++y) {
                std::uint8_t* pixel = out.at(column * cell_width, row * cell_height + y);
                for (int x = 0; x < cell_width; ++x) {
                    pixel[x] = glyph_pixel(cell.character, x, y) ? cell.foreground & 15
                                                                 : cell.background & 15;
                }
            }
        }
    }
    return {0, 0, out.width - 1, out.height - 1};
}

}  // namespace

const Page& shown_page(Page& text_screen) {
    const DisplayState& display = machine().display;
    if (display.mode != 0) return display.pages[display.visual_page];
    text_screen.draw([&](raster::View view) { return render_text_cells(display, view); });
    return text_screen;
}

void render_shown(Page& out) {
    const Page& shown = shown_page(out);
    if (&shown != &out) out = shown;
}

}  // namespace korvane

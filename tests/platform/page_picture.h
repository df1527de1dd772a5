// Small pictures of page regions for the drawing tests: one character a pixel, '.' for colour 0
// and a hex digit for any other colour, rows separated by '\n'.
#pragma once

#include <string>

#include "platform/machine.h"

namespace korvane::testing {

inline int pixel_at(int page, int x, int y) {
    return machine().display.pages[page][y * page_width + x];
}

inline int active_pixel(int x, int y) {
    return pixel_at(machine().display.active_page, x, y);
}

// The region from (x, y), `width` pixels wide and `height` high, of the active page.
inline std::string picture(int x, int y, int width, int height) {
    std::string text;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            const int c = active_pixel(column, row);
            text += c == 0 ? '.' : "0123456789abcdef"[c];
        }
        text += '\n';
    }
    return text;
}

// A pixel set by hand, through the page's writer as any drawing is, so the rows know of it.
inline void set_pixel(Page& page, int x, int y, std::uint8_t colour) {
    page.draw([&](const raster::View& view) {
        *view.at(x, y) = colour;
        return raster::Box{x, y, x, y};
    });
}

inline int count_colour(const Page& page, int colour) {
    int n = 0;
    for (std::uint8_t p : page) n += p == colour ? 1 : 0;
    return n;
}

// How many pixels of `page` differ from those of `expected`.
inline int differing_pixels(const Page& page, const Page& expected) {
    int differing = 0;
    for (std::size_t i = 0; i < page.size(); ++i) differing += page[i] != expected[i];
    return differing;
}

inline bool page_is_blank(int page) {
    return count_colour(machine().display.pages[page], 0) == page_width * page_height;
}

}  // namespace korvane::testing

// Reading printed texts back off a picture, cell by cell, for the endings and medal screen tests.
#pragma once

#include <string>

#include "platform/font.h"
#include "platform/machine.h"

namespace korvane::testing {

// The character whose glyph the 8x14 cell at (row, column) shows in `foreground` over colour 0,
// or '?' when the cell is not a printed character (untouched picture, another colour).
template <typename ColourAt>
char read_cell(const ColourAt& colour_at, int row, int column, int foreground) {
    const int left = (column - 1) * cell_width;
    const int top = (row - 1) * cell_height;
    auto shows = [&](int code) {
        for (int y = 0; y < cell_height; ++y) {
            for (int x = 0; x < cell_width; ++x) {
                const int want =
                    glyph_pixel(static_cast<std::uint8_t>(code), x, y) ? foreground : 0;
                if (colour_at(left + x, top + y) != want) return false;
            }
        }
        return true;
    };
    if (shows(' ')) return ' ';
    for (int code = 33; code < 127; ++code) {
        if (shows(code)) return static_cast<char>(code);
    }
    return '?';
}

// `count` cells of a row read as text.
template <typename ColourAt>
std::string read_cells(const ColourAt& colour_at, int row, int column, int count, int foreground) {
    std::string text;
    for (int i = 0; i < count; ++i) text += read_cell(colour_at, row, column + i, foreground);
    return text;
}

}  // namespace korvane::testing

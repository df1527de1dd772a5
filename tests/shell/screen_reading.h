// Reading the machine's text cells and pages back in the shell's unit tests.
#pragma once

#include <string>

#include "platform/machine.h"

namespace korvane::testing {

inline const TextCell& cell_at(int row, int column) {
    return machine().display.cells[static_cast<std::size_t>((row - 1) * text_columns + column - 1)];
}

// The characters of a row from one column to another (inclusive), as code page 437 bytes.
inline std::string row_text(int row, int first_column, int last_column) {
    std::string text;
    for (int column = first_column; column <= last_column; ++column) {
        text += static_cast<char>(cell_at(row, column).character);
    }
    return text;
}

// The same, without the blanks at its end.
inline std::string row_text_trimmed(int row, int first_column, int last_column) {
    std::string text = row_text(row, first_column, last_column);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

inline int pixel_at(const Page& page, int x, int y) {
    return page[static_cast<std::size_t>(y * page_width + x)];
}

// How many pixels in the rectangle (inclusive) have this colour.
inline int count_colour(const Page& page, int colour, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) n += pixel_at(page, x, y) == colour;
    }
    return n;
}

}  // namespace korvane::testing

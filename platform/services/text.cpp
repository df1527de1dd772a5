// Text at the cursor: the cursor's wrapping and scrolling, and painting characters into cells.
#include <algorithm>

#include "platform/font.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace korvane {

namespace {

void scroll_text_cells(DisplayState& display) {
    auto& cells = display.cells;
    std::copy(cells.begin() + text_columns, cells.end(), cells.begin());
    const TextCell blank{' ', static_cast<std::uint8_t>(display.foreground & 15),
                         static_cast<std::uint8_t>(display.background & 15)};
    std::fill(cells.end() - text_columns, cells.end(), blank);
}

void scroll_page(DisplayState& display) {
    display.pages[display.active_page].scroll_up(cell_height);
}

// Below row 25 the screen scrolls up a row and the cursor stays on the bottom row.
void move_to_next_row(DisplayState& display) {
    display.cursor_column = 1;
    if (display.cursor_row < text_rows) {
        ++display.cursor_row;
    } else if (display.mode == 0) {
        scroll_text_cells(display);
    } else {
        scroll_page(display);
    }
}

void paint_cell(DisplayState& display, std::uint8_t code) {
    const int row = display.cursor_row - 1;
    const int column = display.cursor_column - 1;
    if (display.mode == 0) {
        display.cells[row * text_columns + column] =
            TextCell{code, static_cast<std::uint8_t>(display.foreground & 15),
                     static_cast<std::uint8_t>(display.background & 15)};
        return;
    }
    // In graphics the whole cell is repainted: what was drawn under the character is lost, and
    // the background colour plays no part.
    const auto ink = static_cast<std::uint8_t>(display.foreground & 15);
    const raster::Box cell{column * cell_width, row * cell_height,
                           column * cell_width + cell_width - 1,
                           row * cell_height + cell_height - 1};
    display.pages[display.active_page].draw([&](raster::View view) {
        for (int y = 0; y < cell_height; ++y) {
            std::uint8_t* pixel = view.at(cell.left, cell.top + y);
            for (int x = 0; x < cell_width; ++x) pixel[x] = glyph_pixel(code, x, y) ? ink : 0;
        }
        return cell;
    });
}

// Column 81 means the row is full: the move to the next row waits for the next character.
void write_character(DisplayState& display, std::uint8_t code) {
    if (display.cursor_column > text_columns) move_to_next_row(display);
    paint_cell(display, code);
    ++display.cursor_column;
}

}  // namespace

void locate(int row, int column) {
    DisplayState& display = machine().display;
    display.cursor_row = std::clamp(row, 1, text_rows);
    display.cursor_column = std::clamp(column, 1, text_columns);
}

void print_text(std::string_view text) {
    DisplayState& display = machine().display;
    const auto room = static_cast<std::size_t>(text_columns + 1 - display.cursor_column);
    if (display.cursor_column != 1 && text.size() > room) move_to_next_row(display);
    for (char c : text) write_character(display, static_cast<std::uint8_t>(c));
    count_change(display, draws_on_shown(display));
}

void print_line(std::string_view text) {
    print_text(text);
    // From column 81 this is the one move the full row was waiting for, not a second one.
    move_to_next_row(machine().display);
    count_change(machine().display, draws_on_shown(machine().display));
}

}  // namespace korvane

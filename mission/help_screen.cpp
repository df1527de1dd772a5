// The help screen: the key list in a light red box over the last frame shown, until any key.
#include <array>
#include <string>

#include "mission/controls.h"
#include "platform/platform.h"

namespace korvane {

namespace {

struct HelpLine {
    int row;
    int column;
    int colour;
    const char* text;
};

// Characters 24 to 27 are the arrows up, down, right and left; the down line ends in a blank.
constexpr std::array<HelpLine, 11> help_lines = {{
    {6, 17, 11, "Instructions"},
    {8, 15, 15, "\x18 = Move aim up"},
    {9, 15, 15, "\x19 = Move aim down "},
    {10, 15, 15, "\x1a = Move aim right"},
    {11, 15, 15, "\x1b = Move aim left"},
    {12, 15, 15, "<SPACE> = Shoot"},
    {13, 15, 15, "Z = Rotate left"},
    {14, 15, 15, "C = Rotate right"},
    {15, 15, 15, "<ESC> = Exit to main menu"},
    {16, 15, 15, "F1 = Shows this help screen"},
    {18, 17, 9, "press any key"},
}};

constexpr int box_column = 12;
constexpr int box_inside = 50;

// Code page 437's single-line box characters.
std::string box_row(char left, char inside, char right) {
    return left + std::string(box_inside, inside) + right;
}

void draw_help_box() {
    set_color(12);
    locate(5, box_column);
    print_line(box_row('\xda', '\xc4', '\xbf'));
    for (int row = 6; row <= 19; ++row) {
        locate(row, box_column);
        print_line(box_row('\xb3', ' ', '\xb3'));
    }
    locate(20, box_column);
    print_line(box_row('\xc0', '\xc4', '\xd9'));
}

}  // namespace

void show_help_screen() {
    set_screen(9, 0);
    draw_help_box();
    int colour = -1;
    for (const HelpLine& line : help_lines) {
        if (line.colour != colour) {
            colour = line.colour;
            set_color(colour);
        }
        locate(line.row, line.column);
        print_line(line.text);
    }
    while (poll_key().empty()) {
    }
    set_screen(9, 1, 0);
}

}  // namespace korvane

// The message boxes that open every mission ending, the Esc wait, and the picture walker.
#include <array>

#include "mission/ending_parts.h"
#include "platform/platform.h"

namespace korvane {

namespace {

struct MessageLine {
    int row;
    int column;
    std::string_view text;
};

struct MessageBox {
    float x1, y1, x2, y2;
    std::array<MessageLine, 3> lines;
    int line_count;
};

// Indexed by Ending. The leading blanks of the "Press <ESC>" lines are part of the texts.
constexpr std::array<MessageBox, 3> message_boxes = {{
    {198,
     185,
     425,
     135,
     {{{11, 31, "Mission Completed!"},
       {12, 28, "You have earned a medal!"},
       {13, 33, " Press <ESC>"}}},
     3},
    {198,
     170,
     425,
     135,
     {{{11, 26, "Your ship has been captured!"}, {12, 27, "       Press <ESC>"}, {}}},
     2},
    {200,
     170,
     425,
     135,
     {{{11, 28, "Your ship has been sunk!"}, {12, 27, "      Press <ESC>"}, {}}},
     2},
}};

constexpr int message_box_colour = 12;
constexpr std::string_view esc_text = "\x1b";

}  // namespace

void show_message_box(Ending ending) {
    const MessageBox& box = message_boxes[static_cast<std::size_t>(ending)];
    set_screen(9, 0, 0);
    draw_box(box.x1, box.y1, box.x2, box.y2, message_box_colour);
    // The texts keep whatever foreground colour the mission left; the box sets none on purpose.
    for (int i = 0; i < box.line_count; ++i) {
        locate(box.lines[i].row, box.lines[i].column);
        print_line(box.lines[i].text);
    }
}

void wait_for_esc() {
    while (poll_key() != esc_text) {
    }
}

}  // namespace korvane

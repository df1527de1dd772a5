// The pause: a small box over the last frame shown, until any key.
#include "mission/controls.h"
#include "platform/platform.h"

namespace korvane {

void show_pause_screen() {
    set_screen(9, 0);
    draw_box(290, 160, 350, 135, 12);
    locate(11, 38);
    print_line("Pause");  // in the frame's foreground colour, light grey
    while (poll_key().empty()) {
    }
    set_screen(9, 1, 0);
}

}  // namespace korvane

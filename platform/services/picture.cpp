// Drawing a picture table step by step.
#include "platform/picture.h"

#include "platform/platform.h"

namespace korvane {

void draw_picture(std::span<const PictureStep> picture) {
    for (const PictureStep& p : picture) {
        switch (p.draw) {
            case Draw::line:
                draw_line(p.x1, p.y1, p.x2, p.y2, p.colour);
                break;
            case Draw::box:
                draw_box(p.x1, p.y1, p.x2, p.y2, p.colour);
                break;
            case Draw::fill:
                fill_box(p.x1, p.y1, p.x2, p.y2, p.colour);
                break;
            case Draw::circle:
                draw_circle(p.x1, p.y1, p.radius, p.colour);
                break;
            case Draw::arc:
                draw_arc(p.x1, p.y1, p.radius, p.colour, p.start, p.end, p.aspect);
                break;
            case Draw::flood:
                flood_fill(p.x1, p.y1, p.colour);
                break;
            case Draw::macro:
                draw_macro(p.text);
                break;
        }
    }
}

}  // namespace korvane

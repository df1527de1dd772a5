// The captured ending: the own ship held alongside a black enemy ship at sunset, over a moving sea.
#include "mission/ending_parts.h"
#include "mission/endings.h"
#include "platform/platform.h"

namespace korvane {

namespace {

// Drawn in order; the sea covers the lower half of the sun, which sets on the horizon.
constexpr PictureStep captured_picture[] = {
    // sky and sun
    {.draw = Draw::fill, .x1 = 0, .y1 = 0, .x2 = 640, .y2 = 200, .colour = 4},
    {.draw = Draw::circle, .x1 = 320, .y1 = 200, .radius = 50, .colour = 14},
    {.draw = Draw::flood, .x1 = 320, .y1 = 200, .colour = 14},
    // sea
    {.draw = Draw::fill, .x1 = 0, .y1 = 350, .x2 = 640, .y2 = 200, .colour = 6},
    // own ship hull, bow to the left
    {.draw = Draw::line, .x1 = 200, .y1 = 199, .x2 = 200, .y2 = 184, .colour = 7},
    {.draw = Draw::line, .x1 = 170, .y1 = 184, .x2 = 200, .y2 = 184, .colour = 7},
    {.draw = Draw::line, .x1 = 170, .y1 = 184, .x2 = 200, .y2 = 199, .colour = 7},
    {.draw = Draw::fill, .x1 = 280, .y1 = 189, .x2 = 200, .y2 = 199, .colour = 7},
    {.draw = Draw::flood, .x1 = 180, .y1 = 185, .colour = 7},
    {.draw = Draw::line, .x1 = 280, .y1 = 189, .x2 = 200, .y2 = 189, .colour = 0},
    {.draw = Draw::line, .x1 = 170, .y1 = 184, .x2 = 200, .y2 = 184, .colour = 0},
    // superstructure and funnel
    {.draw = Draw::fill, .x1 = 230, .y1 = 188, .x2 = 280, .y2 = 168, .colour = 7},
    {.draw = Draw::fill, .x1 = 245, .y1 = 167, .x2 = 260, .y2 = 147, .colour = 15},
    {.draw = Draw::fill, .x1 = 281, .y1 = 178, .x2 = 320, .y2 = 188, .colour = 7},
    {.draw = Draw::line, .x1 = 281, .y1 = 178, .x2 = 320, .y2 = 178, .colour = 0},
    {.draw = Draw::line, .x1 = 230, .y1 = 168, .x2 = 280, .y2 = 168, .colour = 0},
    {.draw = Draw::line, .x1 = 280, .y1 = 168, .x2 = 280, .y2 = 188, .colour = 8},
    // mast and flag
    {.draw = Draw::fill, .x1 = 230, .y1 = 160, .x2 = 229, .y2 = 188, .colour = 0},
    {.draw = Draw::line, .x1 = 230, .y1 = 160, .x2 = 230, .y2 = 130, .colour = 0},
    {.draw = Draw::fill, .x1 = 231, .y1 = 135, .x2 = 245, .y2 = 130, .colour = 12},
    // the enemy ship over the own ship's stern: black hull, raised deck, mast and post
    {.draw = Draw::macro,
     .text = "ta0s4c0bm245,199e15r70u20r20f5r20d15r90f15l235r20bu5p0,0r80u50d20l10u10l"},
    {.draw = Draw::fill, .x1 = 346, .y1 = 150, .x2 = 360, .y2 = 145, .colour = 12},
};

}  // namespace

void show_captured_ending(float& stroke_colour) {
    show_message_box(Ending::captured);
    wait_for_esc();
    set_screen(9, 1, 1);
    draw_picture(captured_picture);
    run_sea_until_esc(Sea::captured, stroke_colour);
}

}  // namespace korvane

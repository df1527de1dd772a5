// The sunk ending: twenty explosions along the ship, then the wreck and two lifeboats.
#include <array>

#include "mission/ending_parts.h"
#include "mission/endings.h"
#include "platform/platform.h"

namespace korvane {

namespace {

constexpr int explosion_count = 20;
constexpr float explosion_spread = 80;  // centres from ship_x - 40 to ship_x + 39

// Two nested arches over the centre, yellow inside light red; the aspect makes them tall and thin.
struct BlastArc {
    float radius;
    int colour;
};
constexpr std::array<BlastArc, 2> blast_arcs = {{{20, 14}, {30, 12}}};
constexpr float blast_start = 0;
constexpr float blast_end = 3.15f;
constexpr float blast_aspect = 3.5f;

// Drawn in order over the last frame and the box, on the shown page.
constexpr PictureStep sunk_picture[] = {
    // sky
    {.draw = Draw::fill, .x1 = 0, .y1 = 0, .x2 = 640, .y2 = 200, .colour = 8},
    // the bow rising out of the water
    {.draw = Draw::line, .x1 = 250, .y1 = 199, .x2 = 200, .y2 = 170, .colour = 7},
    {.draw = Draw::line, .x1 = 200, .y1 = 199, .x2 = 200, .y2 = 170, .colour = 7},
    {.draw = Draw::line, .x1 = 200, .y1 = 199, .x2 = 250, .y2 = 199, .colour = 7},
    {.draw = Draw::flood, .x1 = 220, .y1 = 190, .colour = 7},
    {.draw = Draw::line, .x1 = 250, .y1 = 199, .x2 = 200, .y2 = 170, .colour = 0},
    // wreckage
    {.draw = Draw::fill, .x1 = 270, .y1 = 199, .x2 = 320, .y2 = 195, .colour = 7},
    {.draw = Draw::fill, .x1 = 350, .y1 = 199, .x2 = 320, .y2 = 192, .colour = 7},
    {.draw = Draw::line, .x1 = 270, .y1 = 195, .x2 = 320, .y2 = 195, .colour = 0},
    {.draw = Draw::line, .x1 = 350, .y1 = 192, .x2 = 320, .y2 = 192, .colour = 0},
    // funnel and the toppled mast
    {.draw = Draw::fill, .x1 = 285, .y1 = 175, .x2 = 300, .y2 = 194, .colour = 15},
    {.draw = Draw::line, .x1 = 260, .y1 = 199, .x2 = 320, .y2 = 140, .colour = 6},
    {.draw = Draw::line, .x1 = 265, .y1 = 199, .x2 = 320, .y2 = 140, .colour = 6},
    {.draw = Draw::line, .x1 = 255, .y1 = 199, .x2 = 320, .y2 = 140, .colour = 6},
    // sea
    {.draw = Draw::fill, .x1 = 0, .y1 = 200, .x2 = 640, .y2 = 350, .colour = 1},
    // porthole
    {.draw = Draw::circle, .x1 = 215, .y1 = 189, .radius = 3, .colour = 0},
    {.draw = Draw::flood, .x1 = 215, .y1 = 189, .colour = 0},
    // lifeboat 1: a flat black hull with five heads
    {.draw = Draw::arc,
     .x1 = 400,
     .y1 = 197,
     .radius = 20,
     .start = 3,
     .end = 0,
     .aspect = 0.1f,
     .colour = 0},
    {.draw = Draw::circle, .x1 = 410, .y1 = 195, .radius = 1, .colour = 0},
    {.draw = Draw::circle, .x1 = 415, .y1 = 195, .radius = 1, .colour = 0},
    {.draw = Draw::circle, .x1 = 400, .y1 = 195, .radius = 1, .colour = 0},
    {.draw = Draw::circle, .x1 = 405, .y1 = 195, .radius = 1, .colour = 0},
    {.draw = Draw::circle, .x1 = 390, .y1 = 195, .radius = 1, .colour = 0},
    {.draw = Draw::line, .x1 = 420, .y1 = 197, .x2 = 380, .y2 = 197, .colour = 0},
    {.draw = Draw::flood, .x1 = 400, .y1 = 198, .colour = 0},
    // lifeboat 2, 60 pixels further right
    {.draw = Draw::arc,
     .x1 = 460,
     .y1 = 197,
     .radius = 20,
     .start = 3,
     .end = 0,
     .aspect = 0.1f,
     .colour = 0},
    {.draw = Draw::circle, .x1 = 470, .y1 = 195, .radius = 1, .colour = 0},
    {.draw = Draw::circle, .x1 = 475, .y1 = 195, .radius = 1, .colour = 0},
    {.draw = Draw::circle, .x1 = 460, .y1 = 195, .radius = 1, .colour = 0},
    {.draw = Draw::circle, .x1 = 465, .y1 = 195, .radius = 1, .colour = 0},
    {.draw = Draw::circle, .x1 = 450, .y1 = 195, .radius = 1, .colour = 0},
    {.draw = Draw::line, .x1 = 440, .y1 = 197, .x2 = 480, .y2 = 197, .colour = 0},
    {.draw = Draw::flood, .x1 = 460, .y1 = 198, .colour = 0},
};

void draw_blast(float x, float y, bool wipe) {
    for (const BlastArc& arc : blast_arcs) {
        draw_arc(x, y, arc.radius, wipe ? 0 : arc.colour, blast_start, blast_end, blast_aspect);
    }
}

// Each explosion is wiped out in black again, leaving black arches on the last frame.
void set_off_explosions(float ship_x, float horizon_y) {
    for (int i = 0; i < explosion_count; ++i) {
        const float r = floor(random_unit() * explosion_spread);
        const float x = ship_x - 40 + r;
        const float y = horizon_y - 10;
        draw_blast(x, y, false);
        play_tone(30000, 2);
        draw_blast(x, y, true);
    }
}

}  // namespace

void show_sunk_ending(float ship_x, float horizon_y, float& stroke_colour) {
    show_message_box(Ending::sunk);
    wait_for_esc();
    // Everything from here is drawn on the shown page 0; the box stays up during the explosions.
    set_off_explosions(ship_x, horizon_y);
    draw_picture(sunk_picture);
    run_sea_until_esc(Sea::sunk, stroke_colour);
}

}  // namespace korvane

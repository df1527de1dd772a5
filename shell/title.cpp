// The title screen: the still picture of the warship and the title, then the sea strokes.
#include "shell/title.h"

#include <array>
#include <span>

#include "platform/picture.h"
#include "platform/platform.h"

namespace korvane {

namespace {

constexpr PictureStep title_picture[] = {
    // sky and sea
    {.draw = Draw::fill, .x1 = 0, .y1 = 0, .x2 = 640, .y2 = 196, .colour = 9},
    {.draw = Draw::fill, .x1 = 0, .y1 = 196, .x2 = 640, .y2 = 350, .colour = 1},
    // sun
    {.draw = Draw::circle, .x1 = 130, .y1 = 50, .radius = 25, .colour = 14},
    {.draw = Draw::flood, .x1 = 130, .y1 = 50, .colour = 14},
    // hull and the pointed bow
    {.draw = Draw::fill, .x1 = 250, .y1 = 195, .x2 = 450, .y2 = 185, .colour = 8},
    {.draw = Draw::line, .x1 = 250, .y1 = 180, .x2 = 250, .y2 = 195, .colour = 8},
    {.draw = Draw::line, .x1 = 250, .y1 = 195, .x2 = 220, .y2 = 180, .colour = 8},
    {.draw = Draw::line, .x1 = 220, .y1 = 180, .x2 = 250, .y2 = 180, .colour = 8},
    {.draw = Draw::flood, .x1 = 235, .y1 = 185, .colour = 8},
    // superstructure, with black lines along the deck, the bow top and the bridge
    {.draw = Draw::fill, .x1 = 280, .y1 = 160, .x2 = 340, .y2 = 184, .colour = 7},
    {.draw = Draw::fill, .x1 = 390, .y1 = 170, .x2 = 340, .y2 = 184, .colour = 7},
    {.draw = Draw::line, .x1 = 250, .y1 = 184, .x2 = 450, .y2 = 184, .colour = 0},
    {.draw = Draw::line, .x1 = 220, .y1 = 180, .x2 = 250, .y2 = 180, .colour = 0},
    {.draw = Draw::line, .x1 = 280, .y1 = 160, .x2 = 340, .y2 = 160, .colour = 0},
    {.draw = Draw::line, .x1 = 340, .y1 = 160, .x2 = 340, .y2 = 184, .colour = 0},
    // funnel
    {.draw = Draw::fill, .x1 = 300, .y1 = 159, .x2 = 315, .y2 = 135, .colour = 15},
    // fore mast and flag, aft mast and flag
    {.draw = Draw::fill, .x1 = 278, .y1 = 155, .x2 = 279, .y2 = 183, .colour = 6},
    {.draw = Draw::line, .x1 = 279, .y1 = 155, .x2 = 279, .y2 = 118, .colour = 6},
    {.draw = Draw::fill, .x1 = 295, .y1 = 124, .x2 = 280, .y2 = 118, .colour = 1},
    {.draw = Draw::fill, .x1 = 390, .y1 = 165, .x2 = 391, .y2 = 183, .colour = 6},
    {.draw = Draw::line, .x1 = 390, .y1 = 165, .x2 = 390, .y2 = 160, .colour = 6},
    {.draw = Draw::fill, .x1 = 406, .y1 = 166, .x2 = 391, .y2 = 160, .colour = 1},
    // gun turrets, each with two barrels rising in a V
    {.draw = Draw::fill, .x1 = 255, .y1 = 183, .x2 = 270, .y2 = 178, .colour = 7},
    {.draw = Draw::fill, .x1 = 430, .y1 = 183, .x2 = 445, .y2 = 178, .colour = 7},
    {.draw = Draw::line, .x1 = 263, .y1 = 177, .x2 = 270, .y2 = 170, .colour = 0},
    {.draw = Draw::line, .x1 = 263, .y1 = 177, .x2 = 255, .y2 = 170, .colour = 0},
    {.draw = Draw::line, .x1 = 437, .y1 = 177, .x2 = 430, .y2 = 170, .colour = 0},
    {.draw = Draw::line, .x1 = 437, .y1 = 177, .x2 = 445, .y2 = 170, .colour = 0},
    // bridge antenna
    {.draw = Draw::line, .x1 = 340, .y1 = 160, .x2 = 345, .y2 = 155, .colour = 0},
    {.draw = Draw::line, .x1 = 340, .y1 = 160, .x2 = 335, .y2 = 155, .colour = 0},
};

// A straight stroke of a title letter, in the letter's own box: 20 wide, 30 tall, y downwards.
struct Stroke {
    float x1, y1, x2, y2;
};

constexpr Stroke letter_k[] = {{0, 0, 0, 30}, {20, 0, 0, 17}, {7, 11, 20, 30}};
constexpr Stroke letter_o[] = {{5, 0, 15, 0},   {15, 0, 20, 5}, {20, 5, 20, 25}, {20, 25, 15, 30},
                               {15, 30, 5, 30}, {5, 30, 0, 25}, {0, 25, 0, 5},   {0, 5, 5, 0}};
constexpr Stroke letter_r[] = {{0, 0, 0, 30},    {0, 0, 15, 0},   {15, 0, 20, 4}, {20, 4, 20, 12},
                               {20, 12, 15, 16}, {15, 16, 0, 16}, {8, 16, 20, 30}};
constexpr Stroke letter_v[] = {{0, 0, 10, 30}, {10, 30, 20, 0}};
constexpr Stroke letter_a[] = {{0, 30, 10, 0}, {10, 0, 20, 30}, {4, 19, 16, 19}};
constexpr Stroke letter_n[] = {{0, 30, 0, 0}, {0, 0, 20, 30}, {20, 30, 20, 0}};
constexpr Stroke letter_e[] = {{0, 0, 0, 30}, {0, 0, 20, 0}, {0, 15, 16, 15}, {0, 30, 20, 30}};

constexpr std::array<std::span<const Stroke>, 7> title_word = {
    letter_k, letter_o, letter_r, letter_v, letter_a, letter_n, letter_e};

constexpr float title_left = 120;
constexpr float title_top = 90;
constexpr float letter_pitch = 25;  // 20 wide and a 5-pixel gap
constexpr int title_colour = 15;

void draw_title_word() {
    float left = title_left;
    for (std::span<const Stroke> letter : title_word) {
        for (const Stroke& s : letter) {
            draw_line(left + s.x1, title_top + s.y1, left + s.x2, title_top + s.y2, title_colour);
        }
        left += letter_pitch;
    }
}

bool divisible(float x, int n) {
    return round_int(x) % n == 0;
}

}  // namespace

// A stroke no rule matches keeps the previous colour, yellow included, so a little glitter
// strays into the deep sea: meant.
float sea_stroke_colour(float x, float y, float previous) {
    float colour = previous;
    if (divisible(x, 2)) colour = 9;
    if (divisible(x, 3)) colour = 1;
    if (divisible(x, 7) && y < 230) colour = 14;
    return colour;
}

void show_title_screen() {
    draw_picture(title_picture);
    draw_title_word();

    // The colour carries over from stroke to stroke and starts black, so early strokes may be.
    float stroke_colour = 0;
    for (;;) {
        const float x = floor(random_unit() * 640);
        const float y = floor(random_unit() * 154) + 196;
        stroke_colour = sea_stroke_colour(x, y, stroke_colour);
        fill_box(x, y, x + 40, y, round_int(stroke_colour));
        if (!poll_key().empty()) return;
    }
}

}  // namespace korvane

// The title screen: the still picture of the warship and the title, then the sea strokes.
#include "shell/title.h"

#include <array>
#include <span>

#include "platform/platform.h"

namespace korvane {

namespace {

enum class Shape { fill, line, circle, flood };

// One primitive of the picture; a circle keeps its radius in x2, a flood fill paints in `colour`.
struct PictureShape {
    Shape shape;
    float x1, y1, x2, y2;
    int colour;
};

constexpr PictureShape title_picture[] = {
    // sky and sea
    {Shape::fill, 0, 0, 640, 196, 9},
    {Shape::fill, 0, 196, 640, 350, 1},
    // sun
    {Shape::circle, 130, 50, 25, 0, 14},
    {Shape::flood, 130, 50, 0, 0, 14},
    // hull and the pointed bow
    {Shape::fill, 250, 195, 450, 185, 8},
    {Shape::line, 250, 180, 250, 195, 8},
    {Shape::line, 250, 195, 220, 180, 8},
    {Shape::line, 220, 180, 250, 180, 8},
    {Shape::flood, 235, 185, 0, 0, 8},
    // superstructure, with black lines along the deck, the bow top and the bridge
    {Shape::fill, 280, 160, 340, 184, 7},
    {Shape::fill, 390, 170, 340, 184, 7},
    {Shape::line, 250, 184, 450, 184, 0},
    {Shape::line, 220, 180, 250, 180, 0},
    {Shape::line, 280, 160, 340, 160, 0},
    {Shape::line, 340, 160, 340, 184, 0},
    // funnel
    {Shape::fill, 300, 159, 315, 135, 15},
    // fore mast and flag, aft mast and flag
    {Shape::fill, 278, 155, 279, 183, 6},
    {Shape::line, 279, 155, 279, 118, 6},
    {Shape::fill, 295, 124, 280, 118, 1},
    {Shape::fill, 390, 165, 391, 183, 6},
    {Shape::line, 390, 165, 390, 160, 6},
    {Shape::fill, 406, 166, 391, 160, 1},
    // gun turrets, each with two barrels rising in a V
    {Shape::fill, 255, 183, 270, 178, 7},
    {Shape::fill, 430, 183, 445, 178, 7},
    {Shape::line, 263, 177, 270, 170, 0},
    {Shape::line, 263, 177, 255, 170, 0},
    {Shape::line, 437, 177, 430, 170, 0},
    {Shape::line, 437, 177, 445, 170, 0},
    // bridge antenna
    {Shape::line, 340, 160, 345, 155, 0},
    {Shape::line, 340, 160, 335, 155, 0},
};

void draw_shape(const PictureShape& s) {
    switch (s.shape) {
        case Shape::fill:
            fill_box(s.x1, s.y1, s.x2, s.y2, s.colour);
            break;
        case Shape::line:
            draw_line(s.x1, s.y1, s.x2, s.y2, s.colour);
            break;
        case Shape::circle:
            draw_circle(s.x1, s.y1, s.x2, s.colour);
            break;
        case Shape::flood:
            flood_fill(s.x1, s.y1, s.colour);
            break;
    }
}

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
    for (const PictureShape& s : title_picture) draw_shape(s);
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

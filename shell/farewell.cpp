// The farewell screen: credits on the hidden page once, then the ship sails frame by frame.
#include "shell/farewell.h"

#include <string_view>

#include "platform/platform.h"

namespace korvane {

namespace {

using enum ShapeAngle;
using enum ModelKind;

// Each point is (radius, direction K, height) from the reference point on the horizon.
constexpr ModelPrimitive ship_primitives[] = {
    // pointed bow, tip at radius 105
    {line, {-105, c90, -15}, {-80, c100, 0}, 7},
    {line, {-105, c90, -15}, {-80, c80, 0}, 7},
    {line, {-105, c90, -15}, {-80, c80, -15}, 7},
    {line, {-105, c90, -15}, {-80, c100, -15}, 7},
    {box, {-80, c100, 0}, {-80, c80, -15}, 7},
    // hull sides
    {line, {-80, c100, -10}, {80, c80, -10}, 7},
    {line, {-80, c80, -10}, {80, c100, -10}, 7},
    {line, {-80, c100, 0}, {80, c80, 0}, 7},
    {line, {-80, c80, 0}, {80, c100, 0}, 7},
    // fore mast, its stays and pennant
    {line, {-48, c90, -25}, {-48, c90, -60}, 6},
    {line, {-50, c105, -25}, {-48, c90, -55}, 6},
    {line, {-50, c75, -25}, {-48, c90, -55}, 6},
    {fill, {-34, c90, -55}, {-48, c90, -60}, 9},
    // superstructure and funnel
    {box, {-50, c75, -10}, {-50, c105, -25}, 7},
    {box, {-30, c90, -25}, {-20, c90, -45}, 15},
    {line, {-14, c0, -25}, {-50, c75, -25}, 7},
    {line, {14, c0, -25}, {-50, c105, -25}, 7},
    {box, {-14, c0, -10}, {14, c0, -25}, 7},
    {line, {-14, c0, -18}, {14, c0, -18}, 7},
    {line, {14, c0, -18}, {25, c57, -18}, 7},
    {line, {-14, c0, -18}, {25, c123, -18}, 7},
    {line, {25, c123, -18}, {25, c123, -10}, 7},
    {line, {25, c57, -18}, {25, c57, -10}, 7},
    {line, {25, c123, -18}, {25, c57, -18}, 7},
    // aft mast, its stays and pennant
    {line, {21, c90, -18}, {21, c90, -45}, 6},
    {line, {25, c57, -18}, {21, c90, -40}, 6},
    {line, {25, c123, -18}, {21, c90, -40}, 6},
    {fill, {21, c90, -45}, {34, c90, -40}, 9},
    // stern
    {box, {80, c100, -10}, {80, c80, 0}, 7},
};

struct Credit {
    int row;
    int column;
    int colour;
    std::string_view text;
};

constexpr Credit credits[] = {
    {13, 34, 12, " Korvane"},
    {15, 30, 11, "Programming and Design"},
    {16, 30, 15, "Orvandel"},
};

constexpr float horizon_y = 150;
constexpr float centre_x = 320;
constexpr float turn_back_x = 680;
constexpr float hold_frames = 75;
constexpr float deg_to_rad = 0.0174533f;

void print_credits() {
    for (const Credit& c : credits) {
        set_color(c.colour);
        locate(c.row, c.column);
        print_line(c.text);
    }
}

// Only the band above the credits is cleared, so they are drawn once and never flicker.
void clear_sky_band() {
    fill_box(0, 0, 640, 151, 0);
    draw_line(0, horizon_y, 640, horizon_y, 9);
}

}  // namespace

std::span<const ModelPrimitive> farewell_ship() {
    return ship_primitives;
}

void show_farewell_screen() {
    set_screen(9, 1, 0);
    float sail_x = 0;
    float spin_angle = 0;
    float hold_count = 0;
    print_credits();
    for (;;) {
        clear_sky_band();
        // Exact equalities hold: sail_x only moves in steps of 4 from 0.
        if (sail_x != centre_x || hold_count > hold_frames) sail_x = sail_x + 4;
        if (sail_x == centre_x) hold_count = hold_count + 1;
        spin_angle = spin_angle + 5;
        if (sail_x == turn_back_x) {
            sail_x = 0;
            hold_count = 0;
        }
        draw_model(farewell_ship(), shape_cosines(spin_angle, deg_to_rad), sail_x, horizon_y);
        copy_page(1, 0);
        if (!poll_key().empty()) return;
    }
}

}  // namespace korvane

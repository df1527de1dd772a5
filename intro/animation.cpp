// The logo animation: the logo slides in edge-on from the left, then turns to face the viewer.
#include "intro/animation.h"

#include <cmath>

#include "intro/logo_drawing.h"
#include "platform/platform.h"

namespace korvane {

namespace {

constexpr float deg_to_rad = 0.0174533f;
constexpr float slide_end = 320;
constexpr float slide_step = 5;
constexpr float turn_end = 1080;
constexpr float turn_step = 7;
constexpr float final_pause = 2;
constexpr int word_colour = 15;

}  // namespace

void play_logo_animation() {
    float logo_x = 0;
    const float logo_y = 170;
    float logo_angle = 90;
    for (;;) {
        fill_box(0, 0, 640, 250, 0);
        const float logo_factor = std::cos(logo_angle * deg_to_rad);
        set_color(word_colour);
        draw_logo(logo_x, logo_y, logo_factor);
        if (logo_x <= slide_end) {
            logo_x += slide_step;
        } else if (logo_angle < turn_end) {
            logo_angle += turn_step;
        } else {
            // The frame drawn at 1084 degrees is never shown: the pause keeps the 1077-degree one.
            sleep_seconds(final_pause);
            return;
        }
        copy_page(1, 0);
        if (!poll_key().empty()) return;
    }
}

}  // namespace korvane

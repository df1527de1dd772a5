// The medal award screen: the award's name, and the award turning as it travels across a band.
#include "medal/medal.h"

#include <cmath>

#include "medal/award.h"
#include "platform/platform.h"

namespace korvane {

namespace {

constexpr std::string_view esc_text = "\x1b";
// This screen's degree factor differs from the mission's 0.0174533; kept as the game has it.
constexpr float spin_deg_to_rad = 0.0174538f;
constexpr int band_colour = 14;

// Where the award is and how far it has turned; all zero when the screen is entered.
struct AwardMotion {
    float medal_x = 0;
    float hold_count = 0;
    float spin_angle = 0;
    float spin_factor = 0;
};

// The side edges lie just off the page, so the band shows as two pairs of yellow lines.
void draw_band() {
    draw_box(-1, 80, 640, 260, band_colour);
    draw_box(-1, 85, 640, 255, band_colour);
}

void print_medal_name(float medal_kind, float medal_level) {
    locate(1, 5);
    // The War Cross names print after an empty line, so they stand at row 2 from column 1; meant.
    if (medal_kind == 2) print_line("");
    print_line(medal_name_for(medal_kind, medal_level));
}

// Slides in from the left, holds at the middle for 76 frames, slides out past the right edge.
void advance(AwardMotion& m) {
    if (m.medal_x != 320 || m.hold_count > 75) m.medal_x += 5;
    if (m.medal_x == 320) m.hold_count += 1;
    m.spin_angle += 10;
    if (m.medal_x == 680) {
        m.medal_x = 0;
        m.hold_count = 0;
    }
    if (m.spin_angle > 360) m.spin_angle = 0;
    m.spin_factor = std::cos(m.spin_angle * spin_deg_to_rad);
}

}  // namespace

void show_medal_screen(const float& medal_kind, const float& medal_level) {
    draw_band();
    print_medal_name(medal_kind, medal_level);
    AwardMotion motion;
    do {
        fill_box(motion.medal_x + 40, 95, motion.medal_x - 40, 230, 0);
        advance(motion);
        draw_award(medal_kind, medal_level, motion.medal_x, motion.spin_factor, motion.spin_angle);
        copy_page(1, 0);
    } while (poll_key() != esc_text);
}

}  // namespace korvane

// The pace plot, on a graphics page of the game's own display.
#include "tools/autoplay/plot.h"

#include <cmath>
#include <string_view>

#include "platform/machine.h"
#include "platform/platform.h"

namespace korvane {

namespace {

constexpr int mode_colours[] = {9, 10, 11, 12, 13, 14};
constexpr int panel_width = 256;
constexpr int panel_height = 112;
// Panel corners sit on the middles of text rows, so the labels beside them line up.
constexpr int panel_left[] = {56, 360};
constexpr int panel_top[] = {49, 203};
constexpr int slowest = 10;
constexpr int fastest = 30;

float pace_x(int left, int pace) {
    return static_cast<float>(left) +
           static_cast<float>((pace - slowest) * panel_width) / (fastest - slowest);
}

float share_y(int top, float share) {
    return static_cast<float>(top) + (1 - share) * panel_height;
}

// Text centred on a pixel column, in the text row whose cells cover pixel row y.
void label(std::string_view text, float x, int y, int colour) {
    set_color(colour);
    const int column = static_cast<int>(std::lround(x / 8)) + 1 - static_cast<int>(text.size()) / 2;
    locate(y / 14 + 1, std::max(1, column));
    print_text(text);
}

void dotted_line(float x1, float x2, float y, int colour) {
    for (float x = x1; x < x2; x += 4) draw_line(x, y, x + 1, y, colour);
}

void draw_panel(const std::vector<CellFigures>& cells, int hull, int left, int top) {
    const float right = static_cast<float>(left + panel_width);
    const float bottom = static_cast<float>(top + panel_height);
    label(measured_hulls[hull], static_cast<float>(left + panel_width / 2), top - 20, 15);
    draw_box(static_cast<float>(left), static_cast<float>(top), right, bottom, 8);
    draw_line(static_cast<float>(left), share_y(top, 0.5f), right, share_y(top, 0.5f), 8);
    dotted_line(static_cast<float>(left), right, share_y(top, chosen_share), 7);
    label("100", static_cast<float>(left - 20), top, 7);
    label("50", static_cast<float>(left - 16), top + panel_height / 2, 7);
    label("0", static_cast<float>(left - 12), top + panel_height, 7);
    for (const int pace : measured_paces) {
        const float x = pace_x(left, pace);
        draw_line(x, bottom, x, bottom + 3, 7);
        if (pace != 12 && pace != 18) label(std::to_string(pace), x, top + panel_height + 10, 7);
    }
    for (std::size_t mode = 0; mode < std::size(measured_modes); ++mode) {
        float last_x = 0, last_y = 0;
        bool first = true;
        for (const CellFigures& c : cells) {
            if (c.hull != hull || c.mode != static_cast<int>(mode) || c.missions == 0 ||
                c.fps < slowest || c.fps > fastest) {
                continue;
            }
            const float share = static_cast<float>(c.completed) / static_cast<float>(c.missions);
            // Lines that meet are set a pixel apart, so each mode's stays in sight.
            const float x = pace_x(left, c.fps);
            const float y = share_y(top, share) + static_cast<float>(mode) - 2.5f;
            const int colour = mode_colours[mode];
            fill_box(x - 1, y - 1, x + 1, y + 1, colour);
            if (!first) draw_line(last_x, last_y, x, y, colour);
            first = false;
            last_x = x;
            last_y = y;
        }
    }
}

}  // namespace

bool draw_pace_plot(const std::vector<CellFigures>& cells, const std::filesystem::path& png,
                    std::string& error) {
    set_screen(9);
    clear_screen();
    label("Missions completed (%) against the pace (frames a second)", 320, 7, 15);
    for (int hull = 0; hull < static_cast<int>(std::size(measured_hulls)); ++hull) {
        draw_panel(cells, hull, panel_left[hull % 2], panel_top[hull / 2]);
    }
    int column = 3;
    for (std::size_t mode = 0; mode < std::size(measured_modes); ++mode) {
        set_color(mode_colours[mode]);
        locate(25, column);
        print_text(measured_modes[mode]);
        column += static_cast<int>(measured_modes[mode].size()) + 2;
    }
    set_color(7);
    locate(25, column);
    print_text("...  4 in 5");
    return save_shot(png, error);
}

}  // namespace korvane

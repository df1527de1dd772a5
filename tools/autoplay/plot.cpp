// The pace plots, on a graphics page of the game's own display.
#include "tools/autoplay/plot.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <system_error>
#include <string_view>

#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/shots/shot.h"

namespace korvane {

namespace {

// Draws two line charts on the game's graphics page and saves what is shown as a picture. Each
// chart starts with begin_page, which sets the mode and wipes the page, so it must come before any
// other drawing; save_plot comes last because it captures the finished page. In between, a Panel
// turns paces and shares into pixels, draw_axes and draw_series draw through it, and a legend is
// printed in text rows. Text cells are 8 by 14 pixels and share the page with the lines, so panel
// positions and legend rows have to be chosen together.
constexpr int mode_colours[] = {9, 10, 11, 12, 13, 14};
constexpr int player_colours[] = {15, 10, 2, 11, 3, 13, 5, 14, 12, 9, 6};

// A panel of shares (0 to 1 upwards) against paces. Its corners sit on the middles of text rows,
// so the labels beside them line up.
struct Panel {
    // In pixels; a height divisible by 28 also puts the 50 % label on the middle of a text row.
    int left, top, width, height;
    // The paces at the left and right edges; they must differ, as x_of divides by their distance.
    int slowest, fastest;

    // With left 56, width 256 and paces 10 to 30, pace 15 lands at 56 + 5 * 256 / 20 = 120.
    float x_of(int fps) const {
        return static_cast<float>(left) +
               static_cast<float>((fps - slowest) * width) / static_cast<float>(fastest - slowest);
    }
    // Pixel rows grow downwards, so a share of 1 is the top edge and 0 the bottom: with top 49 and
    // height 112, 0.8 gives 49 + 0.2 * 112 = 71.4.
    float y_of(float share) const {
        return static_cast<float>(top) + (1 - share) * static_cast<float>(height);
    }
};

// A line of points (pace, share) in one colour; `lift` sets lines that meet a pixel or two
// apart, so that each stays in sight.
struct Series {
    int colour = 15;
    float lift = 0;
    std::vector<std::pair<int, float>> points;
};

// Text centred on a pixel column, in the text row whose cells cover pixel row y.
void label(std::string_view text, float x, int y, int colour) {
    set_color(colour);
    // Columns count from 1. "50" at x 40 gives 5 + 1 - 1 = 5, so it fills columns 5 and 6, pixels
    // 32 to 47. A text of odd length sits half a cell further right.
    const int column = static_cast<int>(std::lround(x / 8)) + 1 - static_cast<int>(text.size()) / 2;
    locate(y / 14 + 1, std::max(1, column));
    print_text(text);
}

void dotted_line(float x1, float x2, float y, int colour) {
    // Two pixels drawn, two left out.
    for (float x = x1; x < x2; x += 4) draw_line(x, y, x + 1, y, colour);
}

void draw_axes(const Panel& p, std::string_view title, const std::vector<int>& ticks) {
    const float left = static_cast<float>(p.left), right = static_cast<float>(p.left + p.width);
    const float bottom = static_cast<float>(p.top + p.height);
    label(title, static_cast<float>(p.left + p.width / 2), p.top - 20, 15);
    draw_box(left, static_cast<float>(p.top), right, bottom, 8);
    draw_line(left, p.y_of(0.5f), right, p.y_of(0.5f), 8);
    dotted_line(left, right, p.y_of(chosen_share), 7);
    label("100", left - 20, p.top, 7);
    label("50", left - 16, p.top + p.height / 2, 7);
    label("0", left - 12, p.top + p.height, 7);
    for (const int fps : ticks) {
        const float x = p.x_of(fps);
        draw_line(x, bottom, x, bottom + 3, 7);
        label(std::to_string(fps), x, p.top + p.height + 10, 7);
    }
}

// Joins the points in the order given, so they must come by rising pace for the line to run left
// to right.
void draw_series(const Panel& p, const Series& s) {
    bool first = true;
    float last_x = 0, last_y = 0;
    for (const auto& [fps, share] : s.points) {
        // A pace outside the panel is dropped, and the line joins its neighbours directly.
        if (fps < p.slowest || fps > p.fastest) continue;
        const float x = p.x_of(fps), y = p.y_of(share) + s.lift;
        fill_box(x - 1, y - 1, x + 1, y + 1, s.colour);
        if (!first) draw_line(last_x, last_y, x, y, s.colour);
        first = false;
        last_x = x;
        last_y = y;
    }
}

// A cell without missions counts as 0, which also makes it the worst of its pace in
// draw_player_plot.
float completed_share(const CellFigures& c) {
    return c.missions == 0 ? 0 : static_cast<float>(c.completed) / static_cast<float>(c.missions);
}

// The plots are this tool's own output, made anew at every run: the old picture goes first, as
// the shot would otherwise take the next free name beside it.
bool save_plot(const std::filesystem::path& png, std::string& error) {
    // A missing old picture is no error. If one cannot be removed, the shot lands under another
    // name and the comparison below reports it.
    std::error_code ignored;
    std::filesystem::remove(png, ignored);
    const std::optional<std::filesystem::path> saved = save_shot(png, error);
    if (saved && *saved != png) error = png.string() + ": taken while the plot was drawn";
    return saved && *saved == png;
}

void begin_page(std::string_view title) {
    set_screen(9);
    clear_screen();
    label(title, 320, 7, 15);
}

}  // namespace

bool draw_pace_plot(const std::vector<CellFigures>& cells, const std::filesystem::path& png,
                    std::string& error) {
    begin_page("Missions completed (%) against the pace (frames a second)");
    // Room for four hulls, two across and two down; 49 and 203 are the middles of text rows 4 and
    // 15.
    const int lefts[] = {56, 360}, tops[] = {49, 203};
    for (int hull = 0; hull < static_cast<int>(std::size(measured_hulls)); ++hull) {
        const Panel panel{lefts[hull % 2], tops[hull / 2], 256, 112, 10, 30};
        draw_axes(panel, measured_hulls[hull], {10, 15, 20, 24, 30});
        for (std::size_t mode = 0; mode < std::size(measured_modes); ++mode) {
            // Six modes are spread from 2.5 pixels above their true height to 2.5 below it. Each
            // measured mode needs its own entry in mode_colours.
            Series s{mode_colours[mode], static_cast<float>(mode) - 2.5f, {}};
            for (const CellFigures& c : cells) {
                // The points keep the order of the cells, so the cells of a mode must come by
                // rising pace.
                if (c.hull == hull && c.mode == static_cast<int>(mode)) {
                    s.points.emplace_back(c.fps, completed_share(c));
                }
            }
            draw_series(panel, s);
        }
    }
    int column = 3;
    for (std::size_t mode = 0; mode < std::size(measured_modes); ++mode) {
        set_color(mode_colours[mode]);
        locate(25, column);
        print_text(measured_modes[mode]);
        // Two blanks separate the names; the legend has to fit in one row.
        column += static_cast<int>(measured_modes[mode].size()) + 2;
    }
    set_color(7);
    locate(25, column);
    print_text("...  4 in 5");
    return save_plot(png, error);
}

// Takes the worst of all cells at a pace without looking at their hull, so the caller must pass
// cells of one hull only.
bool draw_player_plot(const std::vector<PlayerVariant>& variants, const std::filesystem::path& png,
                      std::string& error) {
    begin_page("Worst mode with Bronze: missions completed (%) against the pace");
    const Panel panel{48, 49, 328, 252, 10, 60};
    draw_axes(panel, "", {10, 20, 30, 40, 60});
    for (std::size_t i = 0; i < variants.size(); ++i) {
        // Colours repeat from the twelfth player on.
        const int colour = player_colours[i % std::size(player_colours)];
        Series s{colour, static_cast<float>(i) - 4, {}};
        std::vector<int> paces;
        for (const CellFigures& c : variants[i].cells) paces.push_back(c.fps);
        // Several modes share a pace, and unique drops only neighbouring duplicates, hence the
        // sort: 20, 10, 20 becomes 10, 20.
        std::sort(paces.begin(), paces.end());
        paces.erase(std::unique(paces.begin(), paces.end()), paces.end());
        for (const int fps : paces) {
            // The highest possible share; each pace came from these cells, so at least one cell is
            // compared with it.
            float worst = 1;
            for (const CellFigures& c : variants[i].cells) {
                if (c.fps == fps) worst = std::min(worst, completed_share(c));
            }
            s.points.emplace_back(fps, worst);
        }
        draw_series(panel, s);
        set_color(colour);
        // Column 51 starts at pixel 400, right of the panel's edge at 376. With a row left free
        // between entries, ten players and the last legend line reach row 25.
        locate(5 + 2 * static_cast<int>(i), 51);
        print_text(variants[i].what);
    }
    set_color(7);
    locate(5 + 2 * static_cast<int>(variants.size()), 51);
    print_text("...  4 in 5");
    return save_plot(png, error);
}

}  // namespace korvane

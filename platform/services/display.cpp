// The graphics display: modes and pages, clears, colours, lines, boxes, ellipses, arcs and fills.
//
// Every primitive starts with begin_primitive, which keeps the colour and pen rules in text mode
// and off the page too, then rounds its coordinates and draws through the raster module onto the
// active page.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/primitive.h"

namespace korvane {

namespace {

using raster::Coord;
using raster::full_turn;
using raster::Pixel;

// A start or end of exactly this (2 pi as a float) stays as it is, so 0 to 2 pi is a full circle.
constexpr float full_turn_float = static_cast<float>(full_turn);
constexpr float circle_aspect = 4.0f / 3.0f * 350.0f / 640.0f;

DisplayState& display() {
    return machine().display;
}

bool is_page_number(int page) {
    return page == 0 || page == 1;
}

void show_page(DisplayState& d, int page) {
    if (d.visual_page == page) return;
    d.visual_page = page;
    count_change(d, true);
}

void blank_text_cells(DisplayState& d) {
    const TextCell blank{' ', static_cast<std::uint8_t>(d.foreground & 15),
                         static_cast<std::uint8_t>(d.background & 15)};
    d.cells.fill(blank);
}

void home_cursor(DisplayState& d) {
    d.cursor_row = 1;
    d.cursor_column = 1;
}

void apply_screen(int mode, std::optional<int> active, std::optional<int> visual) {
    if (mode != 0 && mode != 9) return;
    DisplayState& d = display();
    if (mode != d.mode) {
        d.mode = mode;
        for (Page& page : d.pages) page.fill(0);
        blank_text_cells(d);
        home_cursor(d);
        d.last_x = page_width / 2;
        d.last_y = page_height / 2;
        if (!active) {
            d.active_page = 0;
            d.visual_page = 0;
        }
        count_change(d, true);
    }
    if (active && is_page_number(*active)) {
        d.active_page = *active;
        if (!visual) show_page(d, *active);
    }
    if (visual && is_page_number(*visual)) show_page(d, *visual);
    d.drawing_colour = d.foreground;
}

bool within_limit(float v) {
    return std::fabs(v) <= coordinate_limit;
}

// For the cut ends of far lines, already within the coordinate limit.
Coord nearest_pixel(double v) {
    return static_cast<Coord>(std::nearbyint(v));
}

// Brings ends beyond coordinate_limit back along the line into reach, false when the line cannot
// touch the page. The line is taken as a x + b y = c, whose coefficients come out of float ends
// correct to a rounding, so a cut end stays on the line to a tiny fraction of a pixel near the
// page however far away the given end was. Ends within the limit are kept exactly.
bool cut_to_limit(float x1, float y1, float x2, float y2, std::array<double, 4>& ends) {
    const double limit = coordinate_limit;
    const double a = static_cast<double>(y2) - y1, b = static_cast<double>(x1) - x2;
    const double c = std::fma(static_cast<double>(x1), y2, -(static_cast<double>(x2) * y1));
    if (a == 0 && b == 0) return false;  // one far point
    const bool x_major = std::fabs(b) >= std::fabs(a);
    const float major1 = x_major ? x1 : y1, major2 = x_major ? x2 : y2;
    const double minor_per_major = x_major ? -a / b : -b / a;
    const double minor_at_zero = x_major ? c / b : c / a;
    if (std::max(major1, major2) < -limit || std::min(major1, major2) > limit) return false;
    const auto cut_end = [&](float x, float y, double& out_x, double& out_y) {
        if (within_limit(x) && within_limit(y)) {
            out_x = x;
            out_y = y;
            return;
        }
        const double major = std::clamp(static_cast<double>(x_major ? x : y), -limit, limit);
        // A line at most 45 degrees off its major axis moves at most 2 limits across it on the way.
        const double minor =
            std::clamp(minor_at_zero + minor_per_major * major, -3 * limit, 3 * limit);
        out_x = x_major ? major : minor;
        out_y = x_major ? minor : major;
    };
    cut_end(x1, y1, ends[0], ends[1]);
    cut_end(x2, y2, ends[2], ends[3]);
    const double minor1 = x_major ? ends[1] : ends[0], minor2 = x_major ? ends[3] : ends[2];
    return !(minor1 > limit && minor2 > limit) && !(minor1 < -limit && minor2 < -limit);
}

// Below 2^22, adding and taking away 1.5 * 2^23 rounds a float to the nearest integer, halves to
// even, as round_int does, without its library call (the City frame 14.3 to 12.8 us, its
// skyline's strokes each rounding four coordinates); round_int, the plain form, takes the rest.
Coord pixel_of(float v) {
    constexpr float near_limit = 4194304.0f, rounder = 12582912.0f;  // 2^22, 1.5 * 2^23
    if (std::fabs(v) < near_limit) return static_cast<Coord>((v + rounder) - rounder);
    return round_int(v);
}

// The box with its corners rounded and put in order; far corners are clamped, which keeps the
// part on the page the same.
raster::Box ordered_box(float x1, float y1, float x2, float y2) {
    const auto clamp_round = [](float v) {
        return pixel_of(std::clamp(v, -coordinate_limit, coordinate_limit));
    };
    const Coord a = clamp_round(x1), b = clamp_round(y1), c = clamp_round(x2), d = clamp_round(y2);
    return {std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d)};
}

double normalised_arc_end(float angle) {
    if (angle >= 0 && angle <= full_turn_float) return angle;
    return raster::wrapped_angle(angle);
}

// Ellipses whose centre or radii lie beyond the coordinate limit are not drawn.
void draw_ellipse(const Primitive& p, float cx, float cy, float rx, float ry,
                  const std::optional<raster::Arc>& arc) {
    if (p.page == nullptr || rx < 0 || ry < 0) return;
    if (!within_limit(cx) || !within_limit(cy) || !within_limit(rx) || !within_limit(ry)) return;
    p.page->draw([&](raster::View view) {
        return raster::ellipse(view, pixel_of(cx), pixel_of(cy), pixel_of(rx), pixel_of(ry),
                               p.colour, arc, &display().outlines);
    });
}

}  // namespace

// The low four bits, which for negative numbers too is the colour that ((colour % 16) + 16) % 16
// names, integers being two's complement.
int wrap_colour(int colour) {
    return colour & 15;
}

int resolve_colour(int colour) {
    return colour == -1 ? display().foreground & 15 : wrap_colour(colour);
}

Primitive begin_primitive(int colour, float pen_x, float pen_y,
                          std::initializer_list<float> coordinates) {
    DisplayState& d = display();
    const int resolved = resolve_colour(colour);
    d.drawing_colour = resolved;
    d.last_x = pen_x;
    d.last_y = pen_y;
    Primitive p{nullptr, static_cast<Pixel>(resolved)};
    if (d.mode != 9) return p;
    count_change(d, d.active_page == d.visual_page);
    if (std::all_of(coordinates.begin(), coordinates.end(),
                    [](float v) { return std::isfinite(v); })) {
        p.page = &d.pages[d.active_page];
    }
    return p;
}

void set_screen(int mode) {
    apply_screen(mode, std::nullopt, std::nullopt);
}
void set_screen(int mode, int active_page) {
    apply_screen(mode, active_page, std::nullopt);
}
void set_screen(int mode, int active_page, int visual_page) {
    apply_screen(mode, active_page, visual_page);
}

void clear_screen() {
    DisplayState& d = display();
    if (d.mode == 9) {
        d.pages[d.active_page].fill(0);
    } else {
        blank_text_cells(d);
    }
    home_cursor(d);
    count_change(d, draws_on_shown(d));
}

void set_color(int foreground) {
    display().foreground = wrap_colour(foreground);
}

void set_color(int foreground, int background) {
    set_color(foreground);
    display().background = wrap_colour(background);
}

void draw_stroke(Page& page, Pixel colour, float x1, float y1, float x2, float y2) {
    std::array<Coord, 4> ends{};
    if (within_limit(x1) && within_limit(y1) && within_limit(x2) && within_limit(y2)) {
        // Within the limit is finite too.
        ends = {pixel_of(x1), pixel_of(y1), pixel_of(x2), pixel_of(y2)};
    } else {
        std::array<double, 4> cut{};
        if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) ||
            !cut_to_limit(x1, y1, x2, y2, cut)) {
            return;
        }
        ends = {nearest_pixel(cut[0]), nearest_pixel(cut[1]), nearest_pixel(cut[2]),
                nearest_pixel(cut[3])};
    }
    page.draw([&](const raster::View& view) {
        return raster::line(view, ends[0], ends[1], ends[2], ends[3], colour);
    });
}

void draw_line(float x1, float y1, float x2, float y2, int colour) {
    const Primitive p = begin_primitive(colour, x2, y2, {});
    if (p.page != nullptr) draw_stroke(*p.page, p.colour, x1, y1, x2, y2);
}

void draw_box(float x1, float y1, float x2, float y2, int colour) {
    const Primitive p = begin_primitive(colour, x2, y2, {x1, y1, x2, y2});
    if (p.page == nullptr) return;
    p.page->draw([&](raster::View view) {
        return raster::outline_rect(view, ordered_box(x1, y1, x2, y2), p.colour);
    });
}

void fill_box(float x1, float y1, float x2, float y2, int colour) {
    const Primitive p = begin_primitive(colour, x2, y2, {x1, y1, x2, y2});
    if (p.page == nullptr) return;
    const raster::Box box = ordered_box(x1, y1, x2, y2);
    // Boxes across the whole page, as the sky and sea clears are, go by the rows.
    if (box.left <= 0 && box.right >= page_width - 1) {
        const auto top = static_cast<int>(std::max(box.top, Coord{0}));
        const auto bottom = static_cast<int>(std::min(box.bottom, Coord{page_height - 1}));
        if (top <= bottom) p.page->fill_rows(top, bottom, p.colour);
        return;
    }
    p.page->draw([&](raster::View view) { return raster::fill_rect(view, box, p.colour); });
}

void draw_circle(float cx, float cy, float r, int colour) {
    const Primitive p = begin_primitive(colour, cx, cy, {cx, cy, r});
    draw_ellipse(p, cx, cy, r, r * circle_aspect, std::nullopt);
}

void draw_arc(float cx, float cy, float r, int colour, float start, float end, float aspect) {
    const Primitive p = begin_primitive(colour, cx, cy, {cx, cy, r, start, end, aspect});
    const float rx = aspect <= 1 ? r : r / aspect;
    const float ry = aspect <= 1 ? r * aspect : r;
    draw_ellipse(p, cx, cy, rx, ry,
                 raster::Arc{normalised_arc_end(start), normalised_arc_end(end)});
}

void flood_fill(float x, float y, int paint, int border) {
    const Primitive p = begin_primitive(paint, x, y, {x, y});
    if (p.page == nullptr || !within_limit(x) || !within_limit(y)) return;
    const Pixel border_colour =
        border == -1 ? p.colour : static_cast<Pixel>(resolve_colour(border));
    const Coord px = pixel_of(x), py = pixel_of(y);
    if (px < 0 || px >= page_width || py < 0 || py >= page_height) return;
    if ((*p.page)[static_cast<std::size_t>(py * page_width + px)] == border_colour) return;
    p.page->draw([&](raster::View view) {
        return raster::flood_fill(view, px, py, p.colour, border_colour, display().fill_scratch);
    });
}

void copy_page(int source, int destination) {
    DisplayState& d = display();
    if (!is_page_number(source) || !is_page_number(destination)) return;
    d.pages[destination].copy_from(d.pages[source]);
    count_change(d, d.mode == 9 && destination == d.visual_page);
    Machine& m = machine();
    if (d.mode == 9 && destination == d.visual_page && m.backend) m.backend->frame_shown();
}

}  // namespace korvane

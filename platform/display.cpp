// The graphics display: modes and pages, clears, colours, lines, boxes, ellipses, arcs and fills.
//
// Every primitive resolves its colour, records it as the drawing colour and moves the pen before
// it looks at the page, so the colour and pen rules hold in text mode and off the page too.
// Shapes are clipped once, on entry, and then drawn by loops that need no per-pixel tests.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/raster.h"

namespace korvane {

namespace {

using Pixel = std::uint8_t;

constexpr double full_turn = 2 * std::numbers::pi;
// A start or end of exactly this (2 pi as a float) stays as it is, so 0 to 2 pi is a full circle.
constexpr float full_turn_float = static_cast<float>(full_turn);
constexpr float circle_aspect = 4.0f / 3.0f * 350.0f / 640.0f;

DisplayState& display() {
    return machine().display;
}

bool is_page_number(int page) {
    return page == 0 || page == 1;
}

// Text mode has no pixel page: the primitives then only keep their colour and pen rules.
Page* drawing_page() {
    DisplayState& d = display();
    if (d.mode != 9) return nullptr;
    ++d.changes;
    return &d.pages[d.active_page];
}

// For the cut ends of far lines, already within the coordinate limit.
std::int64_t nearest_pixel(double v) {
    return static_cast<std::int64_t>(std::nearbyint(v));
}

bool within_limit(float v) {
    return std::fabs(v) <= coordinate_limit;
}

void show_page(DisplayState& d, int page) {
    if (d.visual_page == page) return;
    d.visual_page = page;
    ++d.changes;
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
        ++d.changes;
    }
    if (active && is_page_number(*active)) {
        d.active_page = *active;
        if (!visual) show_page(d, *active);
    }
    if (visual && is_page_number(*visual)) show_page(d, *visual);
    d.drawing_colour = d.foreground;
}

// Kept out of line: inlined, the compiler knows a span is short and fills it with a string
// instruction that starts far slower than the library's memset.
[[gnu::noinline]] void fill_bytes(Pixel* first, std::size_t count, Pixel colour) {
    std::memset(first, colour, count);
}

void fill_span(Page& page, std::int64_t y, std::int64_t x1, std::int64_t x2, Pixel colour) {
    page.note_drawn(y, y, x1, x2);
    fill_bytes(&page[y * page_width + x1], static_cast<std::size_t>(x2 - x1 + 1), colour);
}

// round_int for a coordinate: below 2^22 adding and taking away 1.5 * 2^23 rounds a float to the
// nearest integer, halves to even, as round_int does, without its library calls.
std::int64_t pixel_of(float v) {
    constexpr float rounder = 12582912.0f;
    if (std::fabs(v) < 4194304.0f) return static_cast<std::int64_t>((v + rounder) - rounder);
    return round_int(v);
}

// ---- Lines -------------------------------------------------------------------------------------
// A line walks its major axis from the end with the smaller major coordinate; at step k the minor
// coordinate is the start's plus k * d_minor / d_major rounded, halves away from the start. The
// walk does not depend on which end was given first, so a line and its reverse are the same.

struct LineWalk {
    std::int64_t u0, v0;          // start, in major/minor coordinates
    std::int64_t du, dv;          // du >= dv >= 0
    std::int64_t v_step;          // +1 or -1: the minor direction
    std::int64_t u_size, v_size;  // the page along the major and minor axes
};

// The first step whose minor offset is at least m (m >= 1).
std::int64_t first_step_reaching(std::int64_t m, const LineWalk& w) {
    const std::int64_t numerator = (2 * m - 1) * w.du;
    return (numerator + 2 * w.dv - 1) / (2 * w.dv);
}

// The steps [first, last] of the walk that land inside the page; first > last when none do.
std::pair<std::int64_t, std::int64_t> visible_steps(const LineWalk& w) {
    std::int64_t first = std::max(std::int64_t{0}, -w.u0);
    std::int64_t last = std::min(w.du, w.u_size - 1 - w.u0);
    // Minor offsets q (v = v0 + v_step * q) that keep v on the page.
    const std::int64_t q_low = w.v_step > 0 ? -w.v0 : w.v0 - (w.v_size - 1);
    const std::int64_t q_high = w.v_step > 0 ? w.v_size - 1 - w.v0 : w.v0;
    if (q_high < 0) return {1, 0};
    if (w.dv == 0)
        return q_low <= 0 ? std::pair{first, last} : std::pair{std::int64_t{1}, std::int64_t{0}};
    if (q_low > 0) first = std::max(first, first_step_reaching(q_low, w));
    last = std::min(last, first_step_reaching(q_high + 1, w) - 1);
    return {first, last};
}

bool on_page(std::int64_t u, std::int64_t v, const LineWalk& w) {
    return u >= 0 && u < w.u_size && v >= 0 && v < w.v_size;
}

constexpr std::int64_t short_walk = 64;

// The walk's minor coordinate only ever moves one way, so its pixels from (u, v) to the last
// visible step lie between v and the end's minor coordinate, held to the page.
void note_walk_drawn(Page& page, const LineWalk& w, bool x_major, std::int64_t u, std::int64_t v,
                     std::int64_t last) {
    const std::int64_t v_end = std::clamp(w.v0 + w.v_step * w.dv, std::int64_t{0}, w.v_size - 1);
    const std::int64_t v_low = std::min(v, v_end), v_high = std::max(v, v_end);
    const std::int64_t u_last = w.u0 + last;
    if (x_major) {
        page.note_drawn(v_low, v_high, u, u_last);
    } else {
        page.note_drawn(u, u_last, v_low, v_high);
    }
}

void walk_line(Page& page, const LineWalk& w, bool x_major, Pixel colour) {
    // Most lines lie wholly on the page: they walk from their first step without any division.
    const std::int64_t v_end = w.v0 + w.v_step * w.dv;
    const bool whole = on_page(w.u0, w.v0, w) && on_page(w.u0 + w.du, v_end, w);
    const auto [first, last] = whole ? std::pair{std::int64_t{0}, w.du} : visible_steps(w);
    if (first > last) return;
    const std::int64_t two_du = 2 * w.du;
    const std::int64_t numerator = 2 * first * w.dv + w.du;
    std::int64_t q = whole ? 0 : numerator / two_du;
    std::int64_t remainder = whole ? w.du : numerator % two_du;
    const std::int64_t u = w.u0 + first;
    const std::int64_t v = w.v0 + w.v_step * q;
    const std::int64_t x = x_major ? u : v;
    const std::int64_t y = x_major ? v : u;
    note_walk_drawn(page, w, x_major, u, v, last);
    const std::int64_t major_stride = x_major ? 1 : page_width;
    const std::int64_t minor_stride = (x_major ? page_width : 1) * w.v_step;
    Pixel* pixel = &page[y * page_width + x];
    *pixel = colour;
    // A short stroke's minor steps come too few for the branch predictor to learn their pattern,
    // so there the step is a select; a long line's pattern repeats, and a branch is quicker.
    if (last - first <= short_walk) {
        const std::int64_t diagonal_stride = major_stride + minor_stride;
        for (std::int64_t k = first + 1; k <= last; ++k) {
            const std::int64_t stepped = remainder + 2 * w.dv - two_du;
            const bool step = stepped >= 0;
            remainder = step ? stepped : stepped + two_du;
            pixel += step ? diagonal_stride : major_stride;
            *pixel = colour;
        }
        return;
    }
    for (std::int64_t k = first + 1; k <= last; ++k) {
        pixel += major_stride;
        remainder += 2 * w.dv;
        if (remainder >= two_du) {
            remainder -= two_du;
            pixel += minor_stride;
        }
        *pixel = colour;
    }
}

// A level line is a stretch of one row, clipped to the page; most of the game's pictures are
// made of short ones. A stretch that short is stored pixel by pixel, quicker than a call.
void level_line(Page& page, std::int64_t y, std::int64_t x1, std::int64_t x2, Pixel colour) {
    if (y < 0 || y >= page_height) return;
    const std::int64_t left = std::max(std::min(x1, x2), std::int64_t{0});
    const std::int64_t right = std::min(std::max(x1, x2), page_width - std::int64_t{1});
    if (left > right) return;
    if (right - left >= 16) {
        fill_span(page, y, left, right, colour);
        return;
    }
    page.note_drawn(y, y, left, right);
    for (Pixel* pixel = &page[y * page_width + left]; pixel <= &page[y * page_width + right];
         ++pixel) {
        *pixel = colour;
    }
}

void upright_line(Page& page, std::int64_t x, std::int64_t y1, std::int64_t y2, Pixel colour) {
    if (x < 0 || x >= page_width) return;
    const std::int64_t top = std::max(std::min(y1, y2), std::int64_t{0});
    const std::int64_t bottom = std::min(std::max(y1, y2), page_height - std::int64_t{1});
    if (top > bottom) return;
    page.note_drawn(top, bottom, x, x);
    for (std::int64_t y = top; y <= bottom; ++y) page[y * page_width + x] = colour;
}

void raster_line(Page& page, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                 Pixel colour) {
    if (y1 == y2) {
        level_line(page, y1, x1, x2, colour);
        return;
    }
    if (x1 == x2) {
        upright_line(page, x1, y1, y2, colour);
        return;
    }
    const bool x_major = std::abs(x2 - x1) >= std::abs(y2 - y1);
    std::int64_t u1 = x_major ? x1 : y1, v1 = x_major ? y1 : x1;
    std::int64_t u2 = x_major ? x2 : y2, v2 = x_major ? y2 : x2;
    if (u1 > u2) {
        std::swap(u1, u2);
        std::swap(v1, v2);
    }
    const LineWalk walk{u1,
                        v1,
                        u2 - u1,
                        std::abs(v2 - v1),
                        v2 >= v1 ? std::int64_t{1} : -std::int64_t{1},
                        x_major ? page_width : page_height,
                        x_major ? page_height : page_width};
    walk_line(page, walk, x_major, colour);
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

// ---- Boxes -------------------------------------------------------------------------------------

struct PixelBox {
    std::int64_t left, top, right, bottom;
};

// The box with its corners rounded and put in order; far corners are clamped, which keeps the
// part on the page the same.
PixelBox ordered_box(float x1, float y1, float x2, float y2) {
    const auto clamp_round = [](float v) {
        return pixel_of(std::clamp(v, -coordinate_limit, coordinate_limit));
    };
    const std::int64_t a = clamp_round(x1), b = clamp_round(y1), c = clamp_round(x2),
                       d = clamp_round(y2);
    return {std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d)};
}

// Whole rows in one colour, as the sky and sea clears are: a row already of that colour needs only
// what was drawn on it since; rows that need all their pixels lie end to end, one stretch each.
void fill_rows(Page& page, std::int64_t top, std::int64_t bottom, Pixel colour) {
    std::int64_t run_start = -1;
    const auto fill_run = [&](std::int64_t end) {
        if (run_start < 0) return;
        std::memset(&page[run_start * page_width], colour,
                    static_cast<std::size_t>((end - run_start) * page_width));
        run_start = -1;
    };
    for (std::int64_t y = top; y <= bottom; ++y) {
        if (page.row_rest[y] != colour) {
            if (run_start < 0) run_start = y;
            continue;
        }
        fill_run(y);
        const std::int64_t first = page.row_first[y], last = page.row_last[y];
        if (first <= last) {
            fill_bytes(&page[y * page_width + first], static_cast<std::size_t>(last - first + 1),
                       colour);
        }
    }
    fill_run(bottom + 1);
    page.forget_rows(top, bottom + 1, colour);
}

void fill_pixel_box(Page& page, const PixelBox& box, Pixel colour) {
    const std::int64_t left = std::max(box.left, std::int64_t{0}),
                       right = std::min(box.right, page_width - std::int64_t{1});
    const std::int64_t top = std::max(box.top, std::int64_t{0}),
                       bottom = std::min(box.bottom, page_height - std::int64_t{1});
    if (left > right || top > bottom) return;
    if (left == 0 && right == page_width - 1) {
        fill_rows(page, top, bottom, colour);
        return;
    }
    if (left == right) {  // a box's upright edge: one pixel a row
        page.note_drawn(top, bottom, left, left);
        for (std::int64_t y = top; y <= bottom; ++y) page[y * page_width + left] = colour;
        return;
    }
    for (std::int64_t y = top; y <= bottom; ++y) fill_span(page, y, left, right, colour);
}

template <typename... Floats>
bool all_finite(Floats... values) {
    return (std::isfinite(values) && ...);
}

// ---- Ellipses ----------------------------------------------------------------------------------
// An outline on the rounded centre with whole-pixel semi-axes a (across) and b (down), so its four
// extreme pixels are exact. Where the outline is flatter than 45 degrees (columns x up to
// a^2 / sqrt(a^2 + b^2) from the centre) each column takes the row nearest b * sqrt(1 - (x/a)^2),
// a half rounding outwards; where it is steeper (rows y up to b^2 / sqrt(a^2 + b^2)) each row
// takes the column nearest a * sqrt(1 - (y/b)^2). Neighbours within a part then touch, and the
// last pixels of the two parts, at most two apart, are joined by a step or two, so the outline is
// 8-connected. Only columns and rows that can reach the page are visited, so a huge ellipse costs
// no more than the page.

struct AngleRange {
    double start, end;  // radians in [0, 2 pi], counter-clockwise on the screen from +x

    bool contains(double t) const {
        return start <= end ? (t >= start && t <= end) : (t >= start || t <= end);
    }
};

double wrapped_angle(double t) {
    t = std::fmod(t, full_turn);
    return t < 0 ? t + full_turn : t;
}

double normalised_arc_end(float angle) {
    if (angle >= 0 && angle <= full_turn_float) return angle;
    return wrapped_angle(angle);
}

// Where a direction (x, y), not both zero, lies along the turn from +x counter-clockwise: the
// number of its quarter plus a fraction that grows with the angle, in [0, 4). It grows at least
// half and at most as fast as the angle itself, so a gap between two positions is a gap of at
// least as many radians between their angles.
double turn_position(double x, double y) {
    if (y >= 0 && x > 0) return y / (x + y);
    if (x <= 0 && y > 0) return 1 + -x / (y - x);
    if (y <= 0 && x < 0) return 2 + -y / (-x - y);
    return 3 + x / (x - y);
}

// The turn position of an arc end in [0, 2 pi]; one just past a whole turn lies beyond 4.
double end_position(double t) {
    const double p = turn_position(std::cos(t), std::sin(t));
    return t > std::numbers::pi && p < 1 ? p + 4 : p;
}

// Positions closer than this may not order their angles as the library's atan2 does; far more
// than the rounding of either, and far less than the angle between two pixels of an outline.
constexpr double position_hair = 1e-9;

class EllipseRaster {
  public:
    EllipseRaster(Page& page, std::int64_t cx, std::int64_t cy, std::int64_t a, std::int64_t b,
                  Pixel colour, std::optional<AngleRange> range)
        : page_(page), cx_(cx), cy_(cy), a_(a), b_(b), colour_(colour), range_(range) {
        if (range_) {
            start_position_ = end_position(range_->start);
            end_position_ = end_position(range_->end);
        }
    }

    void draw() {
        if (a_ == 0 && b_ == 0) {  // one pixel, whatever the arc's angles
            plot_checked(cx_, cy_, true);
            return;
        }
        if (whole_on_page()) {
            Pixel* centre = &page_[cy_ * page_width + cx_];
            for (const auto& [x, y] : outline().offsets) plot_quarters(centre, x, y);
            return;
        }
        const auto [last_flat_column, last_steep_row] = last_of_parts();
        draw_flat_part(last_flat_column);
        draw_steep_part(last_steep_row);
        const std::int64_t join_x = last_flat_column, join_y = row_for_column(last_flat_column);
        const std::int64_t join_to_x = column_for_row(last_steep_row), join_to_y = last_steep_row;
        join_parts(join_x, join_y, join_to_x, join_to_y, [&](std::int64_t x, std::int64_t y) {
            for (const std::int64_t sx : {std::int64_t{1}, -std::int64_t{1}}) {
                for (const std::int64_t sy : {std::int64_t{1}, -std::int64_t{1}})
                    plot_checked(cx_ + sx * x, cy_ - sy * y, sx * x, sy * y);
            }
        });
    }

  private:
    // The offsets of the outline's quarter in the order they are plotted, worked out once for
    // each pair of semi-axes while it is in use.
    const Outline& outline() {
        Outlines& outlines = machine().display.outlines;
        ++outlines.clock;
        Outline* oldest = &outlines.kept[0];
        for (Outline& kept : outlines.kept) {
            if (kept.a == a_ && kept.b == b_) {
                kept.last_use = outlines.clock;
                return kept;
            }
            if (kept.last_use < oldest->last_use) oldest = &kept;
        }
        Outline& fresh = *oldest;
        fresh.a = a_;
        fresh.b = b_;
        fresh.last_use = outlines.clock;
        fresh.offsets.clear();
        const auto [last_flat_column, last_steep_row] = last_of_parts();
        const auto add = [&](std::int64_t x, std::int64_t y) {
            fresh.offsets.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
        };
        for (std::int64_t x = 0; x <= last_flat_column; ++x) add(x, row_for_column(x));
        for (std::int64_t y = 0; y <= last_steep_row; ++y) add(column_for_row(y), y);
        join_parts(last_flat_column, row_for_column(last_flat_column),
                   column_for_row(last_steep_row), last_steep_row, add);
        return fresh;
    }

    // The last column of the flat part and the last row of the steep part.
    std::pair<std::int64_t, std::int64_t> last_of_parts() const {
        const double a = static_cast<double>(a_), b = static_cast<double>(b_);
        const double diagonal = std::sqrt(a * a + b * b);
        // Never negative, so truncation is the floor.
        return {static_cast<std::int64_t>(a * a / diagonal),
                static_cast<std::int64_t>(b * b / diagonal)};
    }

    std::int64_t row_for_column(std::int64_t x) const {
        if (a_ == 0) return b_;
        const double t = static_cast<double>(x) / a_;
        return nearest_whole(b_ * std::sqrt(std::max(0.0, 1 - t * t)));
    }

    std::int64_t column_for_row(std::int64_t y) const {
        if (b_ == 0) return a_;
        const double t = static_cast<double>(y) / b_;
        return nearest_whole(a_ * std::sqrt(std::max(0.0, 1 - t * t)));
    }

    // A half rounds outwards. The value is never negative, so truncation is the floor, without a
    // library call per column.
    static std::int64_t nearest_whole(double v) { return static_cast<std::int64_t>(v + 0.5); }

    bool whole_on_page() const {
        return cx_ - a_ >= 0 && cx_ + a_ < page_width && cy_ - b_ >= 0 && cy_ + b_ < page_height;
    }

    // Steps from the flat part's last pixel to the steep part's, each step one offset for all
    // four quarters.
    template <typename Plot>
    static void join_parts(std::int64_t x, std::int64_t y, std::int64_t to_x, std::int64_t to_y,
                           Plot plot) {
        while (x != to_x || y != to_y) {
            x += x < to_x ? 1 : (x > to_x ? -1 : 0);
            y += y < to_y ? 1 : (y > to_y ? -1 : 0);
            plot(x, y);
        }
    }

    // The outline wholly on the page: one offset serves the four quarters without page tests.
    void plot_quarters(Pixel* centre, std::int64_t x, std::int64_t y) const {
        const std::int64_t up = -y * page_width, down = y * page_width;
        if (!range_) {
            centre[up + x] = colour_;
            centre[up - x] = colour_;
            centre[down + x] = colour_;
            centre[down - x] = colour_;
            return;
        }
        if (in_range(x, y)) centre[up + x] = colour_;
        if (in_range(-x, y)) centre[up - x] = colour_;
        if (in_range(x, -y)) centre[down + x] = colour_;
        if (in_range(-x, -y)) centre[down - x] = colour_;
    }

    void draw_flat_part(std::int64_t last_x) {
        // Right half: columns cx + x; left half: columns cx - x.
        for (std::int64_t x = std::max(std::int64_t{0}, -cx_);
             x <= std::min(last_x, page_width - 1 - cx_); ++x) {
            plot_pair_in_column(cx_ + x, x, row_for_column(x));
        }
        for (std::int64_t x = std::max(std::int64_t{0}, cx_ - (page_width - 1));
             x <= std::min(last_x, cx_); ++x) {
            plot_pair_in_column(cx_ - x, -x, row_for_column(x));
        }
    }

    void draw_steep_part(std::int64_t last_y) {
        // Upper half: rows cy - y; lower half: rows cy + y.
        for (std::int64_t y = std::max(std::int64_t{0}, cy_ - (page_height - 1));
             y <= std::min(last_y, cy_); ++y) {
            plot_pair_in_row(cy_ - y, y, column_for_row(y));
        }
        for (std::int64_t y = std::max(std::int64_t{0}, -cy_);
             y <= std::min(last_y, page_height - 1 - cy_); ++y) {
            plot_pair_in_row(cy_ + y, -y, column_for_row(y));
        }
    }

    // px, py: the pixel's offset from the centre, py counted upwards.
    void plot_pair_in_column(std::int64_t column, std::int64_t px, std::int64_t y) {
        plot_checked(column, cy_ - y, px, y);
        plot_checked(column, cy_ + y, px, -y);
    }

    void plot_pair_in_row(std::int64_t row, std::int64_t py, std::int64_t x) {
        plot_checked(cx_ + x, row, x, py);
        plot_checked(cx_ - x, row, -x, py);
    }

    void plot_checked(std::int64_t x, std::int64_t y, std::int64_t px, std::int64_t py) {
        if (x < 0 || x >= page_width || y < 0 || y >= page_height || !in_range(px, py)) return;
        page_[y * page_width + x] = colour_;
    }

    void plot_checked(std::int64_t x, std::int64_t y, bool wanted) {
        if (!wanted || x < 0 || x >= page_width || y < 0 || y >= page_height) return;
        page_[y * page_width + x] = colour_;
    }

    // The outline's parametric angle t at this pixel: (a cos t, b sin t) with y upwards. Its turn
    // position orders it against the arc's ends without an atan2, except within a hair of an end.
    bool in_range(std::int64_t px, std::int64_t py) const {
        if (!range_) return true;
        if (a_ > 0 && b_ > 0 && (px != 0 || py != 0)) {
            const double p = turn_position(static_cast<double>(px) * static_cast<double>(b_),
                                           static_cast<double>(py) * static_cast<double>(a_));
            const double past_start = p - start_position_, before_end = end_position_ - p;
            if (std::fabs(past_start) > position_hair && std::fabs(before_end) > position_hair) {
                return range_->start <= range_->end ? (past_start > 0 && before_end > 0)
                                                    : (past_start > 0 || before_end > 0);
            }
        }
        return in_range_by_angle(px, py);
    }

    // A flat or upright ellipse is traced twice by t, so its pixels have two angles and either may
    // count.
    bool in_range_by_angle(std::int64_t px, std::int64_t py) const {
        if (a_ > 0 && b_ > 0) {
            return range_->contains(wrapped_angle(
                std::atan2(static_cast<double>(py) / b_, static_cast<double>(px) / a_)));
        }
        if (b_ == 0) {
            const double t = std::acos(std::clamp(static_cast<double>(px) / a_, -1.0, 1.0));
            return range_->contains(t) || range_->contains(full_turn - t);
        }
        const double t = std::asin(std::clamp(static_cast<double>(py) / b_, -1.0, 1.0));
        return range_->contains(wrapped_angle(t)) ||
               range_->contains(wrapped_angle(std::numbers::pi - t));
    }

    Page& page_;
    std::int64_t cx_, cy_, a_, b_;
    Pixel colour_;
    std::optional<AngleRange> range_;
    double start_position_ = 0, end_position_ = 0;
};

// Ellipses whose centre or radii lie beyond the coordinate limit are not drawn.
void draw_ellipse(float cx, float cy, float rx, float ry, Pixel colour,
                  std::optional<AngleRange> range) {
    Page* page = drawing_page();
    if (page == nullptr || !all_finite(cx, cy, rx, ry)) return;
    if (rx < 0 || ry < 0) return;
    if (!within_limit(cx) || !within_limit(cy) || !within_limit(rx) || !within_limit(ry)) return;
    const std::int64_t x = pixel_of(cx), y = pixel_of(cy), a = pixel_of(rx), b = pixel_of(ry);
    const std::int64_t top = std::max(y - b, std::int64_t{0}),
                       bottom = std::min(y + b, page_height - std::int64_t{1});
    const std::int64_t left = std::max(x - a, std::int64_t{0}),
                       right = std::min(x + a, page_width - std::int64_t{1});
    if (top > bottom || left > right) return;  // wholly off the page
    page->note_drawn(top, bottom, left, right);
    EllipseRaster(*page, x, y, a, b, colour, range).draw();
}

// ---- Flood fill --------------------------------------------------------------------------------
// Spans of one row are filled whole; each filled span seeds the runs of fillable pixels touching
// it in the rows above and below. A visited map lets the fill cross pixels that already have the
// paint colour without coming back to them.

// The first byte of a word that is not zero, in memory order.
std::int64_t first_nonzero_byte(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) return std::countr_zero(word) / 8;
    return std::countl_zero(word) / 8;
}

// The first pixel of the row from x up to `limit` that is not `colour`, limit + 1 when there is
// none. Border rows under and over a filled span are passed eight pixels at a time.
std::int64_t first_unlike(const Pixel* row, std::int64_t x, std::int64_t limit, Pixel colour) {
    constexpr std::uint64_t every_byte = 0x0101010101010101;
    const std::uint64_t colour_bytes = every_byte * colour;
    for (; x + 8 <= limit + 1; x += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, row + x, sizeof eight);
        const std::uint64_t differing = eight ^ colour_bytes;
        if (differing != 0) return x + first_nonzero_byte(differing);
    }
    for (; x <= limit; ++x) {
        if (row[x] != colour) return x;
    }
    return limit + 1;
}

// The last pixel up to `limit` of the run of pixels other than `colour` that starts at x. Most
// runs of the scenery are short, so the first words are searched here, where a call to memchr
// would cost more than the search; the rest is left to memchr.
std::int64_t last_unlike(const Pixel* row, std::int64_t x, std::int64_t limit, Pixel colour) {
    std::int64_t from = x + 1;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t every_byte = 0x0101010101010101, high_bits = every_byte << 7;
        const std::uint64_t colour_bytes = every_byte * colour;
        for (int word = 0; word < 2 && from + 8 <= limit + 1; ++word, from += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, row + from, sizeof eight);
            const std::uint64_t same = eight ^ colour_bytes;  // a zero byte where it is `colour`
            // The lowest flag is exact; a borrow can only raise false ones above it.
            const std::uint64_t zero_bytes = (same - every_byte) & ~same & high_bits;
            if (zero_bytes != 0) return from + first_nonzero_byte(zero_bytes) - 1;
        }
    }
    if (from > limit) return limit;
    const void* found = std::memchr(row + from, colour, static_cast<std::size_t>(limit - from + 1));
    if (found == nullptr) return limit;
    return (static_cast<const Pixel*>(found) - row) - 1;
}

class SpanFill {
  public:
    SpanFill(Page& page, Pixel paint, Pixel border, FillScratch& scratch)
        : page_(page),
          paint_(paint),
          border_(border),
          visited_(scratch.visited),
          row_stamp_(scratch.row_stamp),
          seeds_(scratch.seeds) {
        if (visited_.size() < page_height * row_words) visited_.resize(page_height * row_words);
        // A fresh stamp makes every row's marks stale at once; when the count wraps, the old
        // stamps are cleared so none can pass for the new one.
        if (++scratch.stamp == 0) {
            row_stamp_.fill(0);
            scratch.stamp = 1;
        }
        stamp_ = scratch.stamp;
        seeds_.clear();
    }

    void fill_from(std::int64_t x, std::int64_t y) {
        seeds_.push_back(Seed{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
        while (!seeds_.empty()) {
            const Seed seed = seeds_.back();
            seeds_.pop_back();
            if (visited(seed.x, seed.y)) continue;
            fill_span_around(seed.x, seed.y);
        }
    }

  private:
    using Seed = FillScratch::Seed;

    static std::int64_t index(std::int64_t x, std::int64_t y) { return y * page_width + x; }
    bool fillable(std::int64_t x, std::int64_t y) const { return page_[index(x, y)] != border_; }
    bool row_ready(std::int64_t y) const { return row_stamp_[y] == stamp_; }
    // Rows start on a word, so a pixel's mark is found from its column and row alone; both are
    // on the page, and unsigned they divide by shifts.
    std::uint64_t& mark_word(std::int64_t x, std::int64_t y) {
        return visited_[static_cast<std::size_t>(y) * row_words + static_cast<std::size_t>(x) / 64];
    }
    std::uint64_t mark_word(std::int64_t x, std::int64_t y) const {
        return visited_[static_cast<std::size_t>(y) * row_words + static_cast<std::size_t>(x) / 64];
    }
    static unsigned mark_bit(std::int64_t x) { return static_cast<unsigned>(x) % 64; }
    bool visited(std::int64_t x, std::int64_t y) const {
        return row_ready(y) && ((mark_word(x, y) >> mark_bit(x)) & 1);
    }

    // One bit a pixel, rows cleared when the fill first reaches them: most fills cover a small
    // part of the page, and clearing all of its marks first would cost more than the fill.
    void ready_row(std::int64_t y) {
        if (row_ready(y)) return;
        std::fill_n(&visited_[y * row_words], row_words, std::uint64_t{0});
        row_stamp_[y] = stamp_;
    }

    // The pixels left to right of row y.
    void mark_visited(std::int64_t left, std::int64_t right, std::int64_t y) {
        ready_row(y);
        for (std::int64_t x = left; x <= right;) {
            const std::int64_t bit = mark_bit(x);
            const std::int64_t count = std::min(64 - bit, right - x + 1);
            const std::uint64_t run =
                count == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << count) - 1);
            mark_word(x, y) |= run << bit;
            x += count;
        }
    }

    std::int64_t first_fillable(std::int64_t x, std::int64_t limit, std::int64_t y) const {
        return first_unlike(&page_[index(0, y)], x, limit, border_);
    }
    std::int64_t last_fillable(std::int64_t x, std::int64_t limit, std::int64_t y) const {
        return last_unlike(&page_[index(0, y)], x, limit, border_);
    }

    // The first pixel from x up to `limit` not yet marked, limit + 1 when all are; by the word.
    std::int64_t first_unvisited(std::int64_t x, std::int64_t limit, std::int64_t y) const {
        while (x <= limit) {
            const std::uint64_t unvisited = ~mark_word(x, y) >> mark_bit(x);
            if (unvisited != 0) return std::min(x + std::countr_zero(unvisited), limit + 1);
            x += 64 - mark_bit(x);
        }
        return limit + 1;
    }

    void fill_span_around(std::int64_t x, std::int64_t y) {
        std::int64_t left = x, right = x;
        while (left > 0 && fillable(left - 1, y)) --left;
        right = last_fillable(x, page_width - 1, y);
        mark_visited(left, right, y);
        fill_span(page_, y, left, right, paint_);
        if (y > 0) seed_runs(left, right, y - 1);
        if (y < page_height - 1) seed_runs(left, right, y + 1);
    }

    // Seeds the first unmarked pixel of each fillable run of the row between left and right;
    // marked pixels are passed by the word (the row a span came from is all marked) and border
    // pixels eight at a time.
    void seed_runs(std::int64_t left, std::int64_t right, std::int64_t y) {
        ready_row(y);
        for (std::int64_t x = first_unvisited(left, right, y); x <= right;
             x = first_unvisited(x, right, y)) {
            if (fillable(x, y)) {
                seeds_.push_back(Seed{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
                x = last_fillable(x, right, y) + 1;
            } else {
                x = first_fillable(x + 1, right, y);
            }
        }
    }

    Page& page_;
    Pixel paint_, border_;
    static constexpr std::int64_t row_words = page_width / 64;  // rows start on a word
    std::vector<std::uint64_t>& visited_;
    std::array<std::uint32_t, page_height>& row_stamp_;
    std::vector<Seed>& seeds_;
    std::uint32_t stamp_;
};

// A fill in the border's own colour, as the scenery pictures fill: every painted pixel becomes
// border, so the page itself tells what is done and no marks are needed. Each span found is kept
// with the range of the span it grew from; the row beyond it is searched under the whole span,
// the row it came from only past the parent's ends, which the parent already covered.
class BorderFill {
  public:
    BorderFill(Page& page, Pixel border, std::vector<FillScratch::Segment>& segments)
        : page_(page), border_(border), segments_(segments) {
        segments_.clear();
    }

    void fill_from(std::int64_t x, std::int64_t y) {
        std::int64_t left = x;
        while (left > 0 && fillable(left - 1, y)) --left;
        const std::int64_t right = last_unlike(row(y), x, page_width - 1, border_);
        fill_span(page_, y, left, right, border_);
        look_at(y, left, right, 1);
        look_at(y, left, right, -1);
        while (!segments_.empty()) {
            const Segment segment = segments_.back();
            segments_.pop_back();
            fill_runs_beyond(segment);
        }
    }

  private:
    using Segment = FillScratch::Segment;

    const Pixel* row(std::int64_t y) const { return &page_[y * page_width]; }
    bool fillable(std::int64_t x, std::int64_t y) const { return row(y)[x] != border_; }

    // Row y + dy is to be searched between left and right, the span just filled on row y.
    void look_at(std::int64_t y, std::int64_t left, std::int64_t right, int dy) {
        if (y + dy < 0 || y + dy >= page_height) return;
        segments_.push_back(Segment{static_cast<std::int16_t>(y), static_cast<std::int16_t>(left),
                                    static_cast<std::int16_t>(right),
                                    static_cast<std::int8_t>(dy)});
    }

    // Fills every run of the row beyond the segment that touches it; a run that reaches past the
    // segment's ends also sends a search back towards the segment's row there.
    void fill_runs_beyond(const Segment& from) {
        const std::int64_t y = from.y + from.dy, dy = from.dy;
        std::int64_t x = from.left;
        if (fillable(x, y)) {
            std::int64_t left = x;
            while (left > 0 && fillable(left - 1, y)) --left;
            if (left < from.left) look_at(y, left, from.left - 1, -dy);
            x = fill_run(left, x, y, from);
        }
        for (x = first_unlike(row(y), x, from.right, border_); x <= from.right;
             x = first_unlike(row(y), x, from.right, border_)) {
            x = fill_run(x, x, y, from);
        }
    }

    // Fills the run from left, whose right part starts at x; returns the pixel after its end.
    std::int64_t fill_run(std::int64_t left, std::int64_t x, std::int64_t y, const Segment& from) {
        const std::int64_t right = last_unlike(row(y), x, page_width - 1, border_);
        fill_span(page_, y, left, right, border_);
        look_at(y, left, right, from.dy);
        if (right > from.right) look_at(y, from.right + 1, right, -from.dy);
        return right + 1;
    }

    Page& page_;
    Pixel border_;
    std::vector<Segment>& segments_;
};

}  // namespace

int resolve_colour(int colour) {
    if (colour == -1) return display().foreground & 15;
    return ((colour % 16) + 16) % 16;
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
    ++d.changes;
}

void set_color(int foreground) {
    display().foreground = ((foreground % 16) + 16) % 16;
}

void set_color(int foreground, int background) {
    set_color(foreground);
    display().background = ((background % 16) + 16) % 16;
}

void draw_line(float x1, float y1, float x2, float y2, int colour) {
    DisplayState& d = display();
    const int resolved = resolve_colour(colour);
    d.drawing_colour = resolved;
    d.last_x = x2;
    d.last_y = y2;
    Page* page = drawing_page();
    if (page == nullptr || !all_finite(x1, y1, x2, y2)) return;
    const auto pixel = static_cast<Pixel>(resolved);
    if (within_limit(x1) && within_limit(y1) && within_limit(x2) && within_limit(y2)) {
        raster_line(*page, pixel_of(x1), pixel_of(y1), pixel_of(x2), pixel_of(y2), pixel);
        return;
    }
    std::array<double, 4> ends{};
    if (!cut_to_limit(x1, y1, x2, y2, ends)) return;
    raster_line(*page, nearest_pixel(ends[0]), nearest_pixel(ends[1]), nearest_pixel(ends[2]),
                nearest_pixel(ends[3]), pixel);
}

void draw_box(float x1, float y1, float x2, float y2, int colour) {
    DisplayState& d = display();
    const int resolved = resolve_colour(colour);
    d.drawing_colour = resolved;
    d.last_x = x2;
    d.last_y = y2;
    Page* page = drawing_page();
    if (page == nullptr || !all_finite(x1, y1, x2, y2)) return;
    const PixelBox box = ordered_box(x1, y1, x2, y2);
    const auto pixel = static_cast<Pixel>(resolved);
    fill_pixel_box(*page, {box.left, box.top, box.right, box.top}, pixel);
    fill_pixel_box(*page, {box.left, box.bottom, box.right, box.bottom}, pixel);
    fill_pixel_box(*page, {box.left, box.top, box.left, box.bottom}, pixel);
    fill_pixel_box(*page, {box.right, box.top, box.right, box.bottom}, pixel);
}

void fill_box(float x1, float y1, float x2, float y2, int colour) {
    DisplayState& d = display();
    const int resolved = resolve_colour(colour);
    d.drawing_colour = resolved;
    d.last_x = x2;
    d.last_y = y2;
    Page* page = drawing_page();
    if (page == nullptr || !all_finite(x1, y1, x2, y2)) return;
    fill_pixel_box(*page, ordered_box(x1, y1, x2, y2), static_cast<Pixel>(resolved));
}

void draw_circle(float cx, float cy, float r, int colour) {
    DisplayState& d = display();
    const int resolved = resolve_colour(colour);
    d.drawing_colour = resolved;
    d.last_x = cx;
    d.last_y = cy;
    draw_ellipse(cx, cy, r, r * circle_aspect, static_cast<Pixel>(resolved), std::nullopt);
}

void draw_arc(float cx, float cy, float r, int colour, float start, float end, float aspect) {
    DisplayState& d = display();
    const int resolved = resolve_colour(colour);
    d.drawing_colour = resolved;
    d.last_x = cx;
    d.last_y = cy;
    if (!all_finite(start, end, aspect)) return;
    const float rx = aspect <= 1 ? r : r / aspect;
    const float ry = aspect <= 1 ? r * aspect : r;
    draw_ellipse(cx, cy, rx, ry, static_cast<Pixel>(resolved),
                 AngleRange{normalised_arc_end(start), normalised_arc_end(end)});
}

void flood_fill(float x, float y, int paint, int border) {
    DisplayState& d = display();
    const int resolved_paint = resolve_colour(paint);
    const int resolved_border = border == -1 ? resolved_paint : resolve_colour(border);
    d.drawing_colour = resolved_paint;
    d.last_x = x;
    d.last_y = y;
    Page* page = drawing_page();
    if (page == nullptr || !all_finite(x, y) || !within_limit(x) || !within_limit(y)) return;
    const std::int64_t px = pixel_of(x), py = pixel_of(y);
    if (px < 0 || px >= page_width || py < 0 || py >= page_height) return;
    if ((*page)[py * page_width + px] == resolved_border) return;
    if (resolved_paint == resolved_border) {
        BorderFill(*page, static_cast<Pixel>(resolved_border), d.fill_scratch.segments)
            .fill_from(px, py);
        return;
    }
    SpanFill(*page, static_cast<Pixel>(resolved_paint), static_cast<Pixel>(resolved_border),
             d.fill_scratch)
        .fill_from(px, py);
}

namespace {

// A row of one colour on both pages needs only what was drawn on either; rows of different
// colours are copied whole, runs of them in one stretch.
void copy_drawn_rows(const Page& from, Page& to) {
    std::int64_t run_start = -1;
    const auto copy_run = [&](std::int64_t end) {
        if (run_start < 0) return;
        const auto at = static_cast<std::size_t>(run_start * page_width);
        std::memcpy(&to[at], &from[at], static_cast<std::size_t>((end - run_start) * page_width));
        run_start = -1;
    };
    for (std::int64_t y = 0; y < page_height; ++y) {
        if (from.row_rest[y] != to.row_rest[y]) {
            if (run_start < 0) run_start = y;
            continue;
        }
        copy_run(y);
        const std::int64_t first = std::min(from.row_first[y], to.row_first[y]);
        const std::int64_t last = std::max(from.row_last[y], to.row_last[y]);
        if (first <= last) {
            const auto at = static_cast<std::size_t>(y * page_width + first);
            std::memcpy(&to[at], &from[at], static_cast<std::size_t>(last - first + 1));
        }
    }
    copy_run(page_height);
    to.row_first = from.row_first;
    to.row_last = from.row_last;
    to.row_rest = from.row_rest;
}

}  // namespace

void copy_page(int source, int destination) {
    DisplayState& d = display();
    if (!is_page_number(source) || !is_page_number(destination)) return;
    if (source != destination) copy_drawn_rows(d.pages[source], d.pages[destination]);
    ++d.changes;
    Machine& m = machine();
    if (d.mode == 9 && destination == d.visual_page && m.backend) m.backend->frame_shown();
}

void raster_stroke(Page& page, float x1, float y1, float x2, float y2, std::uint8_t colour) {
    if (!all_finite(x1, y1, x2, y2)) return;
    if (within_limit(x1) && within_limit(y1) && within_limit(x2) && within_limit(y2)) {
        raster_line(page, pixel_of(x1), pixel_of(y1), pixel_of(x2), pixel_of(y2), colour);
        return;
    }
    std::array<double, 4> ends{};
    if (!cut_to_limit(x1, y1, x2, y2, ends)) return;
    raster_line(page, nearest_pixel(ends[0]), nearest_pixel(ends[1]), nearest_pixel(ends[2]),
                nearest_pixel(ends[3]), colour);
}

}  // namespace korvane

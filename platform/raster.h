// Drawing into a plain bitmap of palette indices: spans, lines, boxes, ellipses and arcs, and the
// span flood fill. It knows nothing of pages, machines or the game. Every shape is clipped to the
// bitmap once, on entry, and then drawn by a loop without per-pixel tests (a debug assertion
// watches each store); each returns the box around the pixels it may have set.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/private_cache.h"

namespace korvane::raster {

using Pixel = std::uint8_t;
// Coordinates are 64-bit everywhere, so the line's products hold on 32-bit machines too.
using Coord = std::int64_t;

// `width` x `height` pixels; row y starts at pixels + y * stride.
struct View {
    Pixel* pixels;
    Coord width, height, stride;

    Pixel* at(Coord x, Coord y) const {
        assert(x >= 0 && x < width && y >= 0 && y < height);
        return pixels + y * stride + x;
    }
    bool contains(Coord x, Coord y) const { return x >= 0 && x < width && y >= 0 && y < height; }
};

// Pixels left..right of rows top..bottom, inclusive; empty when left > right or top > bottom.
struct Box {
    Coord left = 0, top = 0, right = -1, bottom = -1;

    bool empty() const { return left > right || top > bottom; }
    Box joined(const Box& other) const {
        if (empty()) return other;
        if (other.empty()) return *this;
        return {left < other.left ? left : other.left, top < other.top ? top : other.top,
                right > other.right ? right : other.right,
                bottom > other.bottom ? bottom : other.bottom};
    }
};

// Row y from x1 to x2, in either order.
Box span(const View& view, Coord y, Coord x1, Coord x2, Pixel colour);

// Inclusive ends. The line walks its major axis from the end with the smaller major coordinate;
// at step k the minor coordinate is the start's plus k * d_minor / d_major rounded, halves away
// from the start, so a line and its reverse are the same pixels.
inline Box line(const View& view, Coord x1, Coord y1, Coord x2, Coord y2, Pixel colour);

// Every pixel of the box, or only its four edges.
Box fill_rect(const View& view, const Box& box, Pixel colour);
Box outline_rect(const View& view, const Box& box, Pixel colour);

// Angles in radians in [0, 2 pi], counter-clockwise from +x with y upwards, from start to end
// (through 0 when start > end).
struct Arc {
    double start, end;

    bool contains(double t) const {
        return start <= end ? (t >= start && t <= end) : (t >= start || t <= end);
    }
};

// The quarter outlines of the ellipses drawn lately, kept by the caller between drawings.
struct Outlines;
void destroy(Outlines* outlines);

// The outline centred on (cx, cy) with semi-axes a across and b down, or the part of it in `arc`.
// With `kept`, an outline wholly inside the view plots offsets kept from an earlier ellipse of the
// same size; without, it is always worked out afresh, which is the plain form the kept one is
// checked against.
Box ellipse(const View& view, Coord cx, Coord cy, Coord a, Coord b, Pixel colour,
            const std::optional<Arc>& arc, PrivateCache<Outlines>* kept);

// What a fill works in, kept by the caller between fills.
struct FillScratch;
void destroy(FillScratch* scratch);

// Paints the 4-connected region of pixels other than `border` around (x, y), which must lie in
// the view and not be `border`. Spans of a row are filled whole; each seeds the runs of fillable
// pixels touching it above and below, and a mark a pixel lets it cross pixels already of the
// paint colour without coming back to them.
Box flood_fill(const View& view, Coord x, Coord y, Pixel paint, Pixel border,
               PrivateCache<FillScratch>& scratch);

// The same region painted one pixel at a time from a stack of pixels: the plain form the span
// fill is checked against.
Box flood_fill_by_pixel(const View& view, Coord x, Coord y, Pixel paint, Pixel border);

// In the header, so that the turtle's strokes, hundreds a frame, inline their walk.
// ---- Lines -------------------------------------------------------------------------------------

namespace line_walk {

// A line in major (u) and minor (v) coordinates, walked from u0 for du steps.
struct Walk {
    Coord u0, v0;          // start
    Coord du, dv;          // du >= dv >= 0
    Coord v_step;          // +1 or -1: the minor direction
    Coord u_size, v_size;  // the view along the major and minor axes

    // The minor offset at step k: k * dv / du rounded, halves away from the start. The ends need
    // no division.
    Coord offset_at(Coord k) const {
        if (k == 0 || dv == 0) return 0;
        return k == du ? dv : (2 * k * dv + du) / (2 * du);
    }

    // The first step whose minor offset is at least m (m >= 1).
    Coord first_step_reaching(Coord m) const { return ((2 * m - 1) * du + 2 * dv - 1) / (2 * dv); }

    // The steps [first, last] that land inside the view, worked out once; first > last when none.
    std::pair<Coord, Coord> visible_steps() const {
        Coord first = std::max(Coord{0}, -u0);
        Coord last = std::min(du, u_size - 1 - u0);
        // Minor offsets q (v = v0 + v_step * q) that keep v in the view.
        const Coord q_low = v_step > 0 ? -v0 : v0 - (v_size - 1);
        const Coord q_high = v_step > 0 ? v_size - 1 - v0 : v0;
        if (q_high < 0) return {1, 0};
        if (dv == 0) return q_low <= 0 ? std::pair{first, last} : std::pair{Coord{1}, Coord{0}};
        // Divisions only where the line leaves the view across its minor axis.
        if (q_low > 0) first = std::max(first, first_step_reaching(q_low));
        if (dv > q_high) last = std::min(last, first_step_reaching(q_high + 1) - 1);
        return {first, last};
    }
};

}  // namespace line_walk

inline Box line(const View& view, Coord x1, Coord y1, Coord x2, Coord y2, Pixel colour) {
    const bool x_major = std::abs(x2 - x1) >= std::abs(y2 - y1);
    Coord u1 = x_major ? x1 : y1, v1 = x_major ? y1 : x1;
    Coord u2 = x_major ? x2 : y2, v2 = x_major ? y2 : x2;
    if (u1 > u2) {
        std::swap(u1, u2);
        std::swap(v1, v2);
    }
    if (y1 == y2) return span(view, y1, x1, x2, colour);  // one row, a point too
    const line_walk::Walk walk{u1,
                               v1,
                               u2 - u1,
                               std::abs(v2 - v1),
                               v2 >= v1 ? Coord{1} : Coord{-1},
                               x_major ? view.width : view.height,
                               x_major ? view.height : view.width};
    const auto [first, last] = walk.visible_steps();
    if (first > last) return {};
    const Coord two_du = 2 * walk.du;
    const Coord v_first = v1 + walk.v_step * walk.offset_at(first);
    // What the walk has gathered towards its next minor step: 2 k dv + du less the steps taken.
    Coord remainder = 2 * first * walk.dv + walk.du - walk.offset_at(first) * two_du;
    const Coord u_first = u1 + first;
    const Coord u_last = u1 + last, v_last = v1 + walk.v_step * walk.offset_at(last);
    const Coord major_stride = x_major ? 1 : view.stride;
    const Coord minor_stride = (x_major ? view.stride : 1) * walk.v_step;
    Pixel* pixel = x_major ? view.at(u_first, v_first) : view.at(v_first, u_first);
    [[maybe_unused]] const Pixel* const end = view.pixels + view.height * view.stride;
    for (Coord k = first;; ++k) {
        assert(pixel >= view.pixels && pixel < end);
        *pixel = colour;
        if (k == last) break;
        pixel += major_stride;
        remainder += 2 * walk.dv;
        if (remainder >= two_du) {
            remainder -= two_du;
            pixel += minor_stride;
        }
    }
    const Coord v_low = std::min(v_first, v_last), v_high = std::max(v_first, v_last);
    return x_major ? Box{u_first, v_low, u_last, v_high} : Box{v_low, u_first, v_high, u_last};
}

}  // namespace korvane::raster

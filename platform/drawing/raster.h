// Drawing into a plain bitmap of palette indices: spans, lines, boxes, ellipses and arcs, and the
// span flood fill. It knows nothing of pages, machines or the game. Every shape is clipped to the
// bitmap once, on entry, and then drawn by a loop without per-pixel tests (a debug assertion
// watches each store); each returns the box around the pixels it may have set.
#pragma once

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <utility>

#include "platform/private_cache.h"

namespace korvane::raster {

using Pixel = std::uint8_t;
// Coordinates are 64-bit everywhere, so the line's products hold on 32-bit machines too.
using Coord = std::int64_t;

// `width` x `height` pixels; row y starts at pixels + y * stride. When `visited` is given, each
// drawing adds the pixels it visited, stored or looked at, which bounds its cost.
struct View {
    Pixel* pixels;
    Coord width, height, stride;
    std::uint64_t* visited = nullptr;

    void count(Coord pixels_visited) const {
        if (visited != nullptr) *visited += static_cast<std::uint64_t>(pixels_visited);
    }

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
Box line(const View& view, Coord x1, Coord y1, Coord x2, Coord y2, Pixel colour);

// Every pixel of the box, or only its four edges.
Box fill_rect(const View& view, const Box& box, Pixel colour);
Box outline_rect(const View& view, const Box& box, Pixel colour);

inline constexpr double full_turn = 2 * std::numbers::pi;

// An angle in radians brought into [0, 2 pi).
inline double wrapped_angle(double t) {
    t = std::fmod(t, full_turn);
    return t < 0 ? t + full_turn : t;
}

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
// the view and not be `border`. A paint other than the border's marks what it has painted with
// the top bit of the pixel until the fill ends, so the view must hold no pixel with that bit.
Box flood_fill(const View& view, Coord x, Coord y, Pixel paint, Pixel border,
               PrivateCache<FillScratch>& scratch);

// The same region painted one pixel at a time from a stack of pixels: the plain form the run
// fill is checked against.
Box flood_fill_by_pixel(const View& view, Coord x, Coord y, Pixel paint, Pixel border);

}  // namespace korvane::raster

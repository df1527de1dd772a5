// What the drawing primitives share inside the platform layer: the colour rule, the pen, the page
// drawn on and the rounding of coordinates.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "platform/page.h"
#include "platform/platform.h"
#include "platform/raster.h"

namespace korvane {

// Beyond this many pixels from the origin a coordinate can no longer touch the page; lines are
// cut back to it and other shapes beyond it are not drawn, so no conversion can overflow.
inline constexpr float coordinate_limit = 268435456.0f;  // 2^28

// Any colour number into 0-15.
int wrap_colour(int colour);
// -1 is the foreground colour; anything else wraps into 0-15.
int resolve_colour(int colour);

// A primitive under way: the page to draw on, none in text mode or when a coordinate given to
// begin_primitive is not a number or infinite, and the colour resolved.
struct Primitive {
    Page* page;
    raster::Pixel colour;
};

// What every primitive does first, so that the colour and pen rules hold in text mode and off the
// page too: the colour resolved becomes the drawing colour, the pen moves to (pen_x, pen_y), and
// in graphics mode the active page counts as changed.
Primitive begin_primitive(int colour, float pen_x, float pen_y,
                          std::initializer_list<float> coordinates);

inline bool within_limit(float v) {
    return std::fabs(v) <= coordinate_limit;
}

// A coordinate to its pixel. Below 2^22, adding and taking away 1.5 * 2^23 rounds a float to the
// nearest integer, halves to even, as round_int does, without its library call; round_int, the
// plain form, takes the rest.
inline raster::Coord pixel_of(float v) {
    constexpr float rounder = 12582912.0f;
    if (std::fabs(v) < 4194304.0f) return static_cast<raster::Coord>((v + rounder) - rounder);
    return round_int(v);
}

// Brings ends beyond coordinate_limit back along the line into reach, false when the line cannot
// touch the page.
bool cut_to_limit(float x1, float y1, float x2, float y2, std::array<double, 4>& ends);

// The line draw_line draws between these ends, without its preamble: for the turtle, whose
// strokes share one. In the header, so that the turtle's strokes, hundreds a frame, inline it.
inline void draw_stroke(PageWriter& writer, raster::Pixel colour, float x1, float y1, float x2,
                        float y2) {
    std::array<raster::Coord, 4> ends{};
    // Within the limit is finite too.
    if (within_limit(x1) && within_limit(y1) && within_limit(x2) && within_limit(y2)) {
        ends = {pixel_of(x1), pixel_of(y1), pixel_of(x2), pixel_of(y2)};
    } else {
        std::array<double, 4> cut{};
        if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) ||
            !cut_to_limit(x1, y1, x2, y2, cut)) {
            return;
        }
        for (std::size_t i = 0; i < 4; ++i) {
            ends[i] = static_cast<raster::Coord>(std::nearbyint(cut[i]));
        }
    }
    writer.draw([&](const raster::View& view) {
        return raster::line(view, ends[0], ends[1], ends[2], ends[3], colour);
    });
}

}  // namespace korvane

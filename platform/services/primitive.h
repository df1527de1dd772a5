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

// The line draw_line draws between these ends on the page, without its preamble: for the turtle,
// whose strokes share one.
void draw_stroke(Page& page, raster::Pixel colour, float x1, float y1, float x2, float y2);

}  // namespace korvane

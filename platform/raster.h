// Colour and coordinate rules the drawing services share inside the platform layer.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace korvane {

// Beyond this many pixels from the origin a coordinate can no longer touch the page; lines are
// cut back to it and other shapes beyond it are not drawn, so no conversion to int can overflow.
inline constexpr float coordinate_limit = 268435456.0f;  // 2^28

// -1 is the foreground colour; anything else wraps into 0-15.
int resolve_colour(int colour);

// The pixels draw_line sets for these ends, on the given page, without its colour, pen and
// mode rules: for a caller that draws many lines in one colour on one page.
void raster_stroke(Page& page, float x1, float y1, float x2, float y2, std::uint8_t colour);

}  // namespace korvane

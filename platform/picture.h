// Still pictures kept as tables of display primitives and drawn in table order.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace korvane {

// One primitive of a picture. Lines and boxes use both corners; circles, arcs and flood fills
// take their centre or seed point from (x1, y1); a macro step draws its text.
enum class Draw : std::uint8_t { line, box, fill, circle, arc, flood, macro };

struct PictureStep {
    Draw draw;
    float x1 = 0;
    float y1 = 0;
    float x2 = 0;
    float y2 = 0;
    float radius = 0;
    float start = 0;
    float end = 0;
    float aspect = 0;
    int colour = 0;
    std::string_view text = {};
};

// Later steps cover earlier ones, so the order of the table is part of the picture.
void draw_picture(std::span<const PictureStep> picture);

}  // namespace korvane

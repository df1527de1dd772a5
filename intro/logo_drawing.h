// The maker's logo: the word Teskaro in straight strokes and the diamond emblem beside it.
#pragma once

#include <span>

namespace korvane {

// One straight stroke, as offsets from the logo's centre point.
struct LogoStroke {
    float x1, y1, x2, y2;
};

// The word's strokes letter by letter, each already placed along the word.
std::span<const LogoStroke> logo_word_strokes();
std::span<const LogoStroke> logo_emblem_strokes();

// Draws the logo around (logo_x, logo_y); every horizontal offset is multiplied by logo_factor.
void draw_logo(float logo_x, float logo_y, float logo_factor);

}  // namespace korvane

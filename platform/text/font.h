// The text glyphs: one 8x14 picture for each of the 256 code page 437 characters.
#pragma once

#include <array>
#include <cstdint>

namespace korvane {

// A glyph fills a text cell: 8 pixels across, 14 rows down.
inline constexpr int glyph_width = 8;
inline constexpr int glyph_height = 14;

// One byte a pixel row, top row first; the high bit is the leftmost pixel.
using Glyph = std::array<std::uint8_t, glyph_height>;

extern const std::array<Glyph, 256> font_cp437;

inline bool glyph_pixel(std::uint8_t code, int x, int y) {
    return (font_cp437[code][y] & (0x80 >> x)) != 0;
}

}  // namespace korvane

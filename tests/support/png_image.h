// Reading PNG shots back in tests, with the pixels as EGA palette indices.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace korvane::testing {

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row

    // The palette index of the pixel, or -1 when its colour is none of the 16.
    int colour_at(int x, int y) const;
    // How many pixels in the rectangle (inclusive) have this palette index.
    int count(int colour, int x1, int y1, int x2, int y2) const;
};

// Loads a PNG; an empty image (width 0) when it cannot be read.
PngImage load_png(const std::filesystem::path& path);

}  // namespace korvane::testing

// How the 640x350 picture fills a window: letterboxed at 4:3 (or with square pixels) and scaled
// nearest-neighbour, pixel centre to pixel centre, so a shot can be scaled the same way.
#pragma once

#include <cstdint>

namespace korvane {

struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};

// The largest rectangle of the picture's shape centred in an output of this size.
inline Viewport letterbox(int output_width, int output_height, bool square_pixels) {
    // An EGA monitor showed its 350 lines at 4:3, each pixel 1.37 times as tall as wide.
    const std::int64_t aspect_width = square_pixels ? 640 : 4;
    const std::int64_t aspect_height = square_pixels ? 350 : 3;
    Viewport v;
    if (output_width * aspect_height > output_height * aspect_width) {
        v.height = output_height;
        v.width =
            static_cast<int>((output_height * aspect_width + aspect_height / 2) / aspect_height);
    } else {
        v.width = output_width;
        v.height =
            static_cast<int>((output_width * aspect_height + aspect_width / 2) / aspect_width);
    }
    v.x = (output_width - v.width) / 2;
    v.y = (output_height - v.height) / 2;
    return v;
}

// The source pixel whose area holds the centre of this output pixel.
inline int source_pixel(int output, int output_size, int source_size) {
    return static_cast<int>((2 * static_cast<std::int64_t>(output) + 1) * source_size /
                            (2 * static_cast<std::int64_t>(output_size)));
}

}  // namespace korvane

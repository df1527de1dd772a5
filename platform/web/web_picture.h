// The shown page in the canvas's pixels: scaled nearest-neighbour, pixel centre to pixel centre,
// as the window scales it, each distinct source row converted once and the rows repeating it
// copied.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace korvane {

class WebPicture {
  public:
    // Scales the page to fill width x height RGBA pixels (bytes R, G, B, A in memory).
    void draw(const Page& page, int width, int height);
    const std::uint32_t* pixels() const { return pixels_.data(); }

  private:
    void fit(int width, int height);

    int width_ = 0, height_ = 0;
    std::vector<int> source_row_;
    std::vector<int> source_column_;
    std::vector<std::uint32_t> pixels_;
};

// A palette colour as one RGBA pixel of canvas image data, opaque.
constexpr std::uint32_t canvas_colour(std::uint32_t rgb) {
    return 0xFF000000U | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

}  // namespace korvane

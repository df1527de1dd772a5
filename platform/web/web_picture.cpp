// Scaling the shown page into the canvas.
#include "platform/web/web_picture.h"

#include <algorithm>
#include <array>

#include "platform/present/scaling.h"

namespace korvane {

namespace {

// Turns a page of palette indices into canvas pixels through lookup tables: fit rebuilds the row
// and column maps when the canvas size changes, and draw reads each pixel through them and this
// palette, built at compile time.
constexpr auto canvas_palette = [] {
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < palette_rgb.size(); ++i) colours[i] = canvas_colour(palette_rgb[i]);
    // A page holds 0-15 only; anything else shows as black, as in the window.
    for (std::size_t i = palette_rgb.size(); i < colours.size(); ++i) colours[i] = canvas_colour(0);
    return colours;
}();

}  // namespace

void WebPicture::fit(int width, int height) {
    // The size starts at 0 x 0 and draw asks for at least 1 x 1, so the first draw gets past this
    // and fills the maps.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    source_row_.resize(static_cast<std::size_t>(height));
    source_column_.resize(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) source_row_[y] = source_pixel(y, height, page_height);
    for (int x = 0; x < width; ++x) source_column_[x] = source_pixel(x, width, page_width);
    pixels_.assign(static_cast<std::size_t>(width) * height, canvas_colour(0));
}

void WebPicture::draw(const Page& page, int width, int height) {
    fit(std::max(width, 1), std::max(height, 1));
    for (int y = 0; y < height_; ++y) {
        std::uint32_t* out = pixels_.data() + static_cast<std::size_t>(y) * width_;
        // Rows go top down, so the row above already holds this page's pixels and can be copied
        // whole; row 0 has none above.
        if (y > 0 && source_row_[y] == source_row_[y - 1]) {
            std::copy(out - width_, out, out);
            continue;
        }
        const std::uint8_t* row = page.data() + source_row_[y] * page_width;
        for (int x = 0; x < width_; ++x) out[x] = canvas_palette[row[source_column_[x]]];
    }
}

}  // namespace korvane

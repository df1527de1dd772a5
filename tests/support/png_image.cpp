// Reading PNG shots back in tests.
#include "support/png_image.h"

#include <png.h>

#include <cstdio>

#include "platform/machine.h"

namespace korvane::testing {

// Decodes a PNG into packed 0xRRGGBB pixels and answers questions about them in palette indices. A
// lookup compares the exact colour with the 16 entries of palette_rgb and gives the first match,
// or -1 for any other colour or a point outside the image. Counting goes through the same lookup,
// so a rectangle may overhang the edges.
int PngImage::colour_at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    const std::uint32_t c = rgb[static_cast<std::size_t>(y) * width + x];
    for (int i = 0; i < 16; ++i) {
        if (palette_rgb[i] == c) return i;
    }
    return -1;
}

int PngImage::count(int colour, int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) n += colour_at(x, y) == colour;
    }
    return n;
}

PngImage load_png(const std::filesystem::path& path) {
    PngImage image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
    png.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means tightly packed rows, so pixel i starts at byte 3 * i.
    if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&png);
        return image;
    }
    // Set only after a full decode, so both failure returns above leave the width at 0.
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < image.rgb.size(); ++i) {
        // Bytes 0xAA, 0x55, 0x00 become 0xAA5500.
        image.rgb[i] = (bytes[3 * i] << 16) | (bytes[3 * i + 1] << 8) | bytes[3 * i + 2];
    }
    return image;
}

}  // namespace korvane::testing

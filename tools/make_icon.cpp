// make_icon: draws the desktop icon with the game's own display services and writes it as
// square PNGs of the hicolor sizes, OUTPUT/SIZExSIZE/apps/NAME.png.
#include <png.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/drawing_backend.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace korvane {
namespace {

// The icon is drawn in this corner of the page; on the 4:3 screen it shows square.
constexpr int art_width = 256;
// The 640 by 350 page fills a 4:3 screen, so a pixel is taller than it is wide by 480 / 350. 256
// columns are thus as long as 186.7 rows, rounded to 187.
constexpr int art_height = 187;  // 256 * 350 / 480

constexpr int icon_sizes[] = {16, 24, 32, 48, 64, 128, 256};

// End points in page pixels and a palette colour.
struct Line {
    float x1, y1, x2, y2;
    int colour;
};

// A grey gunboat under a yellow sun on a blue sea, as on the title screen.
constexpr Line hull_outline[] = {
    {40, 118, 216, 118, 8}, {216, 118, 196, 142, 8}, {196, 142, 62, 142, 8}, {62, 142, 40, 118, 8}};
constexpr Line waves[] = {{20, 160, 60, 160, 11},
                          {90, 170, 140, 170, 11},
                          {170, 158, 220, 158, 11},
                          {30, 178, 80, 178, 11},
                          {150, 181, 210, 181, 11}};

// Later shapes cover earlier ones, so the order is from back to front: sky, sea, sun, hull, upper
// works, waves.
void draw_icon() {
    set_screen(9);
    fill_box(0, 0, art_width - 1, art_height - 1, 9);
    fill_box(0, 130, art_width - 1, art_height - 1, 1);
    draw_circle(196, 46, 24, 14);
    // Spreads from the centre until it meets the circle's own colour.
    flood_fill(196, 46, 14, 14);
    for (const Line& l : hull_outline) draw_line(l.x1, l.y1, l.x2, l.y2, l.colour);
    // The hull lies across the horizon at row 130, so the fill crosses both sky and sea colour;
    // only colour 8 stops it. The outline must therefore be closed, or the fill runs out over the
    // picture.
    flood_fill(128, 130, 8, 8);
    fill_box(88, 96, 170, 117, 7);
    fill_box(112, 60, 130, 95, 15);
    fill_box(112, 60, 130, 68, 4);
    draw_line(160, 30, 160, 95, 15);
    fill_box(161, 30, 176, 40, 4);
    draw_line(170, 106, 226, 88, 15);
    // The same line one row lower, for double thickness.
    draw_line(170, 107, 226, 89, 15);
    for (const Line& l : waves) draw_line(l.x1, l.y1, l.x2, l.y2, l.colour);
}

// Each icon pixel is the average colour of the page pixels it covers.
std::vector<std::uint8_t> icon_pixels(const Page& page, int size) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        const int y0 = y * art_height / size;
        // At least one row, as the largest icon has more rows than the art: at size 256, row 0
        // would run from 0 to 187 / 256 = 0 and the average would divide by zero. At size 16 it
        // covers rows 0 to 10.
        const int y1 = std::max(y0 + 1, (y + 1) * art_height / size);
        for (int x = 0; x < size; ++x) {
            const int x0 = x * art_width / size;
            const int x1 = std::max(x0 + 1, (x + 1) * art_width / size);
            std::array<unsigned, 3> sum{};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    // The mask keeps the index within the 16 palette colours.
                    const std::uint32_t rgb = palette_rgb[page[sy * page_width + sx] & 15];
                    sum[0] += rgb >> 16 & 255;
                    sum[1] += rgb >> 8 & 255;
                    sum[2] += rgb & 255;
                }
            }
            const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(sum[c] / count);
            // Fully opaque everywhere, the sky included.
            out[3] = 255;
        }
    }
    return rgba;
}

// The folder must already exist; main creates it first. Returns false when libpng reports a
// failure.
bool write_icon(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba,
                int size) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    // The row stride is 4 bytes a pixel with no padding, matching how icon_pixels lays out its
    // rows.
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), size * 4, nullptr) != 0;
}

}  // namespace
}  // namespace korvane

int main(int argc, char** argv) {
    using namespace korvane;
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon OUTPUT_FOLDER NAME\n");
        return 2;
    }
    machine().backend = std::make_unique<DrawingOnlyBackend>();
    draw_icon();
    auto page = std::make_unique<Page>();
    render_shown(*page);
    for (int size : icon_sizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / name / "apps";
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / (std::string(argv[2]) + ".png");
        if (!write_icon(file, icon_pixels(*page, size), size)) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}

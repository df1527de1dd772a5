// Shots of what the display shows: PNG files, and in text mode the screen's text beside them.
#include "platform/shots/shot.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/cp437.h"
#include "platform/machine.h"

namespace korvane {

namespace {

bool write_png(const std::filesystem::path& path, const Page& pixels, std::string& error) {
    std::array<png_byte, 16 * 3> colour_map{};
    for (std::size_t i = 0; i < palette_rgb.size(); ++i) {
        colour_map[3 * i] = static_cast<png_byte>(palette_rgb[i] >> 16);
        colour_map[3 * i + 1] = static_cast<png_byte>(palette_rgb[i] >> 8);
        colour_map[3 * i + 2] = static_cast<png_byte>(palette_rgb[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = page_width;
    image.height = page_height;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = palette_rgb.size();
    errno = 0;
    if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), page_width,
                                colour_map.data()) != 0) {
        return true;
    }
    error = "cannot write " + path.string() + ": " +
            (errno != 0 ? std::strerror(errno) : std::string(image.message));
    png_image_free(&image);
    return false;
}

bool write_cell_text(const std::filesystem::path& path, const DisplayState& display,
                     std::string& error) {
    std::string text;
    for (int row = 0; row < text_rows; ++row) {
        for (int column = 0; column < text_columns; ++column) {
            append_utf8(text,
                        cp437_to_unicode[display.cells[row * text_columns + column].character]);
        }
        text += '\n';
    }
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (out.flush()) return true;
    error = "cannot write " + path.string();
    return false;
}

}  // namespace

bool save_shot(const std::filesystem::path& png_path, std::string& error) {
    auto pixels = std::make_unique<Page>();
    render_shown(*pixels);
    if (!write_png(png_path, *pixels, error)) return false;
    if (machine().display.mode != 0) return true;
    return write_cell_text(std::filesystem::path(png_path).replace_extension(".txt"),
                           machine().display, error);
}

}  // namespace korvane

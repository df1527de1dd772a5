// Shots of what the display shows: PNG files, and in text mode the screen's text beside them.
#include "platform/shots/shot.h"

#include <png.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/exclusive_file.h"
#include "platform/machine.h"

namespace korvane {

namespace {

// The picture as PNG bytes, made in memory: libpng's own file writing removes its path when a
// write fails, which may be a name we did not create.
bool encode_png(const Page& pixels, std::string& png, std::string& error) {
    std::array<png_byte, 16 * 3> colour_map{};
    for (std::size_t i = 0; i < palette_rgb.size(); ++i) {
        // The casts keep the low eight bits, so 0xAA5500 is stored as the bytes AA, 55, 00.
        colour_map[3 * i] = static_cast<png_byte>(palette_rgb[i] >> 16);
        colour_map[3 * i + 1] = static_cast<png_byte>(palette_rgb[i] >> 8);
        colour_map[3 * i + 2] = static_cast<png_byte>(palette_rgb[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = page_width;
    image.height = page_height;
    // Each pixel stays a one-byte palette index, so the page is passed as it is, with page_width
    // as its row stride.
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = palette_rgb.size();
    png_alloc_size_t size = 0;
    // Without a buffer this call only works out the size. The second one writes, taking size as
    // the room available and leaving in it the bytes used, to which the string is then cut.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), page_width,
                                  colour_map.data()) != 0) {
        png.resize(size);
        if (png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), page_width,
                                      colour_map.data()) != 0) {
            png.resize(size);
            return true;
        }
    }
    error = std::string("cannot make the picture: ") + image.message;
    png_image_free(&image);
    return false;
}

// Colours are dropped and trailing spaces kept, so each line has text_columns characters, though
// not always as many bytes in UTF-8.
std::string cell_text(const DisplayState& display) {
    std::string text;
    for (int row = 0; row < text_rows; ++row) {
        for (int column = 0; column < text_columns; ++column) {
            append_utf8(text,
                        cp437_to_unicode[display.cells[row * text_columns + column].character]);
        }
        text += '\n';
    }
    return text;
}

}  // namespace

std::optional<std::filesystem::path> save_shot_files(const std::filesystem::path& png_path,
                                                     std::string png, std::string& error,
                                                     int* number) {
    std::vector<std::string> contents{std::move(png)};
    if (machine().display.mode == 0) contents.push_back(cell_text(machine().display));
    // The picture keeps the extension it was given; its text takes .txt in its place.
    const std::string extension = png_path.extension().string();
    if (contents.size() > 1 && extension == ".txt") {
        error = "cannot save " + png_path.string() + ": .txt is the name of the shot's text";
        return std::nullopt;
    }
    const std::string_view suffixes[] = {extension, ".txt"};
    auto files = create_new_files(std::filesystem::path(png_path).replace_extension(),
                                  std::span(suffixes, contents.size()), error, number);
    if (!files) return std::nullopt;
    for (std::size_t i = 0; i < files->size(); ++i) {
        if (!(*files)[i].write(contents[i], error) || !(*files)[i].finish(error)) {
            return std::nullopt;
        }
    }
    for (NewFile& file : *files) file.keep();
    return files->front().path();
}

std::optional<std::filesystem::path> save_shot(const std::filesystem::path& png_path,
                                               std::string& error, int* number) {
    auto pixels = std::make_unique<Page>();
    render_shown(*pixels);
    std::string png;
    if (!encode_png(*pixels, png, error)) return std::nullopt;
    return save_shot_files(png_path, std::move(png), error, number);
}

}  // namespace korvane

// Scaling the shown picture for a screenshot the way the window does, and writing it as a PNG.
#include "platform/present/seen_shot.h"

#include <png.h>

#include <memory>

#include "platform/shots/shot.h"

namespace korvane {

RgbPicture seen_picture(int window_width, int window_height, bool square_pixels,
                        ScalingMode mode) {
    const Viewport seen = picture_viewport(window_width, window_height, square_pixels, mode);
    auto page = std::make_unique<Page>();
    render_shown(*page);
    SharpScaler scaler;
    scaler.fit(seen.width, seen.height, square_pixels, mode);
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = palette_rgb[i];
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(seen.width) * seen.height);
    scaler.scale_rows(*page, colours, 0, seen.height, pixels.data(),
                      static_cast<std::ptrdiff_t>(seen.width) * 4);
    RgbPicture picture;
    picture.width = seen.width;
    picture.height = seen.height;
    picture.rgb.resize(pixels.size() * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        picture.rgb[3 * i] = static_cast<std::uint8_t>(pixels[i] >> 16);
        picture.rgb[3 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        picture.rgb[3 * i + 2] = static_cast<std::uint8_t>(pixels[i]);
    }
    return picture;
}

std::optional<std::filesystem::path> save_seen_shot(const std::filesystem::path& png_path,
                                                    const RgbPicture& picture, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    std::string png;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, picture.rgb.data(), picture.width * 3,
                                  nullptr) != 0) {
        png.resize(size);
        if (png_image_write_to_memory(&image, png.data(), &size, 0, picture.rgb.data(),
                                      picture.width * 3, nullptr) != 0) {
            png.resize(size);
            return save_shot_files(png_path, std::move(png), error);
        }
    }
    error = std::string("cannot make the picture: ") + image.message;
    png_image_free(&image);
    return std::nullopt;
}

}  // namespace korvane

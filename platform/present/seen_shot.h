// A screenshot as the player sees it: the shown picture through the window's own scaling.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/present/sharp_scaler.h"

namespace korvane {

struct RgbPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // three bytes a pixel, rows top to bottom
};

// The shown picture at the size it has in a window of this size (its letterbox left out).
RgbPicture seen_picture(int window_width, int window_height, bool square_pixels,
                        ScalingMode mode);

// Saves the picture as a PNG, and in text mode the cells' text beside it as FILE.txt, both as
// new files as any shot; returns the picture's path.
std::optional<std::filesystem::path> save_seen_shot(const std::filesystem::path& png_path,
                                                    const RgbPicture& picture, std::string& error);

}  // namespace korvane

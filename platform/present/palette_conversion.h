// Page bytes to window pixels through the sixteen colours.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvane {

// The sixteen colours in the window's own pixel format. Pages only ever hold 0-15; a byte above
// 15 shows as colour 0.
class PaletteConversion {
  public:
    PaletteConversion() = default;
    explicit PaletteConversion(const std::array<std::uint32_t, 16>& colours) {
        for (std::size_t i = 0; i < table_.size(); ++i) table_[i] = colours[i < 16 ? i : 0];
    }

    std::uint32_t colour(std::uint8_t index) const { return table_[index]; }
    // One pixel for each byte, in order.
    void convert(const std::uint8_t* indices, std::uint32_t* pixels, std::size_t count) const {
        for (std::size_t i = 0; i < count; ++i) pixels[i] = table_[indices[i]];
    }

  private:
    // 256 entries, so a byte indexes it without a mask.
    std::array<std::uint32_t, 256> table_{};
};

}  // namespace korvane

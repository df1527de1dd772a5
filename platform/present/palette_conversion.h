// Page bytes to window pixels: a byte shuffle where the processor has one, a table otherwise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvane {

// The shuffle needs SSSE3, the wide shuffle (thirty-two pixels at once) AVX2.
enum class ConversionWay { table, shuffle, wide_shuffle };

bool conversion_way_available(ConversionWay way);
// The fastest way this processor can run.
ConversionWay fastest_conversion_way();

// The sixteen colours in the window's own pixel format. Pages only ever hold 0-15; a byte above
// 15 shows as colour 0 every way, so all ways give the same pixels for every byte.
class PaletteConversion {
  public:
    PaletteConversion() : PaletteConversion({}, ConversionWay::table) {}
    PaletteConversion(const std::array<std::uint32_t, 16>& colours, ConversionWay way);

    ConversionWay way() const { return way_; }
    std::uint32_t colour(std::uint8_t index) const { return table_[index]; }
    // One pixel for each byte, in order.
    void convert(const std::uint8_t* indices, std::uint32_t* pixels, std::size_t count) const;

  private:
    ConversionWay way_;
    // 256 entries, so a byte indexes it without a mask.
    std::array<std::uint32_t, 256> table_{};
    // Byte b of every colour, for the shuffle that looks up sixteen pixels' byte b at once.
    alignas(16) std::array<std::array<std::uint8_t, 16>, 4> planes_{};
};

}  // namespace korvane

// The shown page in the window's pixels: letterboxed and scaled nearest-neighbour, each distinct
// source row widened and converted once, the rows that repeat it copied.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/machine.h"
#include "platform/sdl/palette_conversion.h"
#include "platform/sdl/scaling.h"

namespace korvane {

class PictureScaler {
  public:
    // For an output of this many pixels.
    void fit(int width, int height, bool square_pixels);
    int width() const { return width_; }
    int height() const { return height_; }
    const Viewport& viewport() const { return viewport_; }

    // Fills the whole output, `pitch` bytes a row: the page in the viewport, `border` around it.
    void scale_into(const Page& page, const PaletteConversion& palette, std::uint32_t border,
                    std::uint32_t* pixels, std::ptrdiff_t pitch);

  private:
    void convert_row(const std::uint8_t* source, const PaletteConversion& palette,
                     std::uint32_t* out);
    void widen_by_lookup(std::size_t from);
    void widen_by_shuffle();

    static constexpr std::size_t block = 16;
    int width_ = 0, height_ = 0;
    Viewport viewport_;
    std::vector<int> source_row_;     // for each row of the viewport
    std::vector<int> source_column_;  // for each column of the viewport
    // For each whole block of 16 viewport columns: the first source column and where each of the
    // 16 comes from after it. Only while the window is at least as wide as a page does a block
    // always come from 16 source columns or fewer.
    std::vector<int> block_start_;
    std::vector<std::array<std::uint8_t, block>> block_pattern_;
    bool blocks_fit_ = false;
    // The source row, with room to read a whole block from any of its columns.
    std::array<std::uint8_t, page_width + block> source_{};
    std::vector<std::uint8_t> widened_;  // the source row's bytes at the viewport's width
};

}  // namespace korvane

// The shown page at any window size: each page pixel as wide and tall as it falls on the window,
// its whole output pixels plain and the fraction at each edge blended into one output pixel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/machine.h"
#include "platform/present/palette_conversion.h"
#include "platform/present/scaling.h"

namespace korvane {

enum class ScalingMode { sharp, nearest, integer };

// How the page's pixels on one axis fall on the output's: for each output pixel the page pixels
// it covers (at most four, the window being at least 320x175) and the share of each, in 256ths.
class AxisMap {
  public:
    static constexpr int most_taps = 4;
    struct Pixel {
        int first = 0;  // the first page pixel it covers
        int taps = 1;   // how many page pixels it covers
        std::array<std::uint16_t, most_taps> weight{256, 0, 0, 0};
    };

    AxisMap() = default;
    AxisMap(int output_size, int source_size, bool blend);

    int size() const { return static_cast<int>(pixels_.size()); }
    const Pixel& operator[](int output) const { return pixels_[output]; }
    // The output pixels that show page pixel `source`, first and one past the last.
    int first_showing(int source) const { return first_showing_[source]; }
    int end_showing(int source) const { return end_showing_[source]; }
    // True when every output pixel shows exactly one page pixel.
    bool plain() const { return plain_; }

  private:
    std::vector<Pixel> pixels_;
    std::vector<int> first_showing_;
    std::vector<int> end_showing_;
    bool plain_ = true;
};

// The picture's rectangle in an output of this size for each way of scaling.
Viewport picture_viewport(int output_width, int output_height, bool square_pixels,
                          ScalingMode mode);

class SharpScaler {
  public:
    void fit(int width, int height, bool square_pixels, ScalingMode mode);
    int width() const { return width_; }
    int height() const { return height_; }
    const Viewport& viewport() const { return viewport_; }

    // The output rows (within the viewport, from its top) that show page rows first..last.
    int first_row_showing(int page_row) const { return rows_.first_showing(page_row); }
    int end_row_showing(int page_row) const { return rows_.end_showing(page_row); }
    // The same for the columns.
    int first_column_showing(int page_column) const { return columns_.first_showing(page_column); }
    int end_column_showing(int page_column) const { return columns_.end_showing(page_column); }

    // Writes output rows `from` to `to` (viewport rows, `to` excluded) of the page through the
    // sixteen colours, which are in any 8-bit-a-channel format; `pixels` is output row 0.
    void scale_rows(const Page& page, const std::array<std::uint32_t, 16>& colours, int from,
                    int to, std::uint32_t* pixels, std::ptrdiff_t pitch);
    // The same for only viewport columns `left` to `right` (excluded) of those rows.
    void scale_area(const Page& page, const std::array<std::uint32_t, 16>& colours, int from,
                    int to, int left, int right, std::uint32_t* pixels, std::ptrdiff_t pitch);
    // The same into a buffer of just that area: `first` is the pixel of row `from`, column `left`.
    void scale_area_into(const Page& page, const std::array<std::uint32_t, 16>& colours, int from,
                         int to, int left, int right, std::uint32_t* first, std::ptrdiff_t pitch);
    // The plain per-pixel form of scale_rows, which its way of working gives exactly.
    void scale_rows_reference(const Page& page, const std::array<std::uint32_t, 16>& colours,
                              int from, int to, std::uint32_t* pixels, std::ptrdiff_t pitch) const;
    // The border around the viewport, in all output rows.
    void fill_border(std::uint32_t border, std::uint32_t* pixels, std::ptrdiff_t pitch) const;

  private:
    void choose_entries(int left, int right);
    const std::uint32_t* page_row_entries(const Page& page, int page_row);
    void spread(const std::uint32_t* entries, std::uint32_t* out, int left, int right) const;

    int width_ = 0, height_ = 0;
    Viewport viewport_;
    AxisMap columns_, rows_;
    // An output row is made from one row of entries: the page pixels of its page rows through
    // the colours, then each output column that mixes several page pixels mixed across, each
    // mixed down the page rows the output row shows. `column_entry_` says which entry each
    // output column shows.
    std::vector<AxisMap::Pixel> mixed_columns_;
    std::vector<int> column_entry_;
    // The entries the columns being scaled need, first..end-1: page pixels, then mixed columns.
    struct EntryRange {
        int first = 0, end = 0;
    };
    std::array<EntryRange, 2> needed_{};
    PaletteConversion palette_;
    // The entries of the page rows under one output row, which page row each slot holds, and
    // the mix of them down.
    std::array<std::vector<std::uint32_t>, AxisMap::most_taps> entries_;
    std::array<int, AxisMap::most_taps> entries_row_{};
    std::vector<std::uint32_t> mixed_;
};

}  // namespace korvane

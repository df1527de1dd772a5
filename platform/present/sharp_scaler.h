// The shown page at any window size: each page pixel as wide and tall as it falls on the window,
// its whole output pixels plain and the fraction at each edge blended into one output pixel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/machine.h"
#include "platform/present/palette_conversion.h"
#include "platform/present/row_mixing.h"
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
    // `way` picks the processor's instructions, as for the palette conversion; every way gives
    // the same pixels.
    explicit SharpScaler(ConversionWay way = fastest_conversion_way());
    void fit(int width, int height, bool square_pixels, ScalingMode mode);
    int width() const { return width_; }
    int height() const { return height_; }
    const Viewport& viewport() const { return viewport_; }

    // The output rows (within the viewport, from its top) that show page rows first..last.
    int first_row_showing(int page_row) const { return rows_.first_showing(page_row); }
    int end_row_showing(int page_row) const { return rows_.end_showing(page_row); }

    // Writes output rows `from` to `to` (viewport rows, `to` excluded) of the page through the
    // sixteen colours, which are in any 8-bit-a-channel format; `pixels` is output row 0.
    void scale_rows(const Page& page, const std::array<std::uint32_t, 16>& colours, int from,
                    int to, std::uint32_t* pixels, std::ptrdiff_t pitch);
    // The same into a buffer of just those rows: `first_row` is viewport row `from`, column 0.
    void scale_rows_into(const Page& page, const std::array<std::uint32_t, 16>& colours, int from,
                         int to, std::uint32_t* first_row, std::ptrdiff_t pitch);
    // The plain per-pixel form of scale_rows, which its faster way of working gives exactly.
    void scale_rows_reference(const Page& page, const std::array<std::uint32_t, 16>& colours,
                              int from, int to, std::uint32_t* pixels, std::ptrdiff_t pitch) const;
    // The border around the viewport, in all output rows.
    void fill_border(std::uint32_t border, std::uint32_t* pixels, std::ptrdiff_t pitch) const;

    // Eight output columns mixed at once from the sixteen page pixels from `start`, which holds
    // all their taps: for each tap, each column's page column after `start` (its top bits set in
    // the second eight, for the blend between the two shuffles), and its share in the order of
    // the 16-bit lanes the mixing unpacks to (as for the edges below); a column of fewer taps has
    // shares of 0.
    struct ColumnGroup {
        int start;
        std::array<std::array<std::uint32_t, 8>, AxisMap::most_taps> column;
        std::array<std::array<std::uint16_t, 32>, AxisMap::most_taps> share;
    };

  private:
    // An output column that mixes two page columns, and which of the mixes it is.
    struct BlendedColumn {
        int x, first, mix;
    };
    void use_colours(const std::array<std::uint32_t, 16>& colours);
    const std::uint32_t* widened_row(const Page& page, int page_row, int slot);
    const std::uint32_t* converted_row(const Page& page, int page_row, int slot);
    void spread_row(const std::uint32_t* page_pixels, const std::uint32_t* edges,
                    std::uint32_t* out) const;
    void fit_spreading();
    void fit_column_groups();
    void mix_page_rows(const std::array<const std::uint32_t*, AxisMap::most_taps>& under,
                       const AxisMap::Pixel& row, std::uint32_t* out) const;
    void scale_spread_rows(const Page& page, int from, int to, std::uint32_t* first_row,
                           std::ptrdiff_t pitch);

    ConversionWay way_;

    int width_ = 0, height_ = 0;
    Viewport viewport_;
    AxisMap columns_, rows_;
    // Widening a row where no faster way below serves: the page column of every output column as
    // bytes through the palette, then the blended columns looked up from a table of each mix of
    // two colours.
    std::vector<std::uint16_t> column_source_;
    std::vector<std::uint8_t> column_bytes_;
    // For each whole block of 16 output columns: its first page column and where each of the 16
    // comes from after it, a byte shuffle, while every block spans 16 page columns or fewer.
    static constexpr std::size_t block = 16;
    std::vector<int> block_start_;
    std::vector<std::array<std::uint8_t, block>> block_pattern_;
    bool blocks_fit_ = false;
    std::array<std::uint8_t, page_width + block> source_{};  // room to read a block anywhere
    std::vector<BlendedColumn> blended_;
    std::vector<std::uint16_t> mix_weights_;      // the first column's share of each two-column mix
    std::vector<std::int32_t> many_tap_columns_;  // mixing three or four (a window below 640)
    // Below 640 columns with AVX2, eight output columns at a time (see ColumnGroup).
    std::vector<ColumnGroup> column_groups_;
    int column_taps_ = 1;                  // the most page columns an output column mixes
    std::vector<std::uint32_t> page_row_;  // a page row's pixels, with room to read 16 anywhere
    std::array<std::uint32_t, 16> colours_{};
    bool colours_known_ = false;
    PaletteConversion palette_;
    std::vector<std::uint32_t> mix_table_;  // [mix][first colour * 16 + second colour]
    // The latest widened page rows, one per tap of an output row, with the row each holds.
    std::array<std::vector<std::uint32_t>, AxisMap::most_taps> widened_;
    std::array<int, AxisMap::most_taps> widened_row_{};
    // At 640 output columns or more each output column shows one page pixel, or mixes two at
    // the edge between them, and no two output columns mix at the same edge. Then rows are mixed
    // at the page's width and spread across afterwards: the widened rows hold each page row's
    // pixels and, in the same slot of `edges_`, the mix at each edge that an output column
    // shows (edge i between page pixels i and i+1). Each block of eight output columns is one
    // 32-bit shuffle of the eight pixels from its first page column, taken from the edges where
    // its pattern byte has its top bit set.
    static constexpr std::size_t spread_block = 8;
    static constexpr int from_edge = 0x80;
    bool spread_ = false;
    bool doubled_ = false;  // twice across, every page pixel two output pixels
    bool any_edges_ = false;
    std::vector<int> spread_start_;
    std::vector<std::array<std::uint8_t, spread_block>> spread_pattern_;
    // The first page pixel's share of each edge's mix, 0 at an edge no output column mixes; for
    // eight edges at once, as 128ths in the order of the 16-bit lanes the mixing unpacks to.
    std::vector<std::uint16_t> edge_weight_;
    std::vector<std::array<std::int16_t, 32>> edge_shares_;
    std::array<std::vector<std::uint32_t>, AxisMap::most_taps> edges_;
    std::vector<std::uint32_t> mixed_edges_;
    // The latest output row spread, and the page row it shows whole (-1: a mix of rows).
    std::vector<std::uint32_t> spread_pixels_;
    int spread_row_shows_ = -1;
    std::vector<std::uint32_t> mixed_;  // a blended row at the page's width, before spreading
};

}  // namespace korvane

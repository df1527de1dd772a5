// The menu's text in a window narrower than the page (900x400 shows 533 columns for 640): every
// column of every glyph still shows, where nearest-neighbour scaling drops one in six.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "platform/present/sharp_scaler.h"
#include "support/png_image.h"
#include "support/programs.h"

namespace korvane::testing {
namespace {

constexpr int cell_width = 8, cell_height = 14;

std::unique_ptr<Page> menu_page() {
    const RunResult run = run_headless("kestrum", "tap space\npolls 3\nshot menu.png\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const PngImage shot = load_png(test_folder() / "menu.png");
    auto page = std::make_unique<Page>();
    if (shot.width != page_width || shot.height != page_height) return page;
    page->draw([&](const raster::View& view) {
        for (int y = 0; y < page_height; ++y) {
            for (int x = 0; x < page_width; ++x) {
                *view.at(x, y) = static_cast<std::uint8_t>(shot.colour_at(x, y));
            }
        }
        return raster::Box{0, 0, view.width - 1, view.height - 1};
    });
    return page;
}

// How far a pixel has gone from `from` towards `to`, 0-1, over the three channels.
double towards(std::uint32_t pixel, std::uint32_t from, std::uint32_t to) {
    double along = 0, length = 0;
    for (int k = 0; k < 3; ++k) {
        const double d = static_cast<double>(to >> 8 * k & 255) - (from >> 8 * k & 255);
        along += d * ((static_cast<double>(pixel >> 8 * k & 255)) - (from >> 8 * k & 255));
        length += d * d;
    }
    return length == 0 ? 1 : along / length;
}

// The glyph columns (cell and column in it) whose ink no output pixel shows at least this
// strongly.
int columns_lost(const Page& page, ScalingMode mode, double strength) {
    const Viewport v = picture_viewport(900, 400, false, mode);
    SharpScaler scaler;
    scaler.fit(v.width, v.height, false, mode);
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < 16; ++i) colours[i] = palette_rgb[i];
    std::vector<std::uint32_t> out(static_cast<std::size_t>(v.width) * v.height);
    scaler.scale_rows(page, colours, 0, v.height, out.data(), v.width * 4);
    const AxisMap columns(v.width, page_width, mode != ScalingMode::nearest);
    int lost = 0;
    for (int row = 0; row < 25; ++row) {
        for (int cell = 0; cell < 80; ++cell) {
            // The cell's commonest colour is its background; any other is ink.
            std::map<int, int> seen;
            for (int y = 0; y < cell_height; ++y) {
                for (int x = 0; x < cell_width; ++x) {
                    ++seen[page[(row * cell_height + y) * page_width + cell * cell_width + x]];
                }
            }
            int background = 0, most = 0;
            for (const auto& [colour, count] : seen) {
                if (count > most) background = colour, most = count;
            }
            for (int x = cell * cell_width; x < (cell + 1) * cell_width; ++x) {
                double best = -1;
                for (int y = row * cell_height; y < (row + 1) * cell_height; ++y) {
                    const int ink = page[y * page_width + x];
                    if (ink == background) continue;
                    best = std::max(best, 0.0);
                    for (int ox = columns.first_showing(x); ox < columns.end_showing(x); ++ox) {
                        for (int oy = scaler.first_row_showing(y); oy < scaler.end_row_showing(y);
                             ++oy) {
                            best = std::max(best, towards(out[oy * v.width + ox],
                                                          palette_rgb[background], palette_rgb[ink]));
                        }
                    }
                }
                lost += best >= 0 && best < strength;
            }
        }
    }
    return lost;
}

TEST(Legibility, EveryGlyphColumnOfTheMenuShowsAt900x400) {
    const auto page = menu_page();
    // A page column is 0.83 of an output column there: at least 0.41 of some output pixel.
    EXPECT_EQ(columns_lost(*page, ScalingMode::sharp, 0.4), 0);
    EXPECT_GT(columns_lost(*page, ScalingMode::nearest, 0.4), 100)
        << "nearest-neighbour drops columns, which is what this check is to catch";
}

}  // namespace
}  // namespace korvane::testing

// The window's scaler against the plain per-pixel area mean at whole and fractional sizes, its
// rows against the page rows they show, and the ways of placing the picture.
#include "platform/present/sharp_scaler.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <utility>

#include "platform/page_picture.h"
#include "platform/present/present_tracker.h"
#include "support/sharp_reference.h"

namespace korvane::testing {
namespace {

// Blocks of colour with lone pixels and one-pixel lines in them, the shapes text and strokes have.
std::unique_ptr<Page> busy_page() {
    auto page = std::make_unique<Page>();
    std::mt19937 random(14);
    page->draw([&](const raster::View& view) {
        for (int y = 0; y < page_height; ++y) {
            for (int x = 0; x < page_width; ++x) {
                const int block = (x / 7 + y / 5) % 16;
                *view.at(x, y) =
                    static_cast<std::uint8_t>(random() % 9 == 0 ? random() % 16 : block);
            }
        }
        return raster::Box{0, 0, view.width - 1, view.height - 1};
    });
    return page;
}

std::array<std::uint32_t, 16> rgb_colours() {
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < 16; ++i) colours[i] = palette_rgb[i];
    return colours;
}

// The scaler's whole output at this size, 0xRRGGBB.
std::vector<std::uint32_t> scaled_by_scaler(SharpScaler& scaler, const Page& page, int width,
                                            int height) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height, 0xABCDEF);
    scaler.fill_border(0, out.data(), width * 4);
    scaler.scale_rows(page, rgb_colours(), 0, scaler.viewport().height, out.data(), width * 4);
    return out;
}

struct SizeCase {
    int width, height;
    bool square_pixels;
    int exact;  // the largest channel difference allowed from the reference
};

const SizeCase size_cases[] = {
    {640, 350, true, 0},     // one to one
    {1280, 700, true, 0},    // twice each way
    {1920, 1050, true, 0},   // three times
    {1280, 960, false, 3},   // the default window: twice across, 2.74 times down
    {900, 400, false, 3},    // narrower than the page: 533 columns for 640
    {1000, 700, false, 3},   // 1.46 across, 2 down
    {320, 175, false, 3},    // the smallest window
    {3840, 2160, false, 3},  // 4K full screen: 4.5 times across, 6.17 down
};

TEST(SharpScaler, MatchesTheAreaMeanOfThePagePixelsAtEverySize) {
    const auto page = busy_page();
    std::vector<std::uint32_t> page_rgb(page->size());
    for (std::size_t i = 0; i < page->size(); ++i) page_rgb[i] = palette_rgb[(*page)[i]];
    for (const SizeCase& c : size_cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SharpScaler scaler;
        scaler.fit(c.width, c.height, c.square_pixels, ScalingMode::sharp);
        const Viewport v = scaler.viewport();
        EXPECT_EQ(v.x, (c.width - v.width) / 2);
        EXPECT_EQ(v.y, (c.height - v.height) / 2);
        const std::vector<std::uint32_t> out = scaled_by_scaler(scaler, *page, c.width, c.height);
        const std::vector<std::uint32_t> expected =
            area_scaled(page_rgb, page_width, page_height, v.width, v.height);
        int worst = 0, border = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::uint32_t got = out[static_cast<std::size_t>(y) * c.width + x];
                if (x < v.x || x >= v.x + v.width || y < v.y || y >= v.y + v.height) {
                    border += got != 0;
                    continue;
                }
                const std::uint32_t want =
                    expected[static_cast<std::size_t>(y - v.y) * v.width + x - v.x];
                worst = std::max(worst, channel_difference(got, want));
            }
        }
        EXPECT_LE(worst, c.exact);
        EXPECT_EQ(border, 0) << "the letterbox is black all round";
    }
}

constexpr ScalingMode every_mode[] = {ScalingMode::sharp, ScalingMode::nearest,
                                      ScalingMode::integer};

// The scaler's fast way of working against its plain per-pixel form, pixel for pixel: whole
// multiples, fractions above and below one, odd sizes, every way of scaling, and row ranges that
// start inside a run of rows showing one page row.
TEST(SharpScaler, GivesExactlyItsPlainPerPixelFormAtEverySize) {
    const auto page = busy_page();
    struct Size {
        int width, height;
        bool square_pixels;
    };
    const Size sizes[] = {
        {640, 350, true},    {1280, 700, true},   {1920, 1050, true},  {1280, 960, false},
        {1281, 961, false},  {900, 400, false},   {641, 351, false},   {641, 351, true},
        {1000, 700, false},  {320, 175, false},   {333, 181, true},    {500, 300, false},
        {1920, 1080, false}, {2560, 1440, false}, {3840, 2160, false}, {3840, 2160, true}};
    for (const Size& s : sizes) {
        for (const ScalingMode mode : every_mode) {
            SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " mode " +
                         std::to_string(static_cast<int>(mode)));
            SharpScaler scaler;
            scaler.fit(s.width, s.height, s.square_pixels, mode);
            const Viewport& v = scaler.viewport();
            ASSERT_TRUE(v.x >= 0 && v.y >= 0 && v.x + v.width <= s.width &&
                        v.y + v.height <= s.height)
                << "the picture lies within the output";
            const int height = v.height;
            const std::size_t pixels = static_cast<std::size_t>(s.width) * s.height;
            std::vector<std::uint32_t> fast(pixels, 0xABCDEF), plain(pixels, 0xABCDEF);
            const int ranges[][2] = {
                {0, height}, {height / 3 + 1, height / 2}, {height - 1, height}};
            for (const auto& [from, to] : ranges) {
                std::fill(fast.begin(), fast.end(), 0xABCDEF);
                std::fill(plain.begin(), plain.end(), 0xABCDEF);
                scaler.scale_rows(*page, rgb_colours(), from, to, fast.data(), s.width * 4);
                scaler.scale_rows_reference(*page, rgb_colours(), from, to, plain.data(),
                                            s.width * 4);
                std::size_t differ = 0, first = pixels;
                for (std::size_t i = 0; i < pixels; ++i) {
                    if (fast[i] == plain[i]) continue;
                    ++differ;
                    first = std::min(first, i);
                }
                EXPECT_EQ(differ, 0u) << "rows " << from << "-" << to << ", first at x "
                                      << first % s.width << " y " << first / s.width;
            }
        }
    }
}

// A present scales only the columns between a frame's changes: the area gives the whole
// picture's pixels there and writes nothing around it, wherever its edges fall (inside a page
// pixel's run of columns, on a blended column, at the viewport's edges), also when the area is
// scaled into a strip of its own a few rows at a time.
TEST(SharpScaler, AnAreaGivesThePixelsOfTheWholePictureThereAndNothingElse) {
    const auto page = busy_page();
    struct Size {
        int width, height;
        bool square_pixels;
    };
    const Size sizes[] = {{1280, 960, false}, {1920, 1050, true}, {900, 400, false},
                          {1000, 700, false}, {320, 175, false},  {3840, 2160, false}};
    for (const Size& s : sizes) {
        for (const ScalingMode mode : every_mode) {
            SharpScaler scaler;
            scaler.fit(s.width, s.height, s.square_pixels, mode);
            const Viewport& v = scaler.viewport();
            const std::size_t pixels = static_cast<std::size_t>(s.width) * s.height;
            std::vector<std::uint32_t> whole(pixels, 0xABCDEF);
            scaler.scale_rows_reference(*page, rgb_colours(), 0, v.height, whole.data(),
                                        s.width * 4);
            // The columns showing page pixels 100 and 101 (at least one column, as below one
            // to one a page pixel may show in none).
            const int shown_left = scaler.first_column_showing(100);
            const int shown_right = std::max(shown_left + 1, scaler.end_column_showing(101));
            const int areas[][4] = {{0, v.height, 0, v.width},
                                    {v.height / 3 + 1, v.height / 2, 1, 2},
                                    {7, 40, v.width / 3 + 1, v.width / 2 + 1},
                                    {v.height - 5, v.height, v.width - 3, v.width},
                                    {0, 3, shown_left, shown_right}};
            for (const auto& [from, to, left, right] : areas) {
                SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " mode " +
                             std::to_string(static_cast<int>(mode)) + " rows " +
                             std::to_string(from) + "-" + std::to_string(to) + " columns " +
                             std::to_string(left) + "-" + std::to_string(right));
                std::vector<std::uint32_t> out(pixels, 0xABCDEF);
                scaler.scale_area(*page, rgb_colours(), from, to, left, right, out.data(),
                                  s.width * 4);
                const int strip_rows = 7, area_width = right - left;
                std::vector<std::uint32_t> strip(static_cast<std::size_t>(strip_rows) * area_width);
                std::size_t differ = 0, strip_differ = 0;
                for (int y = from; y < to; y += strip_rows) {
                    const int end = std::min(to, y + strip_rows);
                    scaler.scale_area_into(*page, rgb_colours(), y, end, left, right, strip.data(),
                                           area_width * 4);
                    for (int row = y; row < end; ++row) {
                        for (int x = left; x < right; ++x) {
                            const std::size_t at =
                                static_cast<std::size_t>(v.y + row) * s.width + v.x + x;
                            strip_differ += strip[static_cast<std::size_t>(row - y) * area_width +
                                                  (x - left)] != whole[at];
                        }
                    }
                }
                for (int y = 0; y < s.height; ++y) {
                    for (int x = 0; x < s.width; ++x) {
                        const bool inside =
                            y >= v.y + from && y < v.y + to && x >= v.x + left && x < v.x + right;
                        const std::size_t at = static_cast<std::size_t>(y) * s.width + x;
                        differ += out[at] != (inside ? whole[at] : 0xABCDEFu);
                    }
                }
                EXPECT_EQ(differ, 0u) << "in the picture";
                EXPECT_EQ(strip_differ, 0u) << "in strips";
            }
        }
    }
}

TEST(SharpScaler, AboveOneOnlyOneOutputPixelAtEachEdgeIsBlended) {
    // Across 1.46 and down 2.74: between two page pixels at most one output pixel mixes them, so
    // a page pixel shows whole in all its output pixels but the one at each edge.
    for (const auto& [output, source] : {std::pair{933, 640}, std::pair{960, 350}}) {
        const AxisMap map(output, source, true);
        for (int x = 0; x < map.size(); ++x) EXPECT_LE(map[x].taps, 2) << x;
        for (int i = 0; i < source; ++i) {
            int whole = 0;
            for (int x = map.first_showing(i); x < map.end_showing(i); ++x) {
                whole += map[x].taps == 1;
            }
            const int span = map.end_showing(i) - map.first_showing(i);
            EXPECT_GE(whole, output / source - 1) << i;
            EXPECT_LE(span, whole + 2) << i;
        }
    }
}

TEST(SharpScaler, RowsShowingAPageRowAreExactlyThoseThatUseIt) {
    for (const auto& [output, source] :
         {std::pair{960, 350}, std::pair{400, 350}, std::pair{175, 350}, std::pair{2160, 350}}) {
        for (const bool blend : {true, false}) {
            const AxisMap map(output, source, blend);
            for (int i = 0; i < source; ++i) {
                for (int y = 0; y < output; ++y) {
                    const bool uses = map[y].first <= i && i < map[y].first + map[y].taps;
                    const bool inside = y >= map.first_showing(i) && y < map.end_showing(i);
                    EXPECT_EQ(uses, inside) << output << " " << i << " " << y << " " << blend;
                }
            }
        }
    }
}

TEST(SharpScaler, NearestAndIntegerPlaceThePictureTheirWay) {
    const auto page = busy_page();
    SharpScaler nearest;
    nearest.fit(900, 500, false, ScalingMode::nearest);
    const std::vector<std::uint32_t> out = scaled_by_scaler(nearest, *page, 900, 500);
    const Viewport v = nearest.viewport();
    for (int y = 0; y < v.height; ++y) {
        const int sy = source_pixel(y, v.height, page_height);
        for (int x = 0; x < v.width; ++x) {
            const int sx = source_pixel(x, v.width, page_width);
            ASSERT_EQ(out[static_cast<std::size_t>(v.y + y) * 900 + v.x + x],
                      palette_rgb[(*page)[sy * page_width + sx]]);
        }
    }
    struct Placed {
        int width, height;
        bool square_pixels;
        Viewport expected;
    };
    for (const Placed& p :
         {Placed{1920, 1080, false, {320, 60, 1280, 960}},
          Placed{3840, 2160, false, {640, 120, 2560, 1920}},
          Placed{1920, 1080, true, {0, 15, 1920, 1050}}, Placed{600, 400, false, {33, 0, 533, 400}},
          Placed{900, 400, false, {183, 0, 533, 400}}}) {
        const Viewport got =
            picture_viewport(p.width, p.height, p.square_pixels, ScalingMode::integer);
        EXPECT_EQ(got.x, p.expected.x);
        EXPECT_EQ(got.y, p.expected.y);
        EXPECT_EQ(got.width, p.expected.width);
        EXPECT_EQ(got.height, p.expected.height);
    }
}

TEST(PresentTracker, ReportsOnlyTheRowsThatDifferFromTheLastPresent) {
    PresentTracker tracker;
    auto page = std::make_unique<Page>();
    const std::vector<RowSpan> first = tracker.take_changes(*page);
    ASSERT_EQ(first.size(), 1u) << "at first the whole picture is new";
    EXPECT_EQ(first[0].first, 0);
    EXPECT_EQ(first[0].end, page_height);
    EXPECT_TRUE(tracker.take_changes(*page).empty()) << "the same picture again";
    set_pixel(*page, 5, 10, 3);
    set_pixel(*page, 639, 11, 3);
    set_pixel(*page, 0, 349, 1);
    const std::vector<RowSpan> spans = tracker.take_changes(*page);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].first, 10);
    EXPECT_EQ(spans[0].end, 12);
    EXPECT_EQ(spans[0].left, 5) << "a span's columns hold the changes of all its rows";
    EXPECT_EQ(spans[0].right, 640);
    EXPECT_EQ(spans[1].first, 349);
    EXPECT_EQ(spans[1].end, 350);
    EXPECT_EQ(spans[1].left, 0);
    EXPECT_EQ(spans[1].right, 1);
    set_pixel(*page, 300, 20, 5);
    set_pixel(*page, 302, 20, 5);
    const std::vector<RowSpan> narrow = tracker.take_changes(*page);
    ASSERT_EQ(narrow.size(), 1u);
    EXPECT_EQ(narrow[0].left, 300) << "from the first change to the last";
    EXPECT_EQ(narrow[0].right, 303);
    tracker.forget();
    EXPECT_EQ(tracker.take_changes(*page).size(), 1u);

    const std::vector<RowSpan> spans_joined = joined({{5, 9}, {0, 3}, {9, 12}, {2, 4}, {20, 20}});
    ASSERT_EQ(spans_joined.size(), 2u);
    EXPECT_EQ(spans_joined[0].first, 0);
    EXPECT_EQ(spans_joined[0].end, 4);
    EXPECT_EQ(spans_joined[1].first, 5);
    EXPECT_EQ(spans_joined[1].end, 12);
    const std::vector<RowSpan> columns_joined =
        joined({{0, 4, 10, 20}, {4, 6, 2, 12}, {7, 8, 0, 1}});
    ASSERT_EQ(columns_joined.size(), 2u);
    EXPECT_EQ(columns_joined[0].left, 2) << "joined spans take the columns of both";
    EXPECT_EQ(columns_joined[0].right, 20);
    EXPECT_EQ(columns_joined[1].left, 0);
    EXPECT_EQ(columns_joined[1].right, 1);
}

}  // namespace
}  // namespace korvane::testing

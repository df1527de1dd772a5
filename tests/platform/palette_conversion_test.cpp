// The window's palette conversion, and its nearest-neighbour scaling against a
// pixel-by-pixel reference: every byte, every length and offset, every window shape, bars and
// edges included.
#include "platform/present/palette_conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/present/scaling.h"
#include "platform/present/sharp_scaler.h"

namespace korvane {
namespace {

// Four different bytes in every colour and no two colours alike, so a byte taken from the wrong
// plane or the wrong pixel shows.
std::array<std::uint32_t, 16> distinct_colours() {
    std::array<std::uint32_t, 16> colours{};
    for (std::uint32_t i = 0; i < 16; ++i) {
        colours[i] = (0x10u + i) << 24 | (0x50u + i) << 16 | (0x90u + i) << 8 | (0xD0u + i);
    }
    return colours;
}

// A byte above 15 never reaches a page; should one, it shows as colour 0.
std::uint32_t reference_colour(std::uint8_t index) {
    return distinct_colours()[index < 16 ? index : 0];
}

constexpr std::uint32_t border = 0xCAFEF00D;
constexpr std::uint32_t untouched = 0x5EED5EED;

class Conversion : public ::testing::Test {
  protected:
    PaletteConversion palette{distinct_colours()};
};

TEST_F(Conversion, EveryByteGivesTheTablesColour) {
    std::array<std::uint8_t, 256> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    std::vector<std::uint32_t> pixels(bytes.size());
    palette.convert(bytes.data(), pixels.data(), bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        EXPECT_EQ(pixels[i], reference_colour(bytes[i])) << "byte " << i;
        EXPECT_EQ(palette.colour(bytes[i]), reference_colour(bytes[i])) << "byte " << i;
    }
}

TEST_F(Conversion, EveryLengthAndOffsetConvertsExactlyItsPixels) {
    // Lengths around whole blocks of sixteen and start points off any alignment; nothing before
    // or after the run is written.
    std::mt19937 random(8);
    std::vector<std::uint8_t> bytes(700);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random() % 20);
    for (std::size_t offset = 0; offset < 17; ++offset) {
        for (std::size_t length :
             {0, 1, 7, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 639, 640, 641}) {
            std::vector<std::uint32_t> pixels(length + offset + 2, untouched);
            palette.convert(bytes.data() + offset, pixels.data() + offset, length);
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                const bool inside = i >= offset && i < offset + length;
                ASSERT_EQ(pixels[i], inside ? reference_colour(bytes[i]) : untouched)
                    << "offset " << offset << ", length " << length << ", pixel " << i;
            }
        }
    }
}

struct OutputCase {
    const char* name;
    int width, height;
    bool square_pixels;
};

const OutputCase output_cases[] = {
    {"page_one_to_one", 640, 350, true},
    {"one_times", 640, 480, false},
    {"default_on_1080_lines", 1280, 960, false},
    {"three_times", 1920, 1440, false},
    {"two_times_square", 1280, 700, true},
    {"bars_left_and_right", 900, 500, false},
    {"bars_above_and_below", 500, 611, false},
    {"smallest_window", 320, 175, false},
    {"narrower_than_a_page", 600, 450, false},
    {"one_column_over_a_page", 641, 481, false},
    {"odd_width_not_a_whole_block", 1283, 962, false},
    {"wide_square_bars", 1000, 350, true},
    {"tiny", 17, 9, false},
    {"one_pixel", 1, 1, false},
};

// A page of every colour with runs and single pixels, its corners marked.
std::unique_ptr<Page> test_page() {
    auto page = std::make_unique<Page>();
    std::mt19937 random(350);
    page->draw([&](const raster::View& view) {
        std::uint8_t* const pixels = view.pixels;
        for (std::size_t i = 0; i < Page::size(); ++i) {
            pixels[i] = static_cast<std::uint8_t>(random() % 7 == 0 ? random() % 16 : (i / 3) % 16);
        }
        pixels[0] = 1;
        pixels[page_width - 1] = 2;
        pixels[(page_height - 1) * page_width] = 3;
        pixels[Page::size() - 1] = 4;
        return raster::Box{0, 0, view.width - 1, view.height - 1};
    });
    return page;
}

// Pixel by pixel: the letterbox, the source pixel under each output pixel's centre, its colour.
std::vector<std::uint32_t> reference_picture(const Page& page, const OutputCase& c) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(c.width) * c.height, border);
    const Viewport v = letterbox(c.width, c.height, c.square_pixels);
    for (int y = 0; y < v.height; ++y) {
        const int sy = source_pixel(y, v.height, page_height);
        for (int x = 0; x < v.width; ++x) {
            const int sx = source_pixel(x, v.width, page_width);
            out[static_cast<std::size_t>(v.y + y) * c.width + v.x + x] =
                reference_colour(page[static_cast<std::size_t>(sy) * page_width + sx]);
        }
    }
    return out;
}

// The scaler's output, `stride` pixels a row, letterbox included.
std::vector<std::uint32_t> scaled_nearest(SharpScaler& scaler, const Page& page,
                                          const OutputCase& c, int stride) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(stride) * c.height, untouched);
    scaler.fit(c.width, c.height, c.square_pixels, ScalingMode::nearest);
    scaler.fill_border(border, pixels.data(), stride * 4);
    scaler.scale_rows(page, distinct_colours(), 0, scaler.viewport().height, pixels.data(),
                      stride * 4);
    return pixels;
}

TEST(NearestScaling, EveryWindowShapeShowsThePagePixelForPixel) {
    const auto page = test_page();
    SharpScaler scaler;
    for (const OutputCase& c : output_cases) {
        SCOPED_TRACE(c.name);
        // Rows longer than the picture, as a window surface may have: the rest stays untouched.
        const int stride = c.width + 5;
        const std::vector<std::uint32_t> pixels = scaled_nearest(scaler, *page, c, stride);
        const std::vector<std::uint32_t> expected = reference_picture(*page, c);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < stride; ++x) {
                const std::uint32_t want =
                    x < c.width ? expected[static_cast<std::size_t>(y) * c.width + x] : untouched;
                const std::uint32_t got = pixels[static_cast<std::size_t>(y) * stride + x];
                if (got != want && ++wrong <= 5) {
                    ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << got
                                  << " instead of " << want;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(NearestScaling, AResizedWindowIsFittedAfresh) {
    // The same scaler through a shrink and a grow, as a window being dragged uses it.
    const auto page = test_page();
    SharpScaler scaler;
    for (const OutputCase& c : {output_cases[2], output_cases[7], output_cases[3]}) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(scaled_nearest(scaler, *page, c, c.width) == reference_picture(*page, c));
    }
}

}  // namespace
}  // namespace korvane

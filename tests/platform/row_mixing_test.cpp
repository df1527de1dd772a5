// Mixing two rows of pixels, two channels at a time in 32 bits, against each channel mixed on its
// own, over every pair of channel values and every share, and into either row.
#include "platform/present/row_mixing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {
namespace {

// Channel c of pixel i runs over all 256 values in its own order, so each channel meets every
// pair of values and a channel or pixel taken from the wrong place shows.
std::uint32_t spread_pixel(std::uint32_t i) {
    const std::uint32_t v = i & 255;
    return v | (255 - v) << 8 | (v ^ 0xA5u) << 16 | ((v * 7) & 255) << 24;
}

// Each channel's weighted mean, rounded half up, worked out on its own.
std::uint32_t mix_by_channel(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t mean =
            ((a >> shift & 255) * weight + (b >> shift & 255) * (256 - weight) + 128) / 256;
        out |= mean << shift;
    }
    return out;
}

constexpr int row_length = 259;  // every value once, then three more: a tail past each width
constexpr std::uint32_t past_the_row = 0x5EED5EED;

TEST(RowMixing, GivesThePlainMixForEveryPairOfValuesAndEveryShare) {
    std::vector<std::uint32_t> a(row_length), b(row_length);
    for (int i = 0; i < row_length; ++i) a[i] = spread_pixel(static_cast<std::uint32_t>(i));
    std::vector<std::uint32_t> out(row_length + 1);
    int wrong = 0;
    for (std::uint32_t second = 0; second < 256; ++second) {
        // A row of one value mixed with a row of all values covers every pair once.
        const std::uint32_t flat = second * 0x01010101u;
        std::fill(b.begin(), b.end(), flat);
        for (std::uint32_t weight = 0; weight <= 256; ++weight) {
            out.back() = past_the_row;
            mix_rows(a.data(), b.data(), out.data(), row_length, weight);
            for (int i = 0; i < row_length && wrong < 5; ++i) {
                const std::uint32_t want = mix_by_channel(a[i], b[i], weight);
                if (out[i] == want) continue;
                ++wrong;
                ADD_FAILURE() << std::hex << "pixel " << std::dec << i << " weight " << weight
                              << std::hex << ": " << a[i] << " with " << b[i] << " gave " << out[i]
                              << ", not " << want;
            }
            ASSERT_EQ(out.back(), past_the_row) << "wrote past the row, weight " << weight;
        }
    }
}

TEST(RowMixing, MixesIntoEitherOfItsRows) {
    std::vector<std::uint32_t> a(row_length), b(row_length), want(row_length);
    for (int i = 0; i < row_length; ++i) {
        a[i] = spread_pixel(static_cast<std::uint32_t>(i));
        b[i] = spread_pixel(static_cast<std::uint32_t>(i * 37 + 11));
        want[i] = mix_by_channel(a[i], b[i], 77);
    }
    std::vector<std::uint32_t> into_a = a, into_b = b;
    mix_rows(into_a.data(), b.data(), into_a.data(), row_length, 77);
    mix_rows(a.data(), into_b.data(), into_b.data(), row_length, 77);
    EXPECT_EQ(into_a, want);
    EXPECT_EQ(into_b, want);
}

}  // namespace
}  // namespace korvane

// Mixing two rows of pixels, each processor's way against the plain per-channel mix, over every
// pair of channel values and every share, with rows whose length no vector width divides.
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

constexpr int row_length = 259;  // every value once, then three more: a tail past each width
constexpr std::uint32_t untouched = 0x5EED5EED;

class RowMixing : public ::testing::TestWithParam<ConversionWay> {
  protected:
    void SetUp() override {
        if (!conversion_way_available(GetParam())) GTEST_SKIP() << "not on this processor";
    }
};

TEST_P(RowMixing, GivesThePlainMixForEveryPairOfValuesAndEveryShare) {
    std::vector<std::uint32_t> a(row_length), b(row_length);
    for (int i = 0; i < row_length; ++i) a[i] = spread_pixel(static_cast<std::uint32_t>(i));
    std::vector<std::uint32_t> out(row_length + 1);
    int wrong = 0;
    for (std::uint32_t second = 0; second < 256; ++second) {
        // A row of one value mixed with a row of all values covers every pair once.
        const std::uint32_t flat = second * 0x01010101u;
        std::fill(b.begin(), b.end(), flat);
        for (std::uint32_t weight = 0; weight <= 256; ++weight) {
            out.back() = untouched;
            mix_rows(a.data(), b.data(), out.data(), row_length, weight, GetParam());
            for (int i = 0; i < row_length && wrong < 5; ++i) {
                const std::uint32_t want = mix(a[i], b[i], weight);
                if (out[i] == want) continue;
                ++wrong;
                ADD_FAILURE() << std::hex << "pixel " << std::dec << i << " weight " << weight
                              << std::hex << ": " << a[i] << " with " << b[i] << " gave " << out[i]
                              << ", not " << want;
            }
            ASSERT_EQ(out.back(), untouched) << "wrote past the row, weight " << weight;
        }
    }
}

TEST_P(RowMixing, MixesIntoEitherOfItsRows) {
    std::vector<std::uint32_t> a(row_length), b(row_length), want(row_length);
    for (int i = 0; i < row_length; ++i) {
        a[i] = spread_pixel(static_cast<std::uint32_t>(i));
        b[i] = spread_pixel(static_cast<std::uint32_t>(i * 37 + 11));
        want[i] = mix(a[i], b[i], 77);
    }
    std::vector<std::uint32_t> into_a = a, into_b = b;
    mix_rows(into_a.data(), b.data(), into_a.data(), row_length, 77, GetParam());
    mix_rows(a.data(), into_b.data(), into_b.data(), row_length, 77, GetParam());
    EXPECT_EQ(into_a, want);
    EXPECT_EQ(into_b, want);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, RowMixing,
                         ::testing::Values(ConversionWay::table, ConversionWay::shuffle,
                                           ConversionWay::wide_shuffle),
                         [](const ::testing::TestParamInfo<ConversionWay>& info) {
                             switch (info.param) {
                                 case ConversionWay::shuffle:
                                     return std::string("shuffle");
                                 case ConversionWay::wide_shuffle:
                                     return std::string("wide_shuffle");
                                 default:
                                     return std::string("table");
                             }
                         });

}  // namespace
}  // namespace korvane

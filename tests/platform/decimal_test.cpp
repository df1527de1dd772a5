// Floats as shortest digits and texts as floats, held against the standard library's to_chars
// and from_chars wherever the library has them for floats.
#include "platform/decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {
namespace {

#if defined(__cpp_lib_to_chars)

float float_of(std::uint32_t bits) {
    float x = 0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// Positive finite floats: a stride through all of them, and both ends of every binade, where
// the floats below a power of two are closer together than those above.
std::vector<float> sample_floats() {
    std::vector<float> floats;
    for (std::uint32_t bits = 0; bits < 0x7f800000U; bits += 9973) floats.push_back(float_of(bits));
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
        for (std::uint32_t mantissa : {0U, 1U, 2U, 0x7ffffeU, 0x7fffffU}) {
            floats.push_back(float_of(exponent << 23 | mantissa));
        }
    }
    return floats;
}

Decimal library_decimal(float x) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    Decimal decimal;
    const std::size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.') decimal.digits += c;
    }
    std::from_chars(text.data() + e + 2, text.data() + text.size(), decimal.exponent);
    if (text[e + 1] == '-') decimal.exponent = -decimal.exponent;
    return decimal;
}

TEST(ShortestDecimal, WritesTheDigitsToCharsWrites) {
    for (float x : sample_floats()) {
        const Decimal ours = shortest_decimal(x);
        const Decimal library = library_decimal(x);
        ASSERT_EQ(ours.digits, library.digits) << "x = " << x;
        ASSERT_EQ(ours.exponent, library.exponent) << "x = " << x;
    }
}

// What from_chars makes of `text`: the float, or nothing when it is out of range.
bool library_read(const std::string& text, float& value) {
    return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
}

TEST(ReadDecimal, ReadsAsFromCharsReads) {
    std::vector<std::string> texts = {"0",
                                      "0.",
                                      ".5",
                                      "00012.50",
                                      "1e39",
                                      "1e-46",
                                      "7e-46",
                                      "7.1e-46",
                                      "1.4e-45",
                                      "0e999",
                                      "0.000e-99",
                                      "3.4028235e38",
                                      "3.4028236e38",
                                      "340282356779733661637539395458142568448",
                                      "1e-40",
                                      "16777217",
                                      "16777219",
                                      "0.1e2",
                                      "12345678901234567890123456789e-20"};
    // Shortest texts, and texts halfway between neighbouring floats, which round to the even one.
    for (float x : sample_floats()) {
        char buffer[64];
        auto end =
            std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific).ptr;
        texts.emplace_back(buffer, end);
        end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(x) * (1 + 0x1p-24),
                            std::chars_format::scientific)
                  .ptr;
        texts.emplace_back(buffer, end);
    }
    for (const std::string& text : texts) {
        float ours = -1, library = -1;
        const bool read = read_decimal(text, ours);
        ASSERT_EQ(read, library_read(text, library)) << text;
        if (read) {
            ASSERT_EQ(ours, library) << text;
        }
    }
}

#else

TEST(ShortestDecimal, WritesTheDigitsToCharsWrites) {
    GTEST_SKIP() << "this standard library has no float to_chars to compare with";
}

#endif

}  // namespace
}  // namespace korvane

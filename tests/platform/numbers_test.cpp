// The numeric helpers: rounding, floor, numbers as texts and back, sign and lower case.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/platform.h"

namespace korvane {
namespace {

// Tables of exact input and expected pairs pin the edge cases of each helper. For rounding and the
// number texts, wide sweeps then back them up. The sweeps step through raw 32-bit float patterns,
// so they meet both signs and every exponent, and they check rounding against an independent
// double computation and text by reading it back. The helpers are called directly, and the tests
// share no state beyond these constants, so they can run in any order.
constexpr float nan_value = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

TEST(RoundInt, HalvesGoToTheEvenNeighbour) {
    struct Case {
        float x;
        int expected;
    };
    // Several inputs defeat the usual floor(x + 0.5) in single precision. 0.49999997 + 0.5 rounds
    // up to 1 before the floor, and 8388609 + 0.5 becomes 8388610, as floats of that size have no
    // fraction.
    const Case cases[] = {{0.5f, 0},       {1.5f, 2},
                          {2.5f, 2},       {3.5f, 4},
                          {-0.5f, 0},      {-1.5f, -2},
                          {-2.5f, -2},     {0.49999997f, 0},
                          {0.5000001f, 1}, {-0.5000001f, -1},
                          {2.4999998f, 2}, {7.0f, 7},
                          {-7.0f, -7},     {8388609.0f, 8388609},
                          {-0.0f, 0}};
    for (const Case& c : cases) EXPECT_EQ(round_int(c.x), c.expected) << "x = " << c.x;
}

TEST(RoundInt, HugeValuesClampAndNanIsZero) {
    struct Case {
        float x;
        int expected;
    };
    // 2147483648 is one past INT_MAX, and converting it to int unchecked is undefined behaviour.
    // 2147483520 is the largest float below it and must come through unclamped.
    const Case cases[] = {{1e30f, INT_MAX},
                          {-1e30f, INT_MIN},
                          {infinity, INT_MAX},
                          {-infinity, INT_MIN},
                          {2147483648.0f, INT_MAX},
                          {-2147483648.0f, INT_MIN},
                          {2147483520.0f, 2147483520},
                          {nan_value, 0}};
    for (const Case& c : cases) EXPECT_EQ(round_int(c.x), c.expected) << "x = " << c.x;
}

// Rounding as the game defines it, worked out in double where a float's fraction is exact.
int reference_round(float x) {
    const double value = x;
    const double below = std::floor(value);
    // Counted up from the floor, so negatives need no case of their own: -2.5 has below = -3 and
    // fraction 0.5, and as -3 is odd the result is -2. The final cast needs x within int range,
    // which callers must ensure.
    const double fraction = value - below;
    const bool odd_below = std::fmod(below, 2.0) != 0;
    return static_cast<int>(fraction > 0.5 || (fraction == 0.5 && odd_below) ? below + 1 : below);
}

TEST(RoundInt, AgreesWithExactRoundingAcrossTheFloats) {
    // The counter is 64 bits wide because a 32-bit one would wrap before reaching the limit and
    // loop forever.
    for (std::uint64_t bits = 0; bits < 0x100000000ULL; bits += 7919) {
        const float x = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        // Written as a negated comparison so that NaN is skipped too, along with values the
        // reference could not cast to int.
        if (!(std::fabs(x) < 2147483648.0f)) continue;
        ASSERT_EQ(round_int(x), reference_round(x)) << "x = " << x;
    }
    // Exact halves are rare among the sampled patterns, so they get a sweep of their own.
    for (int n = -2000; n <= 2000; ++n) {
        const float half = static_cast<float>(n) + 0.5f;
        ASSERT_EQ(round_int(half), reference_round(half)) << "halves go to the even neighbour";
    }
}

TEST(Floor, GoesDownwardsAlsoForNegatives) {
    struct Case {
        float x;
        float expected;
    };
    // -1e-30 must still go down to -1, however close to zero it is.
    const Case cases[] = {{2.7f, 2}, {-2.3f, -3},     {-0.5f, -1},  {-3.0f, -3},
                          {0.0f, 0}, {639.999f, 639}, {-1e-30f, -1}};
    for (const Case& c : cases) EXPECT_EQ(korvane::floor(c.x), c.expected) << "x = " << c.x;
    // NaN compares unequal even to itself, so it can't sit in the table.
    EXPECT_TRUE(std::isnan(korvane::floor(nan_value)));
}

TEST(ToText, ShortestFormWithTheSignPlace) {
    struct Case {
        float x;
        const char* expected;
    };
    // Whole numbers turn to exponent form from 1E+07, while 1234567.5 stays plain with eight
    // digits. On the small side .0001 is plain and 1E-05 is not. Negative zero takes the blank,
    // not the minus.
    const Case cases[] = {
        {320, " 320"},
        {-90, "-90"},
        {0.5f, " .5"},
        {-0.25f, "-.25"},
        {0, " 0"},
        {-0.0f, " 0"},
        {199.99998f, " 199.99998"},
        {1e30f, " 1E+30"},
        {-1e30f, "-1E+30"},
        {16777216, " 1.6777216E+07"},
        {1234567, " 1234567"},
        {1000000, " 1000000"},
        {12345678, " 1.2345678E+07"},
        {10000000, " 1E+07"},
        {0.0174533f, " .0174533"},
        {0.001f, " .001"},
        {0.0001f, " .0001"},
        {0.00001f, " 1E-05"},
        {-1.5e-7f, "-1.5E-07"},
        {0.1f, " .1"},
        {1234567.5f, " 1234567.5"},
        {3.4028235e38f, " 3.4028235E+38"},
        {1e-45f, " 1E-45"},
        {infinity, " Inf"},
        {-infinity, "-Inf"},
        {nan_value, " NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(to_text(c.x), c.expected) << "x = " << c.x;
}

TEST(ToText, WholeNumbersBelowTenMillionArePlainDigits) {
    // Every number up to 100,000, then strides of 9973. All lie below 2^24, so the cast to float
    // is exact.
    for (long n = 0; n < 10'000'000; n += (n < 100'000 ? 1 : 9973)) {
        const auto x = static_cast<float>(n);
        ASSERT_EQ(to_text(x), ' ' + std::to_string(n));
        ASSERT_EQ(to_text(-x), (n == 0 ? ' ' : '-') + std::to_string(n));
    }
    EXPECT_EQ(to_text(9999999), " 9999999") << "the largest whole number still in plain digits";
    EXPECT_EQ(to_text(1e7f), " 1E+07");
}

TEST(ToText, SixthsOfTwoHundredDoNotAddUpToTwoHundred) {
    float progress = 0;
    // A float on purpose: with an int, 200 / 6 would be 33 and the sum 198.
    const float kills_to_win = 6;
    for (int kill = 0; kill < 6; ++kill) progress += 200 / kills_to_win;
    EXPECT_LT(progress, 200.0f) << "six single-precision steps of 200/6 fall one ulp short";
    EXPECT_EQ(to_text(progress), " 199.99998")
        << "the shortest form shows the shortfall instead of hiding it";
}

TEST(ToNumber, ReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        float expected;
    };
    // Reading stops at the first character that can't continue the number, and no digits at all
    // gives 0. D works as an exponent letter like E, and an exponent without digits is ignored, so
    // "1E+" is 1. A blank may precede the sign but not follow it.
    const Case cases[] = {
        {"10000", 10000}, {" 12abc", 12}, {"abc", 0},       {"-.5", -0.5f},
        {"", 0},          {"   ", 0},     {".", 0},         {"-", 0},
        {"+7", 7},        {"\t3", 3},     {"1.5E3", 1500},  {"2e-2", 0.02f},
        {"1D2", 100},     {"1d+2", 100},  {"1E", 1},        {"1E+", 1},
        {"4,5", 4},       {"3 4", 3},     {"0800", 800},    {"1.2.3", 1.2f},
        {"- 5", 0},       {"e5", 0},      {"12E-1x", 1.2f}, {"0.0174533", 0.0174533f},
    };
    for (const Case& c : cases) EXPECT_EQ(to_number(c.text), c.expected) << "\"" << c.text << "\"";
}

TEST(ToNumber, BeyondFloatRangeSaturatesWithoutCrashing) {
    EXPECT_EQ(to_number("1e39"), infinity);
    EXPECT_EQ(to_number("-1e39"), -infinity);
    // The exponent itself is too long for any integer type, so it has to saturate while being
    // read.
    EXPECT_EQ(to_number("1e99999999999999999999"), infinity);
    EXPECT_EQ(to_number("1e-99999999999999999999"), 0.0f);
    EXPECT_EQ(to_number("1e-60"), 0.0f);
    EXPECT_EQ(to_number(std::string(400, '9')), infinity);
    EXPECT_EQ(to_number("." + std::string(60, '0') + "1"), 0.0f);
    // Leading zeros must not count towards the size: this is -1e39, despite its 61 digits before
    // the exponent.
    EXPECT_EQ(to_number("-" + std::string(60, '0') + "1e39"), -infinity);
}

TEST(ToNumber, ReadsBackWhatToTextWrites) {
    const float values[] = {320, -90, 0.5f, 199.99998f, 1e30f, 16777216, 0.0174533f, 1e-5f};
    for (float x : values) EXPECT_EQ(to_number(to_text(x)), x) << "x = " << x;
}

TEST(ToText, EveryFiniteFloatReadsBackExactly) {
    int mismatches = 0;
    for (std::uint64_t bits = 0; bits < 0x100000000ULL; bits += 40009) {
        const float x = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (!std::isfinite(x)) continue;
        const std::string text = to_text(x);
        // Negative zero passes, since its text reads back as 0 and the two compare equal. A
        // mismatch doesn't stop the sweep: the first four are printed and the rest only counted.
        if (to_number(text) != x) {
            if (++mismatches < 5) ADD_FAILURE() << text << " reads back as " << to_number(text);
        }
        ASSERT_EQ(text[0] == '-', x < 0) << text;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Sgn, SignOrZero) {
    EXPECT_EQ(sgn(0.1f), 1);
    EXPECT_EQ(sgn(-1e-30f), -1);
    EXPECT_EQ(sgn(0), 0);
    EXPECT_EQ(sgn(-0.0f), 0);
    EXPECT_EQ(sgn(nan_value), 0);
    EXPECT_EQ(sgn(-infinity), -1);
}

TEST(LowerCase, OnlyTheLettersAToZChange) {
    EXPECT_EQ(lower_case("DeFeNsE"), "defense");
    // The characters @ [ ` { are the direct neighbours of A, Z, a and z, so a range check off by
    // one would show here.
    EXPECT_EQ(lower_case("AZ az @[`{ 09"), "az az @[`{ 09");
    // Code page 437 capitals such as 8E stay as they are.
    EXPECT_EQ(lower_case(std::string("\x8E\xC4", 2) + "Q"), std::string("\x8E\xC4", 2) + "q");
    // The explicit length keeps the zero byte and the B after it, as a plain literal would end at
    // the zero.
    EXPECT_EQ(lower_case(std::string("A\0B", 3)), std::string("a\0b", 3));
}

}  // namespace
}  // namespace korvane

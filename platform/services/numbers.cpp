// The numeric helpers of the game: floor, rounding, numbers as texts and back, sign, lower case.
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "platform/decimal.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace korvane {

// The game's numbers are floats worked out as floats: the x87 unit's wider intermediate results
// would change what the game does, so a 32-bit x86 build needs -msse2 -mfpmath=sse.
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must be evaluated in single precision");

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Plain digits with the leading "0" of a fraction dropped: ".5", ".0174533", "199.99998".
std::string fixed_form(const Decimal& d) {
    const int count = static_cast<int>(d.digits.size());
    std::string text;
    if (d.exponent < 0) {
        text.assign(1, '.').append(static_cast<std::size_t>(-d.exponent - 1), '0');
        return text.append(d.digits);
    }
    if (d.exponent + 1 >= count) {
        return text.assign(d.digits).append(static_cast<std::size_t>(d.exponent + 1 - count), '0');
    }
    const auto whole = static_cast<std::size_t>(d.exponent + 1);
    return text.assign(d.digits, 0, whole).append(1, '.').append(d.digits, whole);
}

// "1E+30", "1.2345678E+07", "1E-05": at least two exponent digits.
std::string exponent_form(const Decimal& d) {
    std::string text = d.digits.substr(0, 1);
    if (d.digits.size() > 1) text.append(1, '.').append(d.digits, 1);
    const int power = d.exponent < 0 ? -d.exponent : d.exponent;
    text += d.exponent < 0 ? "E-" : "E+";
    if (power < 10) text += '0';
    return text + std::to_string(power);
}

// Below ten million a whole float's shortest digits are those of its integer, so the screen's
// coordinates and counts need no decimal conversion.
bool is_small_whole(float magnitude) {
    return magnitude < 1e7f && magnitude == std::floor(magnitude);
}

std::string whole_text(float magnitude) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long>(magnitude));
    return std::string(buffer, result.ptr);
}

std::string magnitude_text(float magnitude) {
    if (std::isnan(magnitude)) return "NaN";
    if (std::isinf(magnitude)) return "Inf";
    if (is_small_whole(magnitude)) return whole_text(magnitude);
    const Decimal d = shortest_decimal(magnitude);
    // Whole parts of up to seven digits stay plain; small fractions take whichever form is
    // shorter, the plain one on a tie.
    if (d.exponent >= 7) return exponent_form(d);
    if (d.exponent >= 0) return fixed_form(d);
    std::string fixed = fixed_form(d);
    std::string scientific = exponent_form(d);
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

// What a decimal text ("ddd.ddde-dd") too large or too small for a float reads as: infinity or
// zero, told apart by the power of ten of its first significant digit.
float out_of_range(std::string_view number, bool negative) {
    const std::size_t e = std::min(number.find('e'), number.size());
    const std::string_view mantissa = number.substr(0, e);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_not_of("0.");
    long power = 0;
    if (first != std::string_view::npos) {
        power = first < point ? static_cast<long>(point - first)
                              : static_cast<long>(point) - static_cast<long>(first) + 1;
    }
    long exponent = 0;
    for (std::size_t i = e + 1; i < number.size(); ++i) {
        if (is_digit(number[i])) exponent = std::min(exponent * 10 + (number[i] - '0'), 100000L);
    }
    if (e + 1 < number.size() && number[e + 1] == '-') exponent = -exponent;
    const float value = power + exponent > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    return negative ? -value : value;
}

}  // namespace

float floor(float x) {
    return std::floor(x);
}

int round_int(float x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483648.0f) return INT_MAX;
    if (x <= -2147483648.0f) return INT_MIN;
    // The floating-point unit's own rounding (to nearest, halves to even) is the game's rounding;
    // the program never changes the rounding mode.
    return static_cast<int>(std::nearbyint(x));
}

std::string to_text(float x) {
    const bool negative = x < 0;
    std::string text(1, negative ? '-' : ' ');
    return text.append(magnitude_text(std::fabs(x)));
}

float to_number(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    std::string number;
    bool any_digit = false;
    for (; at < text.size() && is_digit(text[at]); ++at, any_digit = true) number += text[at];
    if (at < text.size() && text[at] == '.') {
        number += '.';
        for (++at; at < text.size() && is_digit(text[at]); ++at, any_digit = true) {
            number += text[at];
        }
    }
    if (!any_digit) return 0;
    // The exponent counts only with at least one digit after its letter and sign.
    if (at < text.size() &&
        (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
        std::size_t digit = at + 1;
        const bool signed_exponent =
            digit < text.size() && (text[digit] == '+' || text[digit] == '-');
        if (signed_exponent) ++digit;
        if (digit < text.size() && is_digit(text[digit])) {
            number += 'e';
            if (signed_exponent && text[at + 1] == '-') number += '-';
            for (at = digit; at < text.size() && is_digit(text[at]); ++at) number += text[at];
        }
    }
    float value = 0;
    if (!read_decimal(number, value)) return out_of_range(number, negative);
    return negative ? -value : value;
}

float sgn(float x) {
    if (x > 0) return 1;
    if (x < 0) return -1;
    return 0;
}

std::string lower_case(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

}  // namespace korvane

// Decimal conversions of floats on snprintf and strtof: the floating-point to_chars and
// from_chars are missing from some standard libraries we build with (libc++ 14, the browser's).
// Both C functions round correctly; their texts carry no decimal point, so no locale matters.
#include "platform/decimal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace korvane {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// `magnitude` correctly rounded to `precision` significant digits.
Decimal nearest_decimal(float magnitude, int precision) {
    char buffer[64];
    const int length =
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(magnitude));
    const std::string_view text(buffer, static_cast<std::size_t>(std::max(length, 0)));
    Decimal decimal;
    const std::size_t e = std::min(text.find('e'), text.size());
    for (char c : text.substr(0, e)) {
        if (is_digit(c)) decimal.digits += c;
    }
    bool negative = false;
    for (std::size_t i = e + 1; i < text.size(); ++i) {
        if (text[i] == '-') negative = true;
        if (is_digit(text[i])) decimal.exponent = decimal.exponent * 10 + (text[i] - '0');
    }
    if (negative) decimal.exponent = -decimal.exponent;
    return decimal;
}

// The decimals of as many digits one unit of the last digit above and below `d`.
Decimal next_up(Decimal d) {
    std::size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i == 0) {
        d.digits.insert(d.digits.begin(), '1');
        d.digits.pop_back();
        ++d.exponent;
    } else {
        ++d.digits[i - 1];
    }
    return d;
}

Decimal next_down(Decimal d) {
    if (d.digits.find_first_not_of('0', 1) == std::string::npos && d.digits[0] == '1') {
        d.digits.assign(d.digits.size(), '9');
        --d.exponent;
        return d;
    }
    std::size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '0') d.digits[--i] = '9';
    --d.digits[i - 1];
    return d;
}

// Whole digits times a power of ten, as strtof reads it. Appended rather than joined with +,
// which GCC 12 at -O3 wrongly warns may overlap (-Wrestrict).
float read_scaled(const std::string& digits, long long power) {
    std::string text = digits;
    text.append(1, 'e').append(std::to_string(power));
    return std::strtof(text.c_str(), nullptr);
}

float read_back(const Decimal& d) {
    return read_scaled(d.digits, d.exponent - static_cast<long long>(d.digits.size()) + 1);
}

}  // namespace

Decimal shortest_decimal(float magnitude) {
    // Nine significant digits always read back as the float they came from.
    for (int precision = 1;; ++precision) {
        const Decimal nearest = nearest_decimal(magnitude, precision);
        if (precision == 9 || read_back(nearest) == magnitude) return nearest;
        // Beside a power of two the floats below are closer together than those above, so the
        // nearest decimal may fall outside the float's reach while the one past it falls inside.
        for (const Decimal& beside : {next_up(nearest), next_down(nearest)}) {
            if (read_back(beside) == magnitude) {
                Decimal shortest = beside;
                while (shortest.digits.size() > 1 && shortest.digits.back() == '0') {
                    shortest.digits.pop_back();
                }
                return shortest;
            }
        }
    }
}

bool read_decimal(std::string_view number, float& value) {
    const std::size_t e = std::min(number.find('e'), number.size());
    std::string digits;
    long long power = 0;
    bool after_point = false;
    for (char c : number.substr(0, e)) {
        if (c == '.') {
            after_point = true;
        } else if (is_digit(c)) {
            digits += c;
            if (after_point) --power;
        }
    }
    // Exponents past any float's reach are all alike: they are held there.
    constexpr long long exponent_limit = 1'000'000'000;
    long long exponent = 0;
    for (std::size_t i = e + 1; i < number.size(); ++i) {
        if (is_digit(number[i]))
            exponent = std::min(exponent * 10 + (number[i] - '0'), exponent_limit);
    }
    if (e + 1 < number.size() && number[e + 1] == '-') exponent = -exponent;
    power = std::clamp(power + exponent, -exponent_limit, exponent_limit);
    if (digits.empty()) digits.push_back('0');
    const float read = read_scaled(digits, power);
    const bool all_zero = digits.find_first_not_of('0') == std::string::npos;
    if (std::isinf(read) || (read == 0 && !all_zero)) return false;
    value = read;
    return true;
}

std::string fraction_digits(double fraction) {
    if (!(fraction > 0 && fraction < 1)) return {};
    // A double's binary fraction ends within 1074 decimal places, so some precision reads back.
    constexpr int most_places = 1074;
    std::string text(most_places + 8, '\0');
    for (int places = 1;; ++places) {
        const int length = std::snprintf(text.data(), text.size(), "%.*f", places, fraction);
        // "0.ddd", whatever character the locale puts as the point; "1.000" rounded up is no
        // fraction yet.
        if (length < 2 + places || text[0] != '0') continue;
        std::string digits = text.substr(2, static_cast<std::size_t>(places));
        if (places == most_places || read_fraction_digits(digits) == fraction) {
            while (!digits.empty() && digits.back() == '0') digits.pop_back();
            return digits;
        }
    }
}

double read_fraction_digits(std::string_view digits) {
    if (digits.empty()) return 0;
    std::string text(digits);
    text.append("e-").append(std::to_string(digits.size()));
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace korvane

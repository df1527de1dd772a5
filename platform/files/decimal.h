// Floats as their shortest decimal digits and decimal texts as floats, through the C library.
#pragma once

#include <string>
#include <string_view>

namespace korvane {

// A float's shortest round-trip digits and the power of ten of the first one:
// value = d.ddd x 10^exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// The fewest significant digits that read back as `magnitude` (finite, not negative), the
// nearest such number when there is a choice: the digits std::to_chars writes for it.
Decimal shortest_decimal(float magnitude);

// A decimal text "ddd.ddd", with "e" or "e-" and exponent digits after it or not, read as the
// nearest float, as std::from_chars reads it; false when the number is too large or too small
// for a float, and then `value` is left as it was.
bool read_decimal(std::string_view number, float& value);

// The fewest digits after the point that read back as `fraction` (0 <= fraction < 1) by
// read_fraction_digits: "25" for 0.25, "" for 0. Exact for every such double.
std::string fraction_digits(double fraction);

// Digits after a point, read as the nearest double: 0.25 for "25".
double read_fraction_digits(std::string_view digits);

}  // namespace korvane

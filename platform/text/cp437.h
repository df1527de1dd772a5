// Code page 437, the character set of the text cells, mapped to Unicode for files people read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// The Unicode character each code shows as; every entry lies in the Basic Multilingual Plane.
extern const std::array<char32_t, 256> cp437_to_unicode;

// The code page 437 character showing this Unicode character, or 0 when there is none.
std::uint8_t cp437_from_unicode(char32_t code_point);

// Appends the UTF-8 form of a code point below U+10000.
void append_utf8(std::string& out, char32_t code_point);
// Each byte of a code page 437 text as UTF-8.
std::string cp437_to_utf8(std::string_view text);

}  // namespace korvane

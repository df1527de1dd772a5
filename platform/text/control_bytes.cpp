// Writing out the control bytes of a text for a message.
#include "platform/control_bytes.h"

#include <cstddef>
#include <cstdint>

namespace korvane {

namespace {

void append_hex(std::string& out, std::uint8_t byte) {
    static constexpr char digits[] = "0123456789abcdef";
    out.append("\\x").append(1, digits[byte >> 4]).append(1, digits[byte & 15]);
}

// The length of the well-formed UTF-8 sequence of a printable character at the start of `text`,
// or 0: overlong forms, surrogates, values past U+10FFFF and the C1 controls are not.
std::size_t printable_sequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        value = value << 6 | (byte(i) & 0x3F);
    }
    constexpr std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < shortest[length] || value > 0x10FFFF) return 0;
    if (value >= 0xD800 && value <= 0xDFFF) return 0;
    if (value <= 0x9F) return 0;
    return length;
}

}  // namespace

std::string escape_control_bytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<std::uint8_t>(text.front());
        std::size_t taken = 1;
        if (byte >= 0x20 && byte < 0x7F) {
            out.append(1, text.front());
        } else if (byte >= 0x80 && (taken = printable_sequence(text)) != 0) {
            out.append(text.substr(0, taken));
        } else {
            taken = 1;
            append_hex(out, byte);
        }
        text.remove_prefix(taken);
    }
    return out;
}

}  // namespace korvane

// Window pixels mixed channel by channel, as the scaler's blended pixels and rows are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace korvane {

// Four 8-bit channels of `a` and `b` mixed, `weight` 256ths of `a` (0-256): two channels at a
// time, each in its own 16 bits, which hold 255 * 256 + 128.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t rest = 256 - weight;
    const std::uint32_t even =
        ((a & 0x00FF00FFu) * weight + (b & 0x00FF00FFu) * rest + 0x00800080u) >> 8 & 0x00FF00FFu;
    const std::uint32_t odd =
        ((a >> 8 & 0x00FF00FFu) * weight + (b >> 8 & 0x00FF00FFu) * rest + 0x00800080u) &
        0xFF00FF00u;
    return even | odd;
}

// out[x] = mix(a[x], b[x], weight) for `count` pixels; `out` may be `a` or `b`. The same mix is
// worked out a byte at a time in 16 bits, `mixed_together` pixels at a time, which the compiler
// turns into vector instructions on any processor it builds for; the last few go one by one.
inline void mix_rows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int count,
                     std::uint32_t weight) {
    constexpr int mixed_together = 16;
    constexpr int bytes = 4 * mixed_together;
    const auto first = static_cast<std::uint16_t>(weight);
    const auto second = static_cast<std::uint16_t>(256 - weight);
    int x = 0;
    for (; x + mixed_together <= count; x += mixed_together) {
        std::uint8_t in_a[bytes], in_b[bytes], mixed[bytes];
        std::memcpy(in_a, a + x, bytes);
        std::memcpy(in_b, b + x, bytes);
        for (int i = 0; i < bytes; ++i) {
            mixed[i] = static_cast<std::uint8_t>(
                static_cast<std::uint16_t>(in_a[i] * first + in_b[i] * second + 128) >> 8);
        }
        std::memcpy(out + x, mixed, bytes);
    }
    for (; x < count; ++x) out[x] = mix(a[x], b[x], weight);
}

}  // namespace korvane

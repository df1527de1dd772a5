// Window pixels mixed channel by channel, as the scaler's blended pixels and rows are.
#pragma once

#include <cstdint>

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

// out[x] = mix(a[x], b[x], weight) for `count` pixels; `out` may be `a` or `b`.
inline void mix_rows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int count,
                     std::uint32_t weight) {
    for (int x = 0; x < count; ++x) out[x] = mix(a[x], b[x], weight);
}

}  // namespace korvane

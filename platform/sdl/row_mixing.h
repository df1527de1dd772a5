// Two rows of window pixels mixed channel by channel in one share, as the scaler's blended rows
// are, each processor's way giving the same pixels.
#pragma once

#include <cstdint>

#include "platform/sdl/palette_conversion.h"

namespace korvane {

// Four 8-bit channels of `a` and `b` mixed, `weight` 256ths of `a` (0-256).
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t rest = 256 - weight;
    const std::uint32_t even =
        ((a & 0x00FF00FFu) * weight + (b & 0x00FF00FFu) * rest + 0x00800080u) >> 8 & 0x00FF00FFu;
    const std::uint32_t odd =
        ((a >> 8 & 0x00FF00FFu) * weight + (b >> 8 & 0x00FF00FFu) * rest + 0x00800080u) &
        0xFF00FF00u;
    return even | odd;
}

// out[x] = mix(a[x], b[x], weight) for `count` pixels. The ways are the palette conversion's:
// `table` is SSE2 where there is SSE2 (plain code otherwise), `shuffle` SSSE3, `wide_shuffle`
// AVX2; a way the processor lacks falls back to the next below. `out` may be `a` or `b`.
void mix_rows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int count,
              std::uint32_t weight, ConversionWay way);

}  // namespace korvane

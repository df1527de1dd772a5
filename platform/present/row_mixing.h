// Two rows of window pixels mixed channel by channel in one share, as the scaler's blended rows
// are, each processor's way giving the same pixels.
#pragma once

#include <cstdint>

#include "platform/present/palette_conversion.h"
#include "platform/present/vector_instructions.h"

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

#ifdef KORVANE_HAVE_SHUFFLE
// Eight pixels of `a` and `b` mixed in the one-multiply form below: `low` holds the shares (times
// 128, each below 256 * 128) of pixels 0-1 and 4-5, `high` of 2-3 and 6-7, as unpacking within
// each 128-bit half lays the channels out; packing puts the pixels back in order.
[[gnu::target("avx2")]] inline __m256i mix_eight(__m256i a, __m256i b, __m256i low, __m256i high) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i a_low = _mm256_unpacklo_epi8(a, zero), b_low = _mm256_unpacklo_epi8(b, zero);
    const __m256i a_high = _mm256_unpackhi_epi8(a, zero), b_high = _mm256_unpackhi_epi8(b, zero);
    return _mm256_packus_epi16(
        _mm256_add_epi16(b_low, _mm256_mulhrs_epi16(_mm256_sub_epi16(a_low, b_low), low)),
        _mm256_add_epi16(b_high, _mm256_mulhrs_epi16(_mm256_sub_epi16(a_high, b_high), high)));
}
#endif

// out[x] = mix(a[x], b[x], weight) for `count` pixels. The ways are the palette conversion's:
// `table` is SSE2 where there is SSE2 (plain code otherwise), `shuffle` SSSE3, `wide_shuffle`
// AVX2; a way the processor lacks falls back to the next below. `out` may be `a` or `b`.
void mix_rows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int count,
              std::uint32_t weight, ConversionWay way);

}  // namespace korvane

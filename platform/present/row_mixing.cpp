// Mixing rows in 16-bit lanes. mix(a, b, w) = (a*w + b*(256-w) + 128) >> 8 is exactly
// b + ((a-b)*w + 128) >> 8 with an arithmetic shift, and for 0 <= w < 256 that is
// b + mulhrs(a-b, w*128), mulhrs(x, y) being (x*y + 0x4000) >> 15: one multiply a lane instead of
// two, which made the blended rows of a 1280x960 window a third faster (AVX2).
#include "platform/present/row_mixing.h"

#include "platform/present/vector_instructions.h"

namespace korvane {

namespace {

#ifdef __SSE2__
// Four pixels at a time in the two-multiply form; returns how many it mixed.
int mix_rows_sse2(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int count,
                  std::uint32_t weight) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i first = _mm_set1_epi16(static_cast<short>(weight));
    const __m128i second = _mm_set1_epi16(static_cast<short>(256 - weight));
    const __m128i half = _mm_set1_epi16(128);
    auto lanes = [&](__m128i la, __m128i lb) {
        const __m128i sum = _mm_add_epi16(
            _mm_add_epi16(_mm_mullo_epi16(la, first), _mm_mullo_epi16(lb, second)), half);
        return _mm_srli_epi16(sum, 8);
    };
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        const __m128i low = lanes(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero));
        const __m128i high = lanes(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(pb, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
    }
    return x;
}
#endif

#ifdef KORVANE_HAVE_SHUFFLE
// Four pixels at a time in the one-multiply form; `weight` below 256.
[[gnu::target("ssse3")]] int mix_rows_ssse3(const std::uint32_t* a, const std::uint32_t* b,
                                            std::uint32_t* out, int count, std::uint32_t weight) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i share = _mm_set1_epi16(static_cast<short>(weight * 128));
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        const __m128i a_low = _mm_unpacklo_epi8(pa, zero), b_low = _mm_unpacklo_epi8(pb, zero);
        const __m128i a_high = _mm_unpackhi_epi8(pa, zero), b_high = _mm_unpackhi_epi8(pb, zero);
        const __m128i low =
            _mm_add_epi16(b_low, _mm_mulhrs_epi16(_mm_sub_epi16(a_low, b_low), share));
        const __m128i high =
            _mm_add_epi16(b_high, _mm_mulhrs_epi16(_mm_sub_epi16(a_high, b_high), share));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
    }
    return x;
}

// Eight pixels at a time in the one-multiply form; `weight` below 256. Unpacking and packing
// both work within each 128-bit half, so the pixels come back in order.
[[gnu::target("avx2")]] int mix_rows_avx2(const std::uint32_t* a, const std::uint32_t* b,
                                          std::uint32_t* out, int count, std::uint32_t weight) {
    const __m256i share = _mm256_set1_epi16(static_cast<short>(weight * 128));
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i pa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
        const __m256i pb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), mix_eight(pa, pb, share, share));
    }
    return x;
}
#endif

}  // namespace

void mix_rows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int count,
              std::uint32_t weight, ConversionWay way) {
    if (!conversion_way_available(way)) way = ConversionWay::table;
    int x = 0;
#ifdef KORVANE_HAVE_SHUFFLE
    // All of `a` is a plain copy, and 256*128 does not fit a 16-bit lane.
    if (weight < 256 && way == ConversionWay::wide_shuffle)
        x = mix_rows_avx2(a, b, out, count, weight);
    if (weight < 256 && way != ConversionWay::table) {
        x += mix_rows_ssse3(a + x, b + x, out + x, count - x, weight);
    }
#endif
#ifdef __SSE2__
    x += mix_rows_sse2(a + x, b + x, out + x, count - x, weight);
#endif
    for (; x < count; ++x) out[x] = mix(a[x], b[x], weight);
}

}  // namespace korvane

// Sixteen colours fit one 16-byte shuffle table per byte of a pixel, so sixteen page bytes become
// sixteen pixels with four shuffles and a few interleaves; the table is the portable way.
#include "platform/sdl/palette_conversion.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define KORVANE_HAVE_SHUFFLE 1
#endif

namespace korvane {

namespace {

constexpr std::size_t block = 16;

void convert_by_table(const std::array<std::uint32_t, 256>& table, const std::uint8_t* indices,
                      std::uint32_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) pixels[i] = table[indices[i]];
}

#ifdef KORVANE_HAVE_SHUFFLE
// Whole blocks of sixteen; returns how many bytes it converted.
[[gnu::target("ssse3")]] std::size_t convert_by_shuffle(
    const std::array<std::array<std::uint8_t, 16>, 4>& planes, const std::uint8_t* indices,
    std::uint32_t* pixels, std::size_t count) {
    const __m128i blue = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[0].data()));
    const __m128i green = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[1].data()));
    const __m128i red = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[2].data()));
    const __m128i alpha = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[3].data()));
    const __m128i fifteen = _mm_set1_epi8(15);
    const std::size_t whole = count - count % block;
    for (std::size_t i = 0; i < whole; i += block) {
        __m128i index = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i));
        // A byte above 15 becomes 0, as in the table; the shuffle alone would wrap it.
        index = _mm_and_si128(index, _mm_cmpeq_epi8(_mm_min_epu8(index, fifteen), index));
        const __m128i b = _mm_shuffle_epi8(blue, index), g = _mm_shuffle_epi8(green, index);
        const __m128i r = _mm_shuffle_epi8(red, index), a = _mm_shuffle_epi8(alpha, index);
        const __m128i bg_low = _mm_unpacklo_epi8(b, g), bg_high = _mm_unpackhi_epi8(b, g);
        const __m128i ra_low = _mm_unpacklo_epi8(r, a), ra_high = _mm_unpackhi_epi8(r, a);
        auto* to = reinterpret_cast<__m128i*>(pixels + i);
        _mm_storeu_si128(to, _mm_unpacklo_epi16(bg_low, ra_low));
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(bg_low, ra_low));
        _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(bg_high, ra_high));
        _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(bg_high, ra_high));
    }
    return whole;
}
#endif

}  // namespace

ConversionWay fastest_conversion_way() {
#ifdef KORVANE_HAVE_SHUFFLE
    if (__builtin_cpu_supports("ssse3")) return ConversionWay::shuffle;
#endif
    return ConversionWay::table;
}

PaletteConversion::PaletteConversion(const std::array<std::uint32_t, 16>& colours,
                                     ConversionWay way)
    // A processor without the shuffle always gets the table.
    : way_(way == ConversionWay::shuffle ? fastest_conversion_way() : way) {
    for (std::size_t i = 0; i < table_.size(); ++i) table_[i] = colours[i < 16 ? i : 0];
    for (std::size_t i = 0; i < colours.size(); ++i) {
        for (std::size_t b = 0; b < planes_.size(); ++b) {
            planes_[b][i] = static_cast<std::uint8_t>(colours[i] >> (8 * b));
        }
    }
}

void PaletteConversion::convert(const std::uint8_t* indices, std::uint32_t* pixels,
                                std::size_t count) const {
    std::size_t done = 0;
#ifdef KORVANE_HAVE_SHUFFLE
    if (way_ == ConversionWay::shuffle) done = convert_by_shuffle(planes_, indices, pixels, count);
#endif
    convert_by_table(table_, indices + done, pixels + done, count - done);
}

}  // namespace korvane

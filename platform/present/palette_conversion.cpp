// Sixteen colours fit one 16-byte shuffle table per byte of a pixel, so sixteen page bytes become
// sixteen pixels with four shuffles and a few interleaves (thirty-two at once with AVX2); the table
// is the portable way.
#include "platform/present/palette_conversion.h"

#include "platform/present/vector_instructions.h"

namespace korvane {

namespace {

void convert_by_table(const std::array<std::uint32_t, 256>& table, const std::uint8_t* indices,
                      std::uint32_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) pixels[i] = table[indices[i]];
}

#ifdef KORVANE_HAVE_SHUFFLE
using Planes = std::array<std::array<std::uint8_t, 16>, 4>;

// Whole blocks of sixteen; returns how many bytes it converted.
[[gnu::target("ssse3")]] std::size_t convert_by_shuffle(const Planes& planes,
                                                        const std::uint8_t* indices,
                                                        std::uint32_t* pixels, std::size_t count) {
    const __m128i blue = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[0].data()));
    const __m128i green = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[1].data()));
    const __m128i red = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[2].data()));
    const __m128i alpha = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[3].data()));
    const __m128i fifteen = _mm_set1_epi8(15);
    const std::size_t whole = count - count % 16;
    for (std::size_t i = 0; i < whole; i += 16) {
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

// Whole blocks of thirty-two. The AVX2 shuffles and interleaves work within each 16-byte half, so
// the indices are first dealt out four at a time, alternately to the two halves: every
// interleaved result then holds eight neighbouring pixels in order.
[[gnu::target("avx2")]] std::size_t convert_by_wide_shuffle(const Planes& planes,
                                                            const std::uint8_t* indices,
                                                            std::uint32_t* pixels,
                                                            std::size_t count) {
    const auto* plane = reinterpret_cast<const __m128i*>(planes.data());
    const __m256i blue = _mm256_broadcastsi128_si256(_mm_load_si128(plane));
    const __m256i green = _mm256_broadcastsi128_si256(_mm_load_si128(plane + 1));
    const __m256i red = _mm256_broadcastsi128_si256(_mm_load_si128(plane + 2));
    const __m256i alpha = _mm256_broadcastsi128_si256(_mm_load_si128(plane + 3));
    const __m256i fifteen = _mm256_set1_epi8(15);
    const __m256i deal = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const std::size_t whole = count - count % 32;
    for (std::size_t i = 0; i < whole; i += 32) {
        __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(indices + i));
        index = _mm256_permutevar8x32_epi32(index, deal);
        index = _mm256_and_si256(index, _mm256_cmpeq_epi8(_mm256_min_epu8(index, fifteen), index));
        const __m256i b = _mm256_shuffle_epi8(blue, index), g = _mm256_shuffle_epi8(green, index);
        const __m256i r = _mm256_shuffle_epi8(red, index), a = _mm256_shuffle_epi8(alpha, index);
        const __m256i bg_low = _mm256_unpacklo_epi8(b, g), bg_high = _mm256_unpackhi_epi8(b, g);
        const __m256i ra_low = _mm256_unpacklo_epi8(r, a), ra_high = _mm256_unpackhi_epi8(r, a);
        auto* to = reinterpret_cast<__m256i*>(pixels + i);
        _mm256_storeu_si256(to, _mm256_unpacklo_epi16(bg_low, ra_low));
        _mm256_storeu_si256(to + 1, _mm256_unpackhi_epi16(bg_low, ra_low));
        _mm256_storeu_si256(to + 2, _mm256_unpacklo_epi16(bg_high, ra_high));
        _mm256_storeu_si256(to + 3, _mm256_unpackhi_epi16(bg_high, ra_high));
    }
    return whole;
}
#endif

}  // namespace

bool conversion_way_available(ConversionWay way) {
    switch (way) {
        case ConversionWay::table:
            return true;
#ifdef KORVANE_HAVE_SHUFFLE
        case ConversionWay::shuffle:
            return __builtin_cpu_supports("ssse3");
        case ConversionWay::wide_shuffle:
            return __builtin_cpu_supports("avx2");
#endif
        default:
            return false;
    }
}

ConversionWay fastest_conversion_way() {
    for (ConversionWay way : {ConversionWay::wide_shuffle, ConversionWay::shuffle}) {
        if (conversion_way_available(way)) return way;
    }
    return ConversionWay::table;
}

PaletteConversion::PaletteConversion(const std::array<std::uint32_t, 16>& colours,
                                     ConversionWay way)
    // A processor without the way asked for gets the table.
    : way_(conversion_way_available(way) ? way : ConversionWay::table) {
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
    if (way_ == ConversionWay::wide_shuffle) {
        done = convert_by_wide_shuffle(planes_, indices, pixels, count);
    }
    if (way_ != ConversionWay::table) {
        done += convert_by_shuffle(planes_, indices + done, pixels + done, count - done);
    }
#endif
    convert_by_table(table_, indices + done, pixels + done, count - done);
}

}  // namespace korvane

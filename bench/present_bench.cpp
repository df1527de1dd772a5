// Showing a frame: the palette conversion of a page against a plain copy of the 32-bit frame, and
// the window's whole present (conversion, scaling, texture upload, present) where there is one.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <tmmintrin.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench_machine.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace korvane::bench {

namespace {

constexpr std::size_t pixel_count = page_width * page_height;

// A page with something on it, so no conversion meets only zeros.
const Page& sample_page() {
    static const Page page = [] {
        Page p{};
        for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>((i * 7) % 16);
        return p;
    }();
    return page;
}

std::array<std::uint32_t, 16> opaque_palette() {
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000u | palette_rgb[i];
    return colours;
}

// Every byte value has its colour, so the lookup needs no mask.
std::array<std::uint32_t, 256> full_palette() {
    std::array<std::uint32_t, 256> colours{};
    const auto sixteen = opaque_palette();
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = sixteen[i & 15];
    return colours;
}

void palette_masked(benchmark::State& state) {
    const auto colours = opaque_palette();
    std::vector<std::uint32_t> out(pixel_count);
    const Page& page = sample_page();
    for (auto _ : state) {
        for (std::size_t i = 0; i < pixel_count; ++i) out[i] = colours[page[i] & 15];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(palette_masked)->Name("palette/masked_lookup");

void palette_table(benchmark::State& state) {
    const auto colours = full_palette();
    std::vector<std::uint32_t> out(pixel_count);
    const Page& page = sample_page();
    for (auto _ : state) {
        for (std::size_t i = 0; i < pixel_count; ++i) out[i] = colours[page[i]];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(palette_table)->Name("palette/table_lookup");

// Sixteen colours fit one shuffle table per byte of a pixel: sixteen pixels at a time, each
// byte plane looked up with one shuffle, then interleaved into four blue-green-red-alpha words.
[[gnu::target("ssse3")]] void convert_by_shuffle(const Page& page,
                                                 const std::array<std::uint32_t, 16>& colours,
                                                 std::uint32_t* out) {
    alignas(16) std::array<std::array<std::uint8_t, 16>, 4> planes{};
    for (std::size_t i = 0; i < 16; ++i) {
        for (std::size_t b = 0; b < 4; ++b) planes[b][i] = (colours[i] >> (8 * b)) & 0xFF;
    }
    const __m128i blue = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[0].data()));
    const __m128i green = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[1].data()));
    const __m128i red = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[2].data()));
    const __m128i alpha = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[3].data()));
    for (std::size_t i = 0; i < pixel_count; i += 16) {
        const __m128i index = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&page[i]));
        const __m128i b = _mm_shuffle_epi8(blue, index), g = _mm_shuffle_epi8(green, index);
        const __m128i r = _mm_shuffle_epi8(red, index), a = _mm_shuffle_epi8(alpha, index);
        const __m128i bg_low = _mm_unpacklo_epi8(b, g), bg_high = _mm_unpackhi_epi8(b, g);
        const __m128i ra_low = _mm_unpacklo_epi8(r, a), ra_high = _mm_unpackhi_epi8(r, a);
        auto* to = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(to, _mm_unpacklo_epi16(bg_low, ra_low));
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(bg_low, ra_low));
        _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(bg_high, ra_high));
        _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(bg_high, ra_high));
    }
}

void palette_shuffle(benchmark::State& state) {
    if (!__builtin_cpu_supports("ssse3")) {
        state.SkipWithError("no SSSE3");
        return;
    }
    const auto colours = opaque_palette();
    std::vector<std::uint32_t> out(pixel_count);
    const Page& page = sample_page();
    convert_by_shuffle(page, colours, out.data());
    for (std::size_t i = 0; i < pixel_count; ++i) {
        if (out[i] != colours[page[i]]) {
            state.SkipWithError("the shuffle gives other colours than the table");
            return;
        }
    }
    for (auto _ : state) {
        convert_by_shuffle(page, colours, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(palette_shuffle)->Name("palette/byte_shuffle");

void palette_floor(benchmark::State& state) {
    std::vector<std::uint32_t> in(pixel_count, 0xFF5555FFu);
    std::vector<std::uint32_t> out(pixel_count);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), pixel_count * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(palette_floor)->Name("palette/memcpy");

// The window as the game opens it, unpaced: each frame shown is one full present.
void window_present(benchmark::State& state) {
    set_up_machine();
    WindowSettings settings;
    settings.title = "Korvane benchmark";
    settings.program_name = "korvane_bench";
    settings.fps = 0;
    std::string error;
    auto window = open_window(settings, std::nullopt, nullptr, error);
    if (window == nullptr) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    SDL_Rect desktop{};
    SDL_GetDisplayUsableBounds(0, &desktop);
    state.SetLabel("desktop " + std::to_string(desktop.w) + "x" + std::to_string(desktop.h));
    int frame = 0;
    for (auto _ : state) {
        fill_box(0, 0, 10, 10, frame++ % 16);
        copy_page(1, 0);
        window->frame_shown();
    }
    window->shut_down();
}
BENCHMARK(window_present)->Name("present/window")->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace korvane::bench

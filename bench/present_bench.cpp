// Showing a frame: the palette conversion of a page against a plain copy of the 32-bit frame, and
// the window's whole present (conversion, scaling, texture upload, present) where there is one.
#include <SDL.h>
#include <benchmark/benchmark.h>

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

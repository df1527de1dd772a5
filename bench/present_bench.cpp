// Showing a frame: the window's own palette conversion of a page, each way, against a plain copy
// of the 32-bit frame of the same size, its sharp scaling against a memset of the window, and the
// window's whole present where there is a display.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench_machine.h"
#include "mission/frame.h"
#include "mission/setup.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/present/palette_conversion.h"
#include "platform/present/present_tracker.h"
#include "platform/present/sharp_scaler.h"
#include "platform/present/window.h"

namespace korvane::bench {

namespace {

// The page one to one (as at --scale 1 --square-pixels), and the window by default on a 1920x1080
// desktop (twice across, 960 rows for 350).
struct OutputSize {
    int width, height;
    bool square_pixels;
};
constexpr OutputSize one_to_one{page_width, page_height, true};
constexpr OutputSize default_window{1280, 960, false};

// A page with something on it, so no conversion meets only zeros.
const Page& sample_page() {
    static const Page page = [] {
        Page p{};
        p.draw([](raster::View view) {
            for (std::size_t i = 0; i < Page::size(); ++i) {
                view.pixels[i] = static_cast<std::uint8_t>((i * 7) % 16);
            }
            return raster::Box{0, 0, view.width - 1, view.height - 1};
        });
        return p;
    }();
    return page;
}

PaletteConversion opaque_palette() {
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000u | palette_rgb[i];
    return PaletteConversion(colours);
}

void page_conversion(benchmark::State& state) {
    const PaletteConversion palette = opaque_palette();
    std::vector<std::uint32_t> out(page_width * page_height);
    const Page& page = sample_page();
    for (auto _ : state) {
        palette.convert(page.data(), out.data(), page.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void frame_copy(benchmark::State& state, OutputSize size) {
    const std::size_t pixels = static_cast<std::size_t>(size.width) * size.height;
    std::vector<std::uint32_t> in(pixels, 0xFF5555FFu);
    std::vector<std::uint32_t> out(pixels);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), pixels * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(page_conversion)->Name("palette/window_table");
BENCHMARK_CAPTURE(frame_copy, one_to_one, one_to_one)->Name("palette/memcpy");

// The window's pixels as a shared image holds them, starting on a page boundary: a buffer 16
// bytes off a cache line, as a plain vector of this size is, slows both copies and stores.
class WindowPixels {
  public:
    explicit WindowPixels(OutputSize size)
        : count_(static_cast<std::size_t>(size.width) * size.height),
          storage_(count_ + page_pixels) {}
    std::uint32_t* data() {
        const auto address = reinterpret_cast<std::uintptr_t>(storage_.data());
        const std::size_t skip = (4096 - address % 4096) % 4096 / sizeof(std::uint32_t);
        return storage_.data() + skip;
    }
    std::size_t size() const { return count_; }

  private:
    static constexpr std::size_t page_pixels = 4096 / sizeof(std::uint32_t);
    std::size_t count_;
    std::vector<std::uint32_t> storage_;
};

// The whole picture through the sharp scaler against a memset of the window: a present of every
// row (the letterbox is drawn once for each size, so not here).
void sharp_picture(benchmark::State& state, OutputSize size) {
    SharpScaler scaler;
    scaler.fit(size.width, size.height, size.square_pixels, ScalingMode::sharp);
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000u | palette_rgb[i];
    WindowPixels out(size);
    const Page& page = sample_page();
    scaler.fill_border(colours[0], out.data(), size.width * 4);
    for (auto _ : state) {
        scaler.scale_rows(page, colours, 0, scaler.viewport().height, out.data(), size.width * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// The same a strip of 64 rows at a time into one shared image of the picture's width, as the
// window presents on X11, so what is written stays in the cache.
void sharp_strips(benchmark::State& state, OutputSize size) {
    constexpr int strip_rows = 64;
    SharpScaler scaler;
    scaler.fit(size.width, size.height, size.square_pixels, ScalingMode::sharp);
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000u | palette_rgb[i];
    const int width = scaler.viewport().width, height = scaler.viewport().height;
    WindowPixels strip({width, strip_rows, false});
    const Page& page = sample_page();
    for (auto _ : state) {
        for (int y = 0; y < height; y += strip_rows) {
            scaler.scale_area_into(page, colours, y, std::min(height, y + strip_rows), 0, width,
                                   strip.data(), width * 4);
            benchmark::DoNotOptimize(strip.data());
            benchmark::ClobberMemory();
        }
    }
}

// A present as a mission makes them: the Open Sea's frames one after another, and for each the
// output rows showing the page rows that changed since the frame before, of them the columns
// between the changes, scaled a strip at a time as the window does; the frames themselves are not
// timed.
void sharp_mission_present(benchmark::State& state, OutputSize size) {
    constexpr int strip_rows = 64;
    set_up_machine();
    auto fresh_mission = [] {
        MissionState s = start_values({"Defense", 1, 45, 400, 800});
        set_up_mission(s);
        return s;
    };
    MissionState s = fresh_mission();
    SharpScaler scaler;
    scaler.fit(size.width, size.height, size.square_pixels, ScalingMode::sharp);
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000u | palette_rgb[i];
    WindowPixels strip({scaler.viewport().width, strip_rows, false});
    PresentTracker tracker;
    const Page& shown = machine().display.pages[0];
    std::int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (run_frame(s) != Outcome::going_on) s = fresh_mission();
        const std::vector<RowSpan> changed = tracker.take_changes(shown);
        state.ResumeTiming();
        for (const RowSpan& page_rows : changed) {
            const int end = scaler.end_row_showing(page_rows.end - 1);
            const int left = scaler.first_column_showing(page_rows.left);
            const int right = scaler.end_column_showing(page_rows.right - 1);
            for (int y = scaler.first_row_showing(page_rows.first); y < end; y += strip_rows) {
                const int to = std::min(end, y + strip_rows);
                scaler.scale_area_into(shown, colours, y, to, left, right, strip.data(),
                                       scaler.viewport().width * 4);
                rows += to - y;
                benchmark::DoNotOptimize(strip.data());
                benchmark::ClobberMemory();
            }
        }
    }
    state.counters["rows"] =
        benchmark::Counter(static_cast<double>(rows) / static_cast<double>(state.iterations()));
}

void window_memset(benchmark::State& state, OutputSize size) {
    WindowPixels out(size);
    for (auto _ : state) {
        std::memset(out.data(), static_cast<int>(state.iterations() & 0x7F), out.size() * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

constexpr OutputSize narrow_window{900, 400, false};
constexpr OutputSize full_4k{3840, 2160, false};
BENCHMARK_CAPTURE(sharp_picture, default_window, default_window)->Name("sharp/1280x960");
BENCHMARK_CAPTURE(sharp_strips, default_window, default_window)->Name("sharp/1280x960_strips");
BENCHMARK_CAPTURE(sharp_mission_present, default_window, default_window)
    ->Name("sharp/1280x960_mission");
BENCHMARK_CAPTURE(window_memset, default_window, default_window)->Name("sharp/1280x960_memset");
BENCHMARK_CAPTURE(sharp_picture, narrow_window, narrow_window)->Name("sharp/900x400");
BENCHMARK_CAPTURE(sharp_strips, narrow_window, narrow_window)->Name("sharp/900x400_strips");
BENCHMARK_CAPTURE(sharp_mission_present, narrow_window, narrow_window)
    ->Name("sharp/900x400_mission");
BENCHMARK_CAPTURE(window_memset, narrow_window, narrow_window)->Name("sharp/900x400_memset");
BENCHMARK_CAPTURE(sharp_picture, full_4k, full_4k)->Name("sharp/3840x2160");
BENCHMARK_CAPTURE(sharp_strips, full_4k, full_4k)->Name("sharp/3840x2160_strips");
BENCHMARK_CAPTURE(sharp_mission_present, full_4k, full_4k)->Name("sharp/3840x2160_mission");
BENCHMARK_CAPTURE(window_memset, full_4k, full_4k)->Name("sharp/3840x2160_memset");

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

// A whole mission frame as the game draws it, against the memory floor of the same frame: the two
// clears as memset and the page copy as memcpy on the very same pages.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>

#include "bench_machine.h"
#include "mission/frame.h"
#include "mission/setup.h"
#include "platform/machine.h"

namespace korvane::bench {

namespace {

// The menu's defaults (Defense, the sun in the northwest, a bronze hull, 800 shots) on a stage:
// 1 Open Sea, 2 City, 3 Cliffs, 4 Islands.
MissionState fresh_mission(float stage) {
    MissionState s = start_values({"Defense", stage, 45, 400, 800});
    set_up_mission(s);
    return s;
}

void mission_frame(benchmark::State& state) {
    set_up_machine();
    const auto stage = static_cast<float>(state.range(0));
    MissionState s = fresh_mission(stage);
    for (auto _ : state) {
        if (run_frame(s) != Outcome::going_on) {
            state.PauseTiming();
            s = fresh_mission(stage);
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(machine().display.pages[0].data());
}
BENCHMARK(mission_frame)->Name("frame/game")->ArgName("stage")->DenseRange(1, 4);

// The sky clear covers rows 0 to the horizon, the sea clear the rows below it, then page 1 goes
// onto page 0; on two buffers the size of pages, aligned as pages are.
void frame_floor(benchmark::State& state) {
    set_up_machine();
    const MissionState s = fresh_mission(2);
    struct alignas(64) Pixels {
        std::array<std::uint8_t, Page::size()> bytes;
    };
    const auto pages = std::make_unique<std::array<Pixels, 2>>();
    std::uint8_t* const shown = (*pages)[0].bytes.data();
    std::uint8_t* const drawn = (*pages)[1].bytes.data();
    const std::size_t sky = static_cast<std::size_t>(s.horizon_y + 1) * page_width;
    for (auto _ : state) {
        std::memset(drawn, 0, sky);
        std::memset(drawn + sky, 0, Page::size() - sky);
        benchmark::ClobberMemory();
        std::memcpy(shown, drawn, Page::size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(frame_floor)->Name("frame/floor");

}  // namespace

}  // namespace korvane::bench

// Mission frames of the costliest worlds the picture limits allow: every picture a frame draws
// (the stage's two lines, three units and four posts, all in view) at the limits, and the memory
// the process needs for them. The worlds are written where KORVANE_BENCH_WORLDS says (else a
// folder of their own under the temporary folder), so whole programs can be run on them too.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_machine.h"
#include "mission/frame.h"
#include "mission/setup.h"
#include "platform/machine.h"

namespace korvane::bench {

namespace {

namespace fs = std::filesystem;

// Blind moves fill a line up to its most bytes: they are read but draw nothing.
std::string padded(std::string line) {
    while (line.size() + 2 <= longest_picture_line) line += "BU";
    return line;
}

// Fills that alternate their paint, so every one paints the whole region again.
std::string alternating_fills() {
    std::string fills;
    for (std::size_t i = 0; i < most_picture_fills; ++i) fills += i % 2 ? "P2,15" : "P1,15";
    return fills;
}

// The most strokes, each a long turned line across the page (a turn off the right angles takes
// the general line walk), then the most fills.
std::string long_strokes_line() {
    std::string line = "C15TA1S2000";
    for (std::size_t i = 0; i < most_picture_strokes / 2; ++i) line += "RL";
    return padded(line + "BM0,175" + alternating_fills());
}

// A comb of upright strokes across the sky above a floor line, each open at the top or the bottom
// in turn, so one region winds through every gap: a fill there walks one-pixel spans, the
// costliest page a fill can meet.
std::string comb_line() {
    std::string line = "C15BM0,242M639,242";
    for (int x = 1; x < page_width; x += 2) {
        const bool open_at_top = (x / 2) % 2 == 0;
        line += "BM" + std::to_string(x) + "," + (open_at_top ? "1" : "0") + "M" +
                std::to_string(x) + "," + (open_at_top ? "242" : "240");
    }
    return padded(line);
}

// Fills in the comb first, then the most strokes, in the border's colour, along a row below the
// fills' start, so the next picture's fills find the comb still open there.
std::string fills_in_the_comb_line() {
    std::string line = "BM0,60" + alternating_fills() + "C15TA1S2000BM0,200";
    for (std::size_t i = 0; i < most_picture_strokes / 2; ++i) line += "RL";
    return padded(line);
}

struct World {
    const char* name;
    std::string (*stage_first)();
    std::string (*other_lines)();
};

constexpr World worlds[] = {
    {"long_strokes", long_strokes_line, long_strokes_line},
    {"fills_in_a_comb", comb_line, fills_in_the_comb_line},
};

fs::path worlds_folder() {
    const char* chosen = std::getenv("KORVANE_BENCH_WORLDS");
    if (chosen != nullptr && *chosen != '\0') return chosen;
    return fs::temp_directory_path() / "korvane-bench-worlds";
}

// Defense sends units of vehicles 2, 3 and 4 (none attacks, so the ship never sinks) and puts
// vehicles 5 to 8 on posts in view; stage 2's first line is the world's stage picture.
fs::path write_world(const World& world) {
    const fs::path folder = worlds_folder() / world.name;
    fs::create_directories(folder);
    std::ofstream(folder / "modes.kfs")
        << "Defense\n2, 3, 4, 5, 80, 6, 90, 7, 100, 8, 110, 90, 1000\n";
    std::ofstream(folder / "options.kfs") << "4\n8\n";
    std::ofstream stages(folder / "escenari.kfs");
    for (int line = 1; line <= 8; ++line) {
        stages << (line == 2 ? world.stage_first() : world.other_lines()) << "\n";
    }
    std::ofstream vehicles(folder / "vehic.kfs");
    for (int line = 1; line <= 8; ++line) vehicles << world.other_lines() << "\n";
    return folder;
}

// The units stand still above the ship, where all three are drawn every frame.
MissionState worst_mission(const fs::path& folder) {
    machine().files.data_directory = folder;
    MissionState s = start_values({"Defense", 2, 45, 400, 800});
    set_up_mission(s);
    for (Unit* unit : {&s.unit_a, &s.unit_b, &s.unit_c}) {
        unit->angle = 270;
        unit->step = 0;
    }
    return s;
}

double peak_megabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

void worst_frame(benchmark::State& state) {
    const World& world = worlds[state.range(0)];
    state.SetLabel(world.name);
    set_up_machine();
    MissionState s = worst_mission(write_world(world));
    for (auto _ : state) {
        if (run_frame(s) != Outcome::going_on) {
            state.SkipWithError("the mission ended");
            break;
        }
    }
    state.counters["peak_MB"] = peak_megabytes();
    benchmark::DoNotOptimize(machine().display.pages[0].data());
}
BENCHMARK(worst_frame)
    ->Name("frame/worst")
    ->ArgName("world")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace korvane::bench

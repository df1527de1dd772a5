// The speaker's latency: from a tone's call to the moment its first sample is handed to the audio
// device, through SDL's disk driver writing to /dev/null at the pace of a real device. Each call
// comes at a random moment of the device's buffer, as the game's calls do.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "platform/sdl/speaker.h"

namespace korvane::bench {

namespace {

using Clock = std::chrono::steady_clock;

void tone_latency(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    Speaker speaker;
    std::string error;
    if (!speaker.open(100, error)) {
        state.SkipWithError(("no audio device: " + error).c_str());
        return;
    }
    std::mt19937 random(5);
    const double buffer_seconds = static_cast<double>(speaker.buffer_samples()) / speaker.rate();
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::duration<double>(
            buffer_seconds * (1 + std::uniform_real_distribution<double>(0, 1)(random))));
        const Clock::time_point called = Clock::now();
        speaker.start(800, 0.002);
        const std::int64_t first = speaker.latest_start();
        while (speaker.samples_handed_over() <= first) std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - called).count());
    }
    state.SetLabel(std::to_string(speaker.buffer_samples()) + " samples at " +
                   std::to_string(speaker.rate()) + " Hz");
    speaker.close();
}
BENCHMARK(tone_latency)
    ->Name("speaker/latency")
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace korvane::bench

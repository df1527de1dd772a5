// The benchmarks' machine: no window, no keys, no sound; the fixed points every peer draws at.
#include "bench_machine.h"

#include <memory>

#include "platform/headless/drawing_backend.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace korvane::bench {

namespace {

// A plain LCG keeps the points independent of the game's own random generator.
std::array<Point, point_count> make_points() {
    std::array<Point, point_count> points{};
    std::uint32_t state = 12345;
    auto next = [&state](int range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
    };
    for (Point& p : points) {
        p.x = next(640);
        p.y = next(350);
    }
    return points;
}

}  // namespace

void set_up_machine() {
    Machine& m = machine();
    m.display = DisplayState{};
    m.keyboard = KeyboardState{};
    m.files = FileState{};
    m.files.data_directory = KORVANE_BENCH_DATA;
    m.backend = std::make_unique<DrawingOnlyBackend>();
    set_screen(9, 1, 0);
}

const std::array<Point, point_count>& fixed_points() {
    static const std::array<Point, point_count> points = make_points();
    return points;
}

}  // namespace korvane::bench

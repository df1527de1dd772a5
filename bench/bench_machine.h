// The machine as the benchmarks set it up: a backend that does nothing, graphics drawn on page 1.
#pragma once

#include <array>

namespace korvane::bench {

// Resets the machine with a silent backend and the data files of the source tree, in mode 9
// drawing on page 1 while page 0 is shown, as a mission frame does.
void set_up_machine();

// A fixed pseudo-random point on the 640x350 page, the same sequence in every run and for every
// peer, so each library draws the very same shapes.
struct Point {
    int x = 0;
    int y = 0;
};
inline constexpr int point_count = 1024;
const std::array<Point, point_count>& fixed_points();

// The turtle moves of the macro benchmark: 30 commands, each a straight stroke.
struct Move {
    char command;
    int dx, dy;  // the stroke in pixels at the default scale
    int length;  // the command's argument
};
inline constexpr std::array<Move, 30> macro_moves = {{
    {'R', 20, 0, 20},  {'D', 0, 12, 12},  {'L', -20, 0, 20}, {'U', 0, -12, 12},   {'E', 8, -8, 8},
    {'F', 8, 8, 8},    {'G', -8, 8, 8},   {'H', -8, -8, 8},  {'R', 30, 0, 30},    {'D', 0, 20, 20},
    {'L', -10, 0, 10}, {'U', 0, -5, 5},   {'F', 5, 5, 5},    {'R', 12, 0, 12},    {'E', 6, -6, 6},
    {'D', 0, 9, 9},    {'G', -7, 7, 7},   {'L', -25, 0, 25}, {'H', -4, -4, 4},    {'U', 0, -15, 15},
    {'R', 40, 0, 40},  {'F', 10, 10, 10}, {'D', 0, 6, 6},    {'L', -18, 0, 18},   {'E', 3, -3, 3},
    {'U', 0, -8, 8},   {'G', -9, 9, 9},   {'R', 16, 0, 16},  {'H', -11, -11, 11}, {'D', 0, 14, 14},
}};

}  // namespace korvane::bench

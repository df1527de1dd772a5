// Setting a mission up: its start values, the four data files, the random seed and the pages.
#pragma once

#include <cstddef>
#include <string>

#include "mission/state.h"

namespace korvane {

// The most picture lines a data file may announce; more is a broken file, not a world.
inline constexpr float most_picture_lines = 100000;

// The most one picture line may hold, above what a designer draws (the shipped lines are at most
// 2 KiB and 8 fills, the Cliffs' rocks each filled from both ends) yet low enough that a frame of
// nine such lines (a stage's two and seven vehicles) draws in under 20 ms: twelve fills a line
// winding through a comb of one-pixel gaps cost 15 ms a frame. A stroke is a move not behind a
// B.
inline constexpr std::size_t longest_picture_line = 64 * 1024;  // bytes
inline constexpr std::size_t most_picture_strokes = 2048;
inline constexpr std::size_t most_picture_fills = 12;

// The state before any file is read: the inputs and the start values, everything else 0.
MissionState start_values(const MissionInputs& inputs);

// modes.kfs: the record whose key line is the mode's name, letter case ignored.
void read_mode_record(MissionState& s);
// options.kfs: stage_count and vehicle_count; sizes the two picture tables.
void read_counts(MissionState& s);
void read_stage_lines(MissionState& s);    // escenari.kfs
void read_vehicle_lines(MissionState& s);  // vehic.kfs

// The whole set-up, from the text-mode menu to page 1 drawn while page 0 is shown.
void set_up_mission(MissionState& s);

}  // namespace korvane

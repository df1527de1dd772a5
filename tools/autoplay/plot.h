// The pace plot: the share of missions completed against the pace, a panel a hull, a line a
// mode, drawn with the game's own display services and saved as a PNG.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/autoplay/measure.h"

namespace korvane {

// Returns false with a message in `error` when the file cannot be written.
bool draw_pace_plot(const std::vector<CellFigures>& cells, const std::filesystem::path& png,
                    std::string& error);

}  // namespace korvane

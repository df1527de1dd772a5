// The pace plots, drawn with the game's own display services and saved as PNGs: the share of
// missions completed against the pace, a panel a hull and a line a mode; and a line a player.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/autoplay/measure.h"

namespace korvane {

// Returns false with a message in `error` when the file cannot be written.
bool draw_pace_plot(const std::vector<CellFigures>& cells, const std::filesystem::path& png,
                    std::string& error);
// The share completed by each player's worst mode with a Bronze hull, against the pace.
bool draw_player_plot(const std::vector<PlayerVariant>& variants, const std::filesystem::path& png,
                      std::string& error);

}  // namespace korvane

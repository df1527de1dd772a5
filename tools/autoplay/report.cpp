// docs/pace.md, written from the measured cells.
#include <cstdio>
#include <sstream>

#include "tools/autoplay/measure.h"

namespace korvane {

namespace {

std::string percent(int part, int whole) {
    if (whole == 0) return "-";
    return std::to_string((200 * part + whole) / (2 * whole)) + " %";
}

std::string seconds_text(float seconds) {
    if (seconds <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.0f s", seconds);
    return text;
}

// The completed share and median time of each mode at each pace, for one hull.
void hull_grid(std::ostringstream& out, const std::vector<CellFigures>& cells, int hull) {
    out << "| " << measured_hulls[hull] << " |";
    for (const int pace : measured_paces) out << ' ' << pace << " fps |";
    out << "\n|---|";
    for (std::size_t i = 0; i < std::size(measured_paces); ++i) out << "---|";
    out << '\n';
    for (std::size_t mode = 0; mode < std::size(measured_modes); ++mode) {
        out << "| " << measured_modes[mode] << " |";
        for (const CellFigures& c : cells) {
            if (c.hull != hull || c.mode != static_cast<int>(mode)) continue;
            out << ' ' << percent(c.completed, c.missions);
            if (c.completed > 0) out << ", " << seconds_text(c.median_seconds);
            out << " |";
        }
        out << '\n';
    }
    out << '\n';
}

}  // namespace

std::string pace_report(const std::vector<CellFigures>& cells, const MeasureSettings& settings,
                        std::string_view plot_name) {
    const MissionPlan& base = settings.base;
    const int pace = fastest_winnable_pace(cells);
    std::ostringstream out;
    out << "# A pace a player can win at\n\n"
        << "The game counts all motion per frame, so how fast it plays is the pace of its frames. "
           "This page is written by `tools/pace`, which builds `autoplay` and lets the reference "
           "player play every mode with every hull at each pace.\n\n"
        << "## The reference player\n\n"
        << "`autoplay` (`tools/autoplay/`) plays real missions with the game's own set-up and "
           "frames, headless. Each frame it is shown what the screen shows: where the shapes of "
           "the units and posts are drawn, the aim, the lock box, the radar's blips and view "
           "lines, and the four bars; nothing else of the world. It acts on a frame "
        << base.player.reaction_seconds * 1000
        << " ms after that frame was shown (a human reaction), remembers the keys it held "
           "itself, holds one key at a time and keeps each key down (or all keys up) for at "
           "least "
        << base.player.hold_seconds * 1000
        << " ms, as a hand does. From a shape's last few places it judges the unit's "
           "direction and motion along its circle, brings the aim with the arrows to where it "
           "can first meet the nearest unit, holds Space when it expects the lock box to hold a "
           "unit as the key acts, and, when no unit is in sight, turns the view with Z or C "
           "towards the blip nearest the field of view. It never moves the ship, pauses or uses "
           "the unlisted keys.\n\n"
        << "Every mission starts from the menu's defaults but for the mode and the hull (so "
           "the City, the sun at 45 degrees and 800 shots); mission k of a cell starts k seconds "
           "after midnight, which seeds the game's random numbers, so the same missions are "
           "played at every pace. A mission still going after "
        << base.limit_seconds / 60 << " minutes of the player's clock counts as unfinished.\n\n"
        << "Reproduce with one command: `tools/pace` (" << settings.missions << " missions a cell, "
        << cells.size() << " cells).\n\n"
        << "## The default pace\n\n";
    if (pace > 0) {
        out << "The fastest pace at which the reference player completes every mode with a "
               "Bronze hull in at least four missions of five within "
            << base.limit_seconds / 60 << " minutes is **" << pace
            << " frames a second**, the game's default (`--fps` chooses any other).\n\n";
    } else {
        out << "At no measured pace does the reference player complete every mode with a Bronze "
               "hull in four missions of five within "
            << base.limit_seconds / 60
            << " minutes; the default pace stays as it was until the world's data change.\n\n";
    }
    out << "![Missions completed against the pace](" << plot_name << ")\n\n"
        << "## Completed, and the median time to complete\n\n"
        << "Share of missions completed, and the median time of those completed in seconds of "
           "the player's clock.\n\n";
    for (int hull = 0; hull < static_cast<int>(std::size(measured_hulls)); ++hull) {
        hull_grid(out, cells, hull);
    }
    out << "## Every cell\n\n"
        << "| mode | hull | fps | missions | completed | sunk | captured | unfinished | median "
           "time "
           "to complete |\n|---|---|---|---|---|---|---|---|---|\n";
    for (const CellFigures& c : cells) {
        out << "| " << measured_modes[c.mode] << " | " << measured_hulls[c.hull] << " | "
            << measured_paces[c.pace] << " | " << c.missions << " | "
            << percent(c.completed, c.missions) << " | " << percent(c.sunk, c.missions) << " | "
            << percent(c.captured, c.missions) << " | " << percent(c.unfinished, c.missions)
            << " | " << seconds_text(c.median_seconds) << " |\n";
    }
    return out.str();
}

}  // namespace korvane

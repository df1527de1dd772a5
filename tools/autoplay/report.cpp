// docs/pace.md, written from the measured cells.
#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

#include "tools/autoplay/measure.h"

namespace korvane {

namespace {

// Builds the whole report as one Markdown text and returns it; writing it to disk is left to the
// caller. pace_report streams the prose, filling in figures from the settings so that the text
// follows the player actually measured, and calls the grid functions for the tables. Small helpers
// format each figure and turn a missing one into "-" or "none". The cells are only read, and their
// mode and hull numbers serve as indices into the lists of measured names.
std::string percent(int part, int whole) {
    if (whole == 0) return "-";
    // Rounds to the nearest whole percent in integers, halves upwards: 1 of 8 gives (200 + 8) / 16
    // = 13.
    return std::to_string((200 * part + whole) / (2 * whole)) + " %";
}

std::string seconds_text(float seconds) {
    // Zero or less stands for no time. hull_grid leaves such a time out itself, but the table of
    // every cell relies on this dash.
    if (seconds <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.0f s", seconds);
    return text;
}

std::string number_text(float value) {
    char text[32];
    // %g drops trailing zeros and keeps six significant digits, so 0.1f * 100 reads 10 and not a
    // long fraction.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Zero or less means that no pace qualified, the same test pace_report makes.
std::string pace_text(int fps) {
    return fps > 0 ? std::to_string(fps) + " fps" : "none";
}

// The set sorts the paces and drops repeats, which gives the tables one column a pace, slowest
// first.
std::set<int> paces_of(const std::vector<CellFigures>& cells) {
    std::set<int> paces;
    for (const CellFigures& c : cells) paces.insert(c.fps);
    return paces;
}

// The share completed by the worst mode at this pace, as "n %", or "-" when none was measured.
std::string worst_mode_share(const std::vector<CellFigures>& cells, int fps) {
    const CellFigures* worst = nullptr;
    for (const CellFigures& c : cells) {
        // Skipping empty cells also keeps both mission counts below above zero, which the
        // cross-multiplication needs.
        if (c.fps != fps || c.missions == 0) continue;
        // Compares the two shares without dividing: 7 of 10 against 3 of 4 is 7 * 4 = 28 < 3 * 10
        // = 30, so 7 of 10 is worse. On a tie the earlier cell stays.
        if (worst == nullptr || c.completed * worst->missions < worst->completed * c.missions) {
            worst = &c;
        }
    }
    return worst == nullptr ? "-" : percent(worst->completed, worst->missions);
}

// Writes the heading row and the rule below it; an empty last leaves out the closing column.
void grid_head(std::ostringstream& out, std::string_view first, const std::set<int>& paces,
               std::string_view last = {}) {
    out << "| " << first << " |";
    for (const int fps : paces) out << ' ' << fps << " fps |";
    if (!last.empty()) out << ' ' << last << " |";
    out << "\n|---|";
    // The rule must have as many columns as the heading, or Markdown does not take it for a table.
    // Two paces and a last column give three here, plus the first one already written.
    for (std::size_t i = 0; i < paces.size() + (last.empty() ? 0 : 1); ++i) out << "---|";
    out << '\n';
}

// The completed share and median time of each mode at each pace, for one hull.
void hull_grid(std::ostringstream& out, const std::vector<CellFigures>& cells, int hull) {
    grid_head(out, measured_hulls[hull], paces_of(cells));
    for (std::size_t mode = 0; mode < std::size(measured_modes); ++mode) {
        out << "| " << measured_modes[mode] << " |";
        // The values go out in the order of the cells, while the heading is sorted by pace. Each
        // hull and mode therefore needs exactly one cell for each pace in the heading, by rising
        // pace, or the values stand under the wrong column.
        for (const CellFigures& c : cells) {
            if (c.hull != hull || c.mode != static_cast<int>(mode)) continue;
            out << ' ' << percent(c.completed, c.missions);
            // A median exists only when at least one mission was completed.
            if (c.completed > 0) out << ", " << seconds_text(c.median_seconds);
            out << " |";
        }
        out << '\n';
    }
    out << '\n';
}

// For each player, the share completed by its worst mode at each pace, and its fastest pace.
void variant_grid(std::ostringstream& out, const std::vector<PlayerVariant>& variants) {
    // Also guards front() below, which needs at least one player.
    if (variants.empty()) return;
    // The first player sets the columns. A pace that another player lacks shows as "-", and one
    // that only another player has is not shown.
    const std::set<int> paces = paces_of(variants.front().cells);
    grid_head(out, "player", paces, "fastest pace");
    for (const PlayerVariant& v : variants) {
        out << "| " << v.what << " |";
        // Looks each pace up, so the order of a player's cells does not matter here.
        for (const int fps : paces) out << ' ' << worst_mode_share(v.cells, fps) << " |";
        out << ' ' << pace_text(fastest_winnable_pace(v.cells)) << " |\n";
    }
    out << '\n';
}

}  // namespace

// The first variant must be the reference player itself, as its cells are quoted as the same
// player's result at the next pace. Without variants that sentence and the comparison of players
// are left out; an empty players_plot_name leaves out only its picture.
std::string pace_report(const std::vector<CellFigures>& cells, const MeasureSettings& settings,
                        const std::vector<PlayerVariant>& variants, std::string_view plot_name,
                        std::string_view players_plot_name) {
    const MissionPlan& base = settings.base;
    const PlayerSettings& player = base.player;
    // Judged from the main cells, not from the variants.
    const int pace = fastest_winnable_pace(cells);
    // The limit is kept in seconds: 600 reads "10 minutes".
    const std::string limit = number_text(base.limit_seconds / 60) + " minutes";
    std::ostringstream out;
    out << "# A pace a player can win at\n\n"
        << "The game counts all its motion per frame: a unit moves its step along its circle, the "
           "aim 10 pixels and the view 4 degrees each frame, and an attacking unit over the ship "
           "costs a point of the hull each frame. How fast a mission plays is therefore the pace "
           "of its frames, which the window sets (`--fps`). This page is written by `tools/pace`, "
           "which builds `autoplay` and lets the reference player play every mode with every "
           "hull at each pace.\n\n"
        << "## The reference player\n\n"
        << "`autoplay` (`tools/autoplay/`) plays real missions with the game's own set-up and "
           "frames, headless and many missions a second. Each frame it is shown what the screen "
           "shows: where the shapes of the units and posts are drawn, the aim, the lock box, the "
           "radar's blips and view lines, and the four bars; nothing else of the world. It acts "
           "on a frame "
        << number_text(player.reaction_seconds * 1000)
        << " ms after that frame was shown, a human reaction (a frame's keys are read before "
           "that frame is shown, so a key acts on the view of 1 + "
        << number_text(player.reaction_seconds)
        << " x pace frames before, rounded), remembers the keys it held itself, holds one key at a "
           "time and keeps "
           "each key down, or all keys up, for at least "
        << number_text(player.hold_seconds * 1000)
        << " ms, as a hand does. From a shape's last few places it judges the unit's direction "
           "and its motion along its circle, misjudging each unit's speed by a share drawn afresh "
           "for every sighting ("
        << number_text(player.speed_error * 100)
        << " % at one standard deviation); it leads the unit by what it judges, brings the aim "
           "with the arrows to where it can first meet the nearest unit, holds Space when it "
           "expects the lock box to hold a unit as the key acts, and, when no unit is in sight, "
           "turns the view with Z or C towards the blip nearest the field of view. It never moves "
           "the ship, pauses or uses the unlisted keys.\n\n"
        << "Every mission starts from the menu's defaults but for the mode and the hull (so the "
           "City, the sun at 45 degrees and 800 shots); mission k of a cell starts k seconds "
           "after midnight, which seeds the game's random numbers, so the same missions are "
           "played at every pace. A mission still going after "
        << limit << " of the player's clock counts as unfinished.\n\n"
        << "Reproduce with one command: `tools/pace` (" << settings.missions
        << " missions a cell; `tools/pace --missions N` for other counts).\n\n"
        << "## The default pace\n\n";
    if (pace > 0) {
        out << "The fastest measured pace at which the reference player completes every mode with "
               "a Bronze hull in at least four missions of five within "
            << limit << " is **" << pace
            << " frames a second**; that is the game's default, and `--fps` chooses any "
               "other.";
        // How the same player fares at the next pace measured beyond it.
        if (!variants.empty()) {
            // Zero means none found yet. The search keeps the smallest pace above the chosen one
            // whatever the order of the cells: with 20 chosen and 30, 24 measured, it ends at 24.
            int next = 0;
            for (const CellFigures& c : variants.front().cells) {
                if (c.fps > pace && (next == 0 || c.fps < next)) next = c.fps;
            }
            // Nothing is added when the chosen pace is the fastest this player was measured at.
            if (next > 0) {
                out << " At " << next << " frames a second its worst mode is completed in "
                    << worst_mode_share(variants.front().cells, next) << " of its missions.";
            }
        }
        out << "\n\n";
    } else {
        out << "At no measured pace does the reference player complete every mode with a Bronze "
               "hull in four missions of five within "
            << limit << ".\n\n";
    }
    // The name goes into the link as given, so it must be a path that works from where the report
    // is stored.
    out << "![Missions completed against the pace](" << plot_name << ")\n\n"
        << "## Completed, and the median time to complete\n\n"
        << "The share of missions completed, and the median time of those completed in seconds "
           "of the player's clock.\n\n";
    // Each measured hull gets a table, even one without cells, whose rows then hold only the mode
    // names.
    for (int hull = 0; hull < static_cast<int>(std::size(measured_hulls)); ++hull) {
        hull_grid(out, cells, hull);
    }
    if (!variants.empty()) {
        out << "## How the answer depends on the player\n\n"
            << "The same missions with a Bronze hull, for the reference player with one of its "
               "figures changed, and for a player that does not lead the units (it aims where "
               "it saw them and fires when it saw the lock box hold one). Each cell is the share "
               "completed by the player's worst mode at that pace; the last column is the "
               "fastest pace at which every mode is completed in four missions of five.\n\n";
        if (!players_plot_name.empty()) {
            out << "![The worst mode's share completed against the pace, by player]("
                << players_plot_name << ")\n\n";
        }
        variant_grid(out, variants);
    }
    out << "## Every cell\n\n"
        << "| mode | hull | fps | missions | completed | sunk | captured | unfinished | median "
           "time to complete |\n|---|---|---|---|---|---|---|---|---|\n";
    // One row a cell, in the order given. Each share is rounded on its own, so a row need not add
    // up to 100: three outcomes of 1 in 3 show as 33 % each.
    for (const CellFigures& c : cells) {
        out << "| " << measured_modes[c.mode] << " | " << measured_hulls[c.hull] << " | " << c.fps
            << " | " << c.missions << " | " << percent(c.completed, c.missions) << " | "
            << percent(c.sunk, c.missions) << " | " << percent(c.captured, c.missions) << " | "
            << percent(c.unfinished, c.missions) << " | " << seconds_text(c.median_seconds)
            << " |\n";
    }
    return out.str();
}

}  // namespace korvane

// autoplay: the reference player plays missions headless; one mode, hull and pace, or the whole
// pace table with its plot.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "tools/autoplay/measure.h"
#include "tools/autoplay/plot.h"

namespace {

using namespace korvane;

// Reads the command line into one MeasureSettings, checks it, then takes one of two paths. With
// --table it measures the whole grid, measures each player variant again with the chosen hull, and
// writes the report and two plots. Otherwise it plays the missions one after another in this
// process and prints a line for each. Bad arguments end the program with status 2, a failed
// measurement or plot with 1.
constexpr std::string_view usage =
    "usage: autoplay [--mode NAME] [--hull 1-4] [--fps N] [--seed N] [--missions N]\n"
    "                [--reaction SECONDS] [--hold SECONDS] [--speed-error SHARE] [--no-lead]\n"
    "                [--limit SECONDS] [--data DIR] [--table FILE.md --plot FILE.png] [--jobs N]\n";

// Linux keeps a link to the running program at /proc/self/exe, so the data folder is found
// whatever the working directory is. If the link can't be read, "data" is taken relative to the
// working directory.
std::filesystem::path data_beside_program() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path("data") : program.parent_path() / "data";
}

[[noreturn]] void bad_usage(std::string_view why) {
    std::cerr << "autoplay: " << why << '\n' << usage;
    std::exit(2);
}

// Moves i on to the value, so the loop in main steps past it next. The whole text must be a
// number: "12x" stops at the x and is refused, and so is an empty value.
float number_after(int& i, int argc, char** argv) {
    if (i + 1 >= argc) bad_usage(std::string("missing value after ") + argv[i]);
    char* end = nullptr;
    const float value = std::strtof(argv[++i], &end);
    if (end == argv[i] || *end != '\0') bad_usage(std::string("bad number '") + argv[i] + "'");
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    machine().program_name = "autoplay";
    MeasureSettings settings;
    settings.base.data = data_beside_program();
    std::string table, plot;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A text option standing last, without its value, fails this test and ends in the
        // unknown-option branch.
        if (arg == "--mode" && i + 1 < argc) {
            settings.base.mode = argv[++i];
        } else if (arg == "--hull") {
            settings.base.hull_setting = number_after(i, argc, argv);
        } else if (arg == "--fps") {
            settings.base.player.fps = number_after(i, argc, argv);
        } else if (arg == "--seed") {
            settings.base.seed = static_cast<int>(number_after(i, argc, argv));
        } else if (arg == "--missions") {
            settings.missions = static_cast<int>(number_after(i, argc, argv));
        } else if (arg == "--reaction") {
            settings.base.player.reaction_seconds = number_after(i, argc, argv);
        } else if (arg == "--hold") {
            settings.base.player.hold_seconds = number_after(i, argc, argv);
        } else if (arg == "--speed-error") {
            settings.base.player.speed_error = number_after(i, argc, argv);
        } else if (arg == "--no-lead") {
            settings.base.player.leads = false;
        } else if (arg == "--limit") {
            settings.base.limit_seconds = number_after(i, argc, argv);
        } else if (arg == "--jobs") {
            settings.jobs = static_cast<int>(number_after(i, argc, argv));
        } else if (arg == "--data" && i + 1 < argc) {
            settings.base.data = argv[++i];
        } else if (arg == "--table" && i + 1 < argc) {
            table = argv[++i];
        } else if (arg == "--plot" && i + 1 < argc) {
            plot = argv[++i];
        } else {
            bad_usage("unknown option '" + std::string(arg) + "'");
        }
    }
    // play_mission divides its frame count by the pace to get seconds, so a pace of zero must not
    // reach it.
    if (settings.base.player.fps <= 0 || settings.missions < 1) {
        bad_usage("fps and missions must be positive");
    }
    if (settings.base.hull_setting < 1 || settings.base.hull_setting > 4) {
        bad_usage("the hull is 1 (Wooden) to 4 (Titanium)");
    }
    if (!std::filesystem::exists(settings.base.data / "modes.kfs")) {
        bad_usage("no modes.kfs in " + settings.base.data.string());
    }

    if (!table.empty()) {
        if (plot.empty()) bad_usage("--table needs --plot");
        // An empty result means a process failed, since the default hulls and paces otherwise give
        // 6 * 4 * 7 = 168 cells.
        const std::vector<CellFigures> cells = measure_all(settings);
        if (cells.empty()) {
            std::cerr << "autoplay: a process playing the missions failed\n";
            return 1;
        }
        std::vector<PlayerVariant> variants = player_variants(settings.base.player);
        MeasureSettings variant_settings = settings;
        // chosen_hull counts from 1 as in the menu, while hulls holds indices from 0: 2 becomes 1,
        // Bronze. The variants also get two faster paces, which the main table does not have.
        variant_settings.hulls = {chosen_hull - 1};
        variant_settings.paces.push_back(40);
        variant_settings.paces.push_back(60);
        for (PlayerVariant& v : variants) {
            // measure_cell replaces only the pace of this player, so the variant's changed setting
            // holds in every cell.
            variant_settings.base.player = v.player;
            v.cells = measure_all(variant_settings);
            if (v.cells.empty()) {
                std::cerr << "autoplay: a process playing the missions failed\n";
                return 1;
            }
        }
        // The second plot lands beside the first: out/pace.png gives out/pace-players.png.
        const std::filesystem::path players_plot = std::filesystem::path(plot).replace_filename(
            std::filesystem::path(plot).stem().string() + "-players.png");
        // The report gets bare file names, without folders. It is written before the plots are
        // drawn, so it stays on disk even if a plot fails.
        std::ofstream(table) << pace_report(cells, settings, variants,
                                            std::filesystem::path(plot).filename().string(),
                                            players_plot.filename().string());
        std::string error;
        if (!draw_pace_plot(cells, plot, error) ||
            !draw_player_plot(variants, players_plot, error)) {
            std::cerr << "autoplay: " << error << '\n';
            return 1;
        }
        std::cout << "fastest winnable pace: " << fastest_winnable_pace(cells) << '\n';
        return 0;
    }

    // One mode, hull and pace: a line a mission.
    for (int k = 0; k < settings.missions; ++k) {
        MissionPlan plan = settings.base;
        // Seeds run on from the given one: --seed 5 --missions 3 plays 5, 6 and 7. Table cells
        // start from seed 1 instead.
        plan.seed = settings.base.seed + k;
        const MissionResult r = play_mission(plan);
        std::printf("seed %d: %s after %.1f s (progress %.0f, damage %.0f, shots %.0f)\n",
                    plan.seed, outcome_name(r.outcome).c_str(), r.seconds, r.progress, r.damage,
                    r.shots_fired);
    }
    return 0;
}

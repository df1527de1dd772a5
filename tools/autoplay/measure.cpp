// Playing the cells of the pace table, side by side in several processes when asked.
#include "tools/autoplay/measure.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <tuple>

namespace korvane {

namespace {

// Plays the grid of modes, hulls and paces and boils it down to figures. measure_all forks the
// processes, and each plays its share through measure_cell and sends its figures as text down its
// own pipe. The parent reads the pipes, waits for the children, then parses and sorts the lines.
// Separate processes matter because play_mission puts its own backend into the machine, and each
// child has its own copy of that. The rest picks the fastest pace from the cells and builds the
// player variants.
constexpr int mode_count = static_cast<int>(std::size(measured_modes));

// The order of the fields must match read_cell_line, and the newline keeps lines apart once the
// children's texts are joined.
std::string cell_line(const CellFigures& c) {
    std::ostringstream out;
    out << c.mode << ' ' << c.hull << ' ' << c.fps << ' ' << c.missions << ' ' << c.completed << ' '
        << c.sunk << ' ' << c.captured << ' ' << c.unfinished << ' ' << c.median_seconds << '\n';
    return out.str();
}

bool read_cell_line(std::istream& in, CellFigures& c) {
    return static_cast<bool>(in >> c.mode >> c.hull >> c.fps >> c.missions >> c.completed >>
                             c.sunk >> c.captured >> c.unfinished >> c.median_seconds);
}

// A child plays every jobs-th cell from its first and writes each cell's figures as a line.
void play_share(const MeasureSettings& settings, int first, int fd) {
    const int hulls = static_cast<int>(settings.hulls.size());
    const int paces = static_cast<int>(settings.paces.size());
    // The index counts paces fastest, then hulls, then modes. With 4 hulls and 7 paces, cell 40 is
    // mode 40 / 28 = 1, hull 40 / 7 % 4 = 1 and pace 40 % 7 = 5: Escort, Bronze, 24. With 3 jobs,
    // the child starting at 1 plays cells 1, 4, 7 and so on.
    for (int i = first; i < mode_count * hulls * paces; i += settings.jobs) {
        const CellFigures c =
            measure_cell(settings, i / (hulls * paces),
                         settings.hulls[static_cast<std::size_t>(i / paces % hulls)],
                         settings.paces[static_cast<std::size_t>(i % paces)]);
        const std::string line = cell_line(c);
        std::size_t written = 0;
        // write may take only part of the line, so the rest is offered again. On failure the
        // nonzero status makes the parent drop the whole table.
        while (written < line.size()) {
            const ssize_t n = write(fd, line.data() + written, line.size() - written);
            if (n <= 0) _exit(1);
            written += static_cast<std::size_t>(n);
        }
    }
}

}  // namespace

// Sorts its own copy, so the caller's order stays. An even count averages the middle two: 10, 20,
// 40, 60 gives 30.
float median(std::vector<float> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Every cell plays the same seeds from 1 up, whatever seed the base plan holds, so cells differ
// only by mode, hull and pace. hull is an index from 0, hence the + 1 for the menu's setting.
CellFigures measure_cell(const MeasureSettings& settings, int mode, int hull, int fps) {
    CellFigures c{.mode = mode, .hull = hull, .fps = fps};
    MissionPlan plan = settings.base;
    plan.mode = std::string(measured_modes[mode]);
    plan.hull_setting = static_cast<float>(hull + 1);
    plan.player.fps = static_cast<float>(fps);
    std::vector<float> times;
    for (int seed = 1; seed <= settings.missions; ++seed) {
        plan.seed = seed;
        const MissionResult r = play_mission(plan);
        ++c.missions;
        switch (r.outcome) {
            case Outcome::completed:
                ++c.completed;
                times.push_back(r.seconds);
                break;
            case Outcome::sunk:
                ++c.sunk;
                break;
            case Outcome::captured:
                ++c.captured;
                break;
            case Outcome::going_on:
                ++c.unfinished;
                break;
        }
    }
    c.median_seconds = median(times);
    return c;
}

std::vector<CellFigures> measure_all(const MeasureSettings& settings) {
    const int jobs = std::max(1, settings.jobs);
    std::vector<int> reads;
    std::vector<pid_t> children;
    for (int job = 0; job < jobs; ++job) {
        int fds[2];
        if (pipe(fds) != 0) return {};
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            play_share(settings, job, fds[1]);
            close(fds[1]);
            // The child must end here, or it would return into the caller and carry on as a second
            // parent. _exit also leaves output buffers inherited from the parent unflushed.
            _exit(0);
        }
        // The parent's copy of the write end has to go, or its read below would never see the end
        // of the data.
        close(fds[1]);
        reads.push_back(fds[0]);
        children.push_back(pid);
    }
    std::string text;
    // Reading comes before waiting: a child blocked on a full pipe could not exit, and waitpid
    // would never return. Taking one pipe at a time also keeps each line whole.
    for (const int fd : reads) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        close(fd);
    }
    bool all_played = true;
    for (const pid_t pid : children) {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            all_played = false;
        }
    }
    // A share that failed would leave holes in the table: no table at all is the honest answer.
    if (!all_played) return {};
    std::vector<CellFigures> cells;
    std::istringstream in(text);
    CellFigures c;
    while (read_cell_line(in, c)) cells.push_back(c);
    // The text arrives share by share, with 3 jobs as cells 0, 3, 6 and so on, so the grid's order
    // has to be restored.
    std::sort(cells.begin(), cells.end(), [](const CellFigures& a, const CellFigures& b) {
        return std::tie(a.mode, a.hull, a.fps) < std::tie(b.mode, b.hull, b.fps);
    });
    return cells;
}

// Relies on one cell for each mode, hull and pace, so that counting winning cells counts modes.
// With 20 missions a mode needs 16 completed. A slower pace that falls short does not rule out a
// faster one.
int fastest_winnable_pace(const std::vector<CellFigures>& cells) {
    int fastest = 0;
    for (const CellFigures& candidate : cells) {
        if (candidate.hull != chosen_hull - 1 || candidate.fps <= fastest) continue;
        int modes_won = 0;
        for (const CellFigures& c : cells) {
            if (c.hull == candidate.hull && c.fps == candidate.fps && c.missions > 0 &&
                static_cast<float>(c.completed) >= chosen_share * static_cast<float>(c.missions)) {
                ++modes_won;
            }
        }
        if (modes_won == mode_count) fastest = candidate.fps;
    }
    return fastest;
}

std::vector<PlayerVariant> player_variants(const PlayerSettings& reference) {
    std::vector<PlayerVariant> variants;
    auto add = [&](std::string what, auto change) {
        // Each variant starts from a fresh copy of the reference, so changes never add up. Its
        // cells stay empty until the caller measures them.
        PlayerSettings player = reference;
        change(player);
        variants.push_back({std::move(what), player, {}});
    };
    add("the reference player", [](PlayerSettings&) {});
    add("reacting in 150 ms", [](PlayerSettings& p) { p.reaction_seconds = 0.15f; });
    add("reacting in 350 ms", [](PlayerSettings& p) { p.reaction_seconds = 0.35f; });
    // ReferencePlayer raises a hold of 0 to one frame, the shortest it can have.
    add("changing keys at any frame", [](PlayerSettings& p) { p.hold_seconds = 0; });
    add("holding keys 150 ms", [](PlayerSettings& p) { p.hold_seconds = 0.15f; });
    add("holding keys 200 ms", [](PlayerSettings& p) { p.hold_seconds = 0.2f; });
    add("judging speeds exactly", [](PlayerSettings& p) { p.speed_error = 0; });
    add("judging speeds 30 % off", [](PlayerSettings& p) { p.speed_error = 0.3f; });
    add("not leading the units", [](PlayerSettings& p) { p.leads = false; });
    return variants;
}

}  // namespace korvane

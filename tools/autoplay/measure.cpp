// Playing the cells of the pace table, side by side in several processes when asked.
#include "tools/autoplay/measure.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace korvane {

namespace {

constexpr int mode_count = static_cast<int>(std::size(measured_modes));
constexpr int hull_count = static_cast<int>(std::size(measured_hulls));
constexpr int pace_count = static_cast<int>(std::size(measured_paces));

std::string cell_line(const CellFigures& c) {
    std::ostringstream out;
    out << c.mode << ' ' << c.hull << ' ' << c.pace << ' ' << c.missions << ' ' << c.completed
        << ' ' << c.sunk << ' ' << c.captured << ' ' << c.unfinished << ' ' << c.median_seconds
        << '\n';
    return out.str();
}

bool read_cell_line(std::istream& in, CellFigures& c) {
    return static_cast<bool>(in >> c.mode >> c.hull >> c.pace >> c.missions >> c.completed >>
                             c.sunk >> c.captured >> c.unfinished >> c.median_seconds);
}

// A child plays every jobs-th cell from its first and writes each cell's figures as a line.
void play_share(const MeasureSettings& settings, int first, int fd) {
    for (int i = first; i < mode_count * hull_count * pace_count; i += settings.jobs) {
        const CellFigures c = measure_cell(settings, i / (hull_count * pace_count),
                                           i / pace_count % hull_count, i % pace_count);
        const std::string line = cell_line(c);
        std::size_t written = 0;
        while (written < line.size()) {
            const ssize_t n = write(fd, line.data() + written, line.size() - written);
            if (n <= 0) _exit(1);
            written += static_cast<std::size_t>(n);
        }
    }
}

}  // namespace

float median(std::vector<float> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

CellFigures measure_cell(const MeasureSettings& settings, int mode, int hull, int pace) {
    CellFigures c{.mode = mode, .hull = hull, .pace = pace};
    MissionPlan plan = settings.base;
    plan.mode = std::string(measured_modes[mode]);
    plan.hull_setting = static_cast<float>(hull + 1);
    plan.player.fps = static_cast<float>(measured_paces[pace]);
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
            _exit(0);
        }
        close(fds[1]);
        reads.push_back(fds[0]);
        children.push_back(pid);
    }
    std::string text;
    for (const int fd : reads) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        close(fd);
    }
    for (const pid_t pid : children) waitpid(pid, nullptr, 0);
    std::vector<CellFigures> cells;
    std::istringstream in(text);
    CellFigures c;
    while (read_cell_line(in, c)) cells.push_back(c);
    std::sort(cells.begin(), cells.end(), [](const CellFigures& a, const CellFigures& b) {
        return std::tie(a.mode, a.hull, a.pace) < std::tie(b.mode, b.hull, b.pace);
    });
    return cells;
}

int fastest_winnable_pace(const std::vector<CellFigures>& cells) {
    int fastest = 0;
    for (int pace = 0; pace < pace_count; ++pace) {
        bool every_mode = true;
        int modes_seen = 0;
        for (const CellFigures& c : cells) {
            if (c.hull != chosen_hull - 1 || c.pace != pace) continue;
            ++modes_seen;
            if (c.missions == 0 ||
                static_cast<float>(c.completed) < chosen_share * static_cast<float>(c.missions)) {
                every_mode = false;
            }
        }
        if (every_mode && modes_seen == mode_count) fastest = measured_paces[pace];
    }
    return fastest;
}

}  // namespace korvane

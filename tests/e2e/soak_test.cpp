// A soak: many missions in one headless run, with random settings, random keys and every ending,
// must end normally with memory as flat after the last mission as after the first few.
// KORVANE_SOAK_MISSIONS sets how many (tools/soak runs 1000); the suite plays a short one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "e2e/endings_text.h"
#include "support/png_image.h"
#include "support/programs.h"

extern char** environ;

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

enum class Ending : std::uint8_t { captured, sunk, completed };

// The endings' box texts, one of which row 11 shows once a mission has ended.
constexpr const char* box_texts[] = {"Your ship has been captured!", "Your ship has been sunk!",
                                     "Mission Completed!"};

// Keys a player may press in a mission; p and F1 wait for the next key, as does the box.
constexpr const char* mission_keys[] = {"up", "down",  "left", "right",     "space",   "z",
                                        "c",  "v",     "b",    "n",         "p",       "f1",
                                        "x",  "enter", "kp8",  "shift+tab", "alt+f10", "tab"};

struct Soak {
    std::string script;
    std::vector<Ending> planned;
    std::vector<std::size_t> mission_ends;  // where each mission's lines end in the script
};

// Each menu pass starts from the defaults (Defense, City, Northwest, Bronze, 800), so a known
// number of hotkey taps gives known settings; R gives settings nobody knows.
Soak soak_script(int missions, bool shots) {
    std::mt19937 random(20261222);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Soak soak;
    std::string& s = soak.script;
    s = "tap space\npolls 3\n";
    for (int i = 0; i < missions; ++i) {
        const auto ending = static_cast<Ending>(i % 3);
        soak.planned.push_back(ending);
        const std::string box = shots ? "shot box" + std::to_string(i) + ".png\n" : "";
        if (ending == Ending::captured) {
            if (pick(2)) s += "tap r\npolls 1\n";
            s += "tap a\n";
            for (int k = pick(40); k > 0; --k) {
                const std::string key = mission_keys[pick(std::size(mission_keys))];
                s += pick(3) ? "tap " + key + "\n"
                             : "press " + key + "\npolls 3\nrelease " + key + "\n";
                s += "polls " + std::to_string(1 + pick(20)) + "\n";
            }
            // x ends a pause or the help screen the keys may have left up; Esc gives up.
            s += "tap x\npolls 3\ntap esc\npolls 3\n";
        } else {
            // Unit C is an attacker only in Defense and Patrolling; a Wooden or Bronze hull sinks
            // while it is held over the ship. Any mode completes.
            const int mode_taps = ending == Ending::sunk ? 5 * pick(2) : pick(6);
            for (int t = 0; t < mode_taps; ++t) s += "tap m\npolls 1\n";
            for (int t = 0; t < (ending == Ending::sunk ? 3 * pick(2) : pick(4)); ++t) {
                s += "tap h\npolls 1\n";
            }
            for (const char* key : {"s", "p", "u"}) {
                for (int t = pick(4); t > 0; --t) s += std::string("tap ") + key + "\npolls 1\n";
            }
            s += "tap a\n";
            if (ending == Ending::sunk) {
                s += "press c\npolls 12\nrelease c\n";
                for (int t = 0; t < 22; ++t) s += "polls 39\npress z\npolls 1\nrelease z\n";
                s += "polls 200\n";
            } else {
                s += "polls 2\ntap alt+f10\npress c\npolls 12\nrelease c\npress down\npolls 4\n"
                     "release down\npress space\npolls 15\nrelease space\npolls 3\n";
            }
        }
        s += box;
        // Box, closing picture or medal, and a spare: Esc in the menu does nothing.
        for (int e = 0; e < 5; ++e) s += "tap esc\npolls 5\n";
        soak.mission_ends.push_back(s.size());
    }
    s += "shot menu.png\ntap e\npolls 5\ntap space\npolls 5\n";
    return soak;
}

struct SoakRun {
    int status = -1;
    long peak_kilobytes = 0;
};

// Runs kestrum headless on the script, measuring its peak resident memory.
SoakRun run_soak(const fs::path& folder, const std::string& script) {
    std::ofstream(folder / "soak.txt") << script;
    fs::remove(folder / "tones.log");
    const std::string game = (fs::path(KORVANE_BUILD_DIR) / "kestrum").string();
    std::vector<std::string> args = {game,          "--headless",
                                     "--script",    (folder / "soak.txt").string(),
                                     "--sound-log", (folder / "tones.log").string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 2, (folder / "soak.err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    SoakRun run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int raw = 0;
        rusage usage{};
        wait4(pid, &raw, 0, &usage);
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        run.peak_kilobytes = usage.ru_maxrss;
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

int count_lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Which ending's box row 11 of the shot shows, in whatever colour the mission printed it.
int box_shown(const PngImage& shot) {
    const auto colour_at = [&](int x, int y) { return shot.colour_at(x, y); };
    for (int foreground = 1; foreground < 16; ++foreground) {
        const std::string row = read_cells(colour_at, 11, 1, 80, foreground);
        for (int e = 0; e < 3; ++e) {
            if (row.find(box_texts[e]) != std::string::npos) return e;
        }
    }
    return -1;
}

// AddressSanitizer keeps freed memory in quarantine, so there resident memory grows with every
// allocation made; its leak check at the end of the run stands in for the flat-memory check.
// GCC tells of it with __SANITIZE_ADDRESS__, clang 14 only through __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANE_ADDRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(KORVANE_ADDRESS_SANITIZER)
constexpr bool resident_memory_is_the_games = false;
#else
constexpr bool resident_memory_is_the_games = true;
#endif

TEST(Soak, ManyMissionsEndNormallyWithFlatMemory) {
    const char* asked = std::getenv("KORVANE_SOAK_MISSIONS");
    const int missions = asked ? std::atoi(asked) : 24;
    const bool shots = missions <= 60;
    const fs::path folder = test_folder();
    const Soak all = soak_script(missions, shots);
    // The same script quit after ten missions: the script's own memory is the same in both runs.
    std::string first_ten = all.script;
    first_ten.insert(all.mission_ends.at(std::min(missions, 10) - 1), "quit\n");
    const SoakRun few = run_soak(folder, first_ten);
    ASSERT_EQ(few.status, 0) << read_text_file(folder / "soak.err");
    const SoakRun many = run_soak(folder, all.script);
    ASSERT_EQ(many.status, 0) << read_text_file(folder / "soak.err");
    RecordProperty("peak_kilobytes_first_10", static_cast<int>(few.peak_kilobytes));
    RecordProperty("peak_kilobytes_all", static_cast<int>(many.peak_kilobytes));
    std::printf("soak: peak RSS %ld kB for the first 10 missions, %ld kB for all %d\n",
                few.peak_kilobytes, many.peak_kilobytes, missions);
    if (resident_memory_is_the_games) {
        EXPECT_LT(many.peak_kilobytes, few.peak_kilobytes + 4096) << "memory stays flat";
    }

    const int sunk =
        static_cast<int>(std::count(all.planned.begin(), all.planned.end(), Ending::sunk));
    EXPECT_EQ(count_lines(read_text_file(folder / "tones.log")), 20 * sunk)
        << "twenty explosions for every sinking, and no other tone";
    const std::string menu = read_text_file(folder / "menu.txt");
    for (const char* setting : {"Defense", "City", "Bronze", "800"}) {
        EXPECT_NE(menu.find(setting), std::string::npos)
            << "the menu is back at the end: " << setting;
    }
    if (!shots) return;
    int seen[3] = {};
    for (int i = 0; i < missions; ++i) {
        const int shown = box_shown(load_png(folder / ("box" + std::to_string(i) + ".png")));
        ASSERT_GE(shown, 0) << "mission " << i << " ended in one of the three boxes";
        ++seen[shown];
        if (all.planned[i] != Ending::captured) {
            EXPECT_EQ(shown, static_cast<int>(all.planned[i])) << "mission " << i;
        }
    }
    for (int e = 0; e < 3; ++e) EXPECT_GT(seen[e], 0) << box_texts[e] << " was reached";
}

}  // namespace
}  // namespace korvane::testing

// Each shipped stage seen through a full turn of the view in the running game, both ways, a shot
// a frame: from one frame to the next the stage only slides, so no shape pops in or out as a
// hollow outline or a sudden fill, and no part of it appears or vanishes but at an edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/png_image.h"
#include "support/programs.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

const fs::path shipped_data = fs::path(KORVANE_SOURCE_DIR) / "data";
constexpr int frames_in_a_turn = 90;  // Z and C turn the view by 4 degrees a frame
constexpr int width = 640;
// The most a frame's turn moves the horizon, in the middle: 640 pixels times 4 degrees.
constexpr int travel = 45;
constexpr int first_row = 60;  // below the radar and the bars
constexpr int last_row = 249;
// The own ship and the aim mark stand in the middle, over the stage, and change with the turn.
constexpr int ship_left = 230, ship_right = 410;

// The shipped files, with Defense's units and posts made vehicle 0 (they draw nothing), and,
// for the bare world, stage pictures that draw nothing either.
fs::path world_folder(const std::string& name, bool with_stages) {
    const fs::path folder = test_folder() / name;
    fs::create_directories(folder);
    for (const char* file : {"options.kfs", "vehic.kfs", "escenari.kfs"}) {
        fs::copy_file(shipped_data / file, folder / file, fs::copy_options::overwrite_existing);
    }
    const std::string modes = read_text_file(shipped_data / "modes.kfs");
    const std::string record = modes.substr(modes.find("Defense") + 7);
    std::vector<std::string> numbers;
    const std::regex number("-?[0-9.]+");
    for (auto it = std::sregex_iterator(record.begin(), record.end(), number);
         it != std::sregex_iterator() && numbers.size() < 13; ++it) {
        numbers.push_back(it->str());
    }
    write_text_file(folder / "modes.kfs", "Defense\n0,0,0,0,0,0,0,0,0,0,0," + numbers.at(11) + "," +
                                              numbers.at(12) + "\n");
    if (!with_stages) write_text_file(folder / "escenari.kfs", std::string(8, '\n'));
    return folder;
}

using Frame = std::vector<int>;  // palette indices of rows first_row to last_row

std::vector<Frame> turn_full_circle(const fs::path& data, int stage_presses, char key,
                                    const std::string& run) {
    std::string script = "tap space\npolls 2\n";
    for (int i = 0; i < stage_presses; ++i) script += "tap s\npolls 1\n";
    script += std::string("tap a\nframes 1\npress ") + key + "\n";
    for (int f = 0; f < frames_in_a_turn; ++f) {
        script += "frames 1\nshot " + run + std::to_string(f) + ".png\n";
    }
    script += std::string("release ") + key + "\nquit\n";
    const RunResult result = run_headless("kestrum", script, {"--data", data.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<Frame> frames;
    for (int f = 0; f < frames_in_a_turn; ++f) {
        const PngImage shot = load_png(test_folder() / (run + std::to_string(f) + ".png"));
        Frame frame;
        for (int y = first_row; y <= last_row; ++y) {
            for (int x = 0; x < width; ++x) frame.push_back(shot.width ? shot.colour_at(x, y) : -1);
        }
        frames.push_back(frame);
    }
    return frames;
}

bool masked(int x) {
    return x >= ship_left && x <= ship_right;
}

// The stage's own pixels: where the world with stages differs from the one without, its colour.
Frame stage_of(const Frame& with, const Frame& without) {
    Frame stage(with.size(), 0);
    for (std::size_t i = 0; i < with.size(); ++i) {
        if (with[i] != without[i]) stage[i] = with[i] == 0 ? 16 : with[i];
    }
    return stage;
}

int lit(const Frame& frame) {
    int count = 0;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        count += frame[i] != 0 && !masked(static_cast<int>(i) % width);
    }
    return count;
}

// Pixels that differ when `before` is slid by `shift` columns onto `after`, over the columns
// both frames show and the ship leaves free: what comes onto the page within `shift` columns of
// an edge, or from behind the ship, is not counted, anything else that appears or goes is.
int mismatches(const Frame& before, const Frame& after, int shift) {
    int count = 0;
    const int rows = last_row - first_row + 1;
    for (int y = 0; y < rows; ++y) {
        for (int x = std::max(0, shift); x < std::min(width, width + shift); ++x) {
            if (masked(x) || masked(x - shift)) continue;
            count += after[y * width + x] != before[y * width + x - shift];
        }
    }
    return count;
}

TEST(StageTurn, EveryStageSlidesWholeThroughAFullTurnEitherWay) {
    const fs::path world = world_folder("world", true);
    const fs::path bare = world_folder("bare", false);
    const char* const names[] = {"City", "Cliffs", "Islands", "Open Sea"};
    struct Way {
        char key;
        int sign;  // the way the stage slides across the screen: left with Z, right with C
    };
    for (const Way way : {Way{'z', -1}, Way{'c', 1}}) {
        for (int presses = 0; presses < 4; ++presses) {
            SCOPED_TRACE(std::string(names[presses]) + ", turning with " + way.key);
            const std::vector<Frame> with = turn_full_circle(world, presses, way.key, "world");
            const std::vector<Frame> without = turn_full_circle(bare, presses, way.key, "bare");
            std::vector<Frame> stage;
            for (int f = 0; f < frames_in_a_turn; ++f) {
                stage.push_back(stage_of(with[f], without[f]));
            }
            int compared = 0, shown = 0;
            for (int f = 1; f < frames_in_a_turn; ++f) {
                const int before = lit(stage[f - 1]), after = lit(stage[f]);
                shown += after > 0;
                // The slide that best lays the frame before on this one, at most a frame's
                // travel the way the view turns. An empty frame is compared too: the stage may
                // only come onto the page, or leave it, within that travel of an edge.
                int best = mismatches(stage[f - 1], stage[f], 0);
                for (int step = 1; step <= travel && best > 0; ++step) {
                    best = std::min(best, mismatches(stage[f - 1], stage[f], way.sign * step));
                }
                compared += before > 0 && after > 0;
                EXPECT_EQ(best, 0) << "frame " << f << ": " << before << " then " << after
                                   << " pixels of the stage lit";
            }
            EXPECT_GE(compared, 10) << "the stage slides across the screen";
            EXPECT_LE(shown, frames_in_a_turn / 2)
                << "the stage is in view for less than half a turn";
        }
    }
}

}  // namespace
}  // namespace korvane::testing

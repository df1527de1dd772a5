// The medal award screen in-process: band, names, motion, turning and the five awards.
#include "medal/medal.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e/endings_text.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "support/test_backend.h"

namespace korvane::testing {
namespace {

// Drives the medal screen with a scripted keyboard and checks what it paints, pixel by pixel.
// MedalRun prepares the machine, hooks a callback to each poll and ends the screen with Esc at the
// last one; one frame is shown before each poll, so poll n sees frame n on page 0. The callbacks
// check that page on the spot or copy it, because later frames overwrite it. The position is read
// back indirectly, from the black box that erases the previous award, while fixed frame numbers
// tell how far the award has turned.
constexpr int backdrop = 2;  // page 1's colour before the screen, repainted after every frame
constexpr int name_colour = 11;

// Frames the award spends where, from the motion the screen is built around: it holds at the
// middle in frames 64 to 139, and the turn is at 0 degrees in frame 74, 90 in 83, 180 in 92.
constexpr int frame_at_0 = 74;
// Quarter turns are nine frames apart, ten degrees a frame: 74 + 9 = 83. An award is seen edge-on
// here.
constexpr int frame_at_90 = 83;
constexpr int frame_at_180 = 92;
// 74 + 27 = 101, still inside the hold, so the award stands at column 320 here too.
constexpr int frame_at_270 = 101;
constexpr int middle = 320;

int at(const Page& page, int x, int y) {
    // Pages are stored row by row: (320, 81) is element 81 * 640 + 320 = 52160. Returning int
    // makes a failed check print a number instead of a character. The range is not checked, so
    // callers must keep x and y on the page.
    return page[y * page_width + x];
}

// Runs the medal screen for `frames` frames and hands each shown frame to `look`. With
// `repaint`, page 1 is painted over after every frame, so a frame shows only what it drew.
struct MedalRun {
    // Kind 0 draws no award, which leaves just the band and the erasing box to look at.
    float kind = 0;
    float level = 0;
    int frames = 1;
    bool repaint = true;
    std::function<void(int frame, const Page& shown)> look = [](int, const Page&) {};

    // The callbacks capture this, so the MedalRun must stay alive until show_medal_screen returns.
    // The backend belongs to the machine; read the returned reference before the next run.
    TestBackend& run() const {
        TestBackend& backend = install_test_backend();
        set_screen(9, 1, 0);
        // Names are printed in the current foreground, so choosing it here tells the name test
        // which colour to read.
        set_color(name_colour);
        machine().display.pages[1].fill(backdrop);
        for (int n = 1; n <= frames; ++n) {
            // The frame number is captured by value, since the loop variable is gone by the time
            // the poll comes. The page is looked at first and repainted afterwards, ready for the
            // next frame.
            backend.at_poll(n, [this, n] {
                look(n, machine().display.pages[0]);
                if (repaint) machine().display.pages[1].fill(backdrop);
            });
        }
        // Esc is the only way out of the screen, so a run without this tap would not return.
        // Falling on the last frame's poll, it still lets that frame be looked at.
        backend.tap_at_poll(frames, std::string(1, '\x1b'), 0x01);
        show_medal_screen(kind, level);
        return backend;
    }
};

// The centre line of the award drawn in the frame before, from where this frame's erasing box
// went: it spans medal_x - 40 to medal_x + 40, and row 96 holds nothing else.
int erased_centre(const Page& page) {
    int left = -1, right = -1;
    for (int x = 0; x < page_width; ++x) {
        if (at(page, x, 96) != 0) continue;
        if (left < 0) left = x;
        right = x;
    }
    if (left < 0) return -1;
    // A box cut by the left edge starts at column 0, so its right end has to serve: drawn at 5 it
    // covers 0 to 45, and 45 - 40 = 5. One cut by the right edge keeps its left end: drawn at 675
    // it starts at 635, and 635 + 40 = 675.
    return left > 0 ? left + 40 : right - 40;
}

TEST(MedalScreen, TheBandIsTwoPairsOfYellowLines) {
    MedalRun run{.kind = 0, .frames = 1, .repaint = false};
    run.look = [](int, const Page& page) {
        for (int y : {80, 85, 255, 260}) {
            for (int x = 0; x < page_width; ++x) ASSERT_EQ(at(page, x, y), 14) << x << "," << y;
        }
        // Rows 82 and 258 run between the two lines of a pair, where a side edge on the page would
        // cross column 0 or 639.
        for (int x : {0, 639}) {
            EXPECT_EQ(at(page, x, 82), backdrop) << "the side edges lie off the page";
            EXPECT_EQ(at(page, x, 258), backdrop) << "the side edges lie off the page";
        }
        EXPECT_EQ(at(page, 320, 81), backdrop);
        EXPECT_EQ(at(page, 320, 90), backdrop) << "the band is not cleared";
    };
    const TestBackend& backend = run.run();
    EXPECT_EQ(backend.frames, 1);
    EXPECT_EQ(machine().display.active_page, 1);
    EXPECT_EQ(machine().display.visual_page, 0);
}

TEST(MedalScreen, NamesByKindAndLevel) {
    // Levels are matched exactly, so 1.5 gives no name, while kind 4 ignores its level: 0 and 7
    // name the same cross.
    const struct {
        float kind, level;
        std::string name;  // empty: no name
    } cases[] = {
        {1, 1, "Silver Wings of the Naval Air Force"},
        {1, 2, "Silver Wings of the Naval Air force, first bar"},
        {2, 1, "Naval War Cross"},
        {2, 2, "Naval War Cross, second bar"},
        {3, 1, "Naval Infantry Cross"},
        {3, 2, "Naval Infantry Cross, first bar"},
        {4, 0, "Saint George cross"},
        {4, 7, "Saint George cross"},
        {5, 1, "Second Lt."},
        {5, 2, "First Lt."},
        {5, 3, "Captain"},
        {1, 3, ""},
        {2, 0, ""},
        {3, 1.5f, ""},
        {5, 4, ""},
        {0, 1, ""},
        {6, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << "/" << c.level);
        MedalRun run{.kind = c.kind, .level = c.level, .frames = 1};
        run.look = [&](int, const Page& page) {
            const auto colour_at = [&](int x, int y) { return at(page, x, y); };
            const int row = c.kind == 2 ? 2 : 1;
            const int column = c.kind == 2 ? 1 : 5;
            const int length = static_cast<int>(c.name.size());
            if (!c.name.empty()) {
                EXPECT_EQ(read_cells(colour_at, row, column, length, name_colour), c.name);
                // A '?' means that no character matches the cell in this colour, so the name has
                // ended.
                EXPECT_EQ(read_cell(colour_at, row, column + length, name_colour), '?')
                    << "nothing after the name";
            }
            // A case without a name has both text rows checked, a named one just the row it leaves
            // free. One pixel row through the cells stands for the whole text row.
            for (int r = 1; r <= 2; ++r) {
                if (r == row && !c.name.empty()) continue;
                for (int x = 0; x < page_width; ++x) {
                    ASSERT_EQ(at(page, x, (r - 1) * cell_height + 7), backdrop) << "row " << r;
                }
            }
            // Kind 2 starts in column 1, so it has no cell before the name to read.
            if (!c.name.empty() && c.kind != 2) {
                EXPECT_EQ(read_cell(colour_at, row, column - 1, name_colour), '?')
                    << "nothing before column 5";
            }
        };
        run.run();
    }
}

TEST(MedalScreen, KindZeroDrawsOnlyTheBandAndTheTravellingBox) {
    std::set<int> centres;
    MedalRun run{.kind = 0, .frames = 250, .repaint = false};
    run.look = [&](int frame, const Page& page) {
        for (int y = 0; y < page_height; ++y) {
            for (int x = 0; x < page_width; ++x) {
                const int colour = at(page, x, y);
                if (colour == backdrop) continue;
                const bool band_line = y == 80 || y == 85 || y == 255 || y == 260;
                if (colour == 14 && band_line) continue;
                ASSERT_TRUE(colour == 0 && y >= 95 && y <= 230)
                    << "frame " << frame << ": colour " << colour << " at " << x << "," << y;
            }
        }
        // Rows 96 and 230 are the box's own: find where the latest box went.
        int right = -1;
        // What is kept is the rightmost black column of row 230, not a centre. Only the number of
        // different values matters: a box that stood still would keep giving the same one.
        for (int x = 0; x < page_width; ++x) {
            if (at(page, x, 230) == 0) right = x;
        }
        centres.insert(right);
    };
    run.run();
    EXPECT_GT(centres.size(), 50u) << "the black box travels along the band";
}

TEST(MedalScreen, SlidesInHoldsAtTheMiddleAndStartsAgain) {
    std::vector<int> positions;  // positions[n - 1]: where frame n drew
    // Each frame reveals where the one before it drew, so 430 frames give 429 positions, enough
    // for two passes of 211.
    MedalRun run{.kind = 0, .frames = 430};
    run.look = [&](int frame, const Page& page) {
        if (frame > 1) positions.push_back(erased_centre(page));
    };
    run.run();
    ASSERT_EQ(positions.size(), 429u);
    EXPECT_EQ(positions[0], 5) << "the first frame draws at 5";
    for (int n = 1; n <= 64; ++n) EXPECT_EQ(positions[n - 1], 5 * n) << "frame " << n;
    // Each pass: 76 frames in a row at the middle, then on to 675, then back to 0.
    for (int pass = 0; pass < 2; ++pass) {
        // A pass is 63 steps from 5 to 315, 76 frames at 320, 71 steps from 325 to 675 and one
        // frame at 0: 211 in all.
        const int start = pass * 211;
        int held = 0;
        for (int n = start; n < start + 211; ++n) held += positions[n] == middle;
        EXPECT_EQ(held, 76) << "pass " << pass;
        EXPECT_EQ(positions[start + 63], middle);
        EXPECT_EQ(positions[start + 138], middle);
        EXPECT_EQ(positions[start + 139], middle + 5);
        EXPECT_EQ(positions[start + 209], 675) << "the last position of a pass";
        EXPECT_EQ(positions[start + 210], 0) << "680 is never drawn: 0 instead";
    }
    EXPECT_EQ(*std::max_element(positions.begin(), positions.end()), 675);
}

// The white glint of the War Cross, 18 pixels left of the centre at half a turn.
bool shows_glint(const Page& page, int x) {
    for (int y = 180; y <= 220; ++y) {
        if (at(page, x, y) != 15) return false;
    }
    return true;
}

TEST(MedalScreen, TheWarCrossGlintsOnceATurnAtHalfATurn) {
    std::vector<int> glints;
    // Frame 139 is the last one at the middle, so the glint can be searched for around a fixed
    // column.
    MedalRun run{.kind = 2, .level = 2, .frames = 139};
    run.look = [&](int frame, const Page& page) {
        if (frame < 64) return;
        for (int x = middle - 40; x <= middle + 40; ++x) {
            if (shows_glint(page, x)) {
                EXPECT_EQ(x, middle - 18) << "frame " << frame;
                // A list rather than a set: a second glinting column in the same frame would add
                // the frame twice and fail the comparison below.
                glints.push_back(frame);
            }
        }
    };
    run.run();
    // That is frames 92 and 129; the next half turn would come at 166, after the award has moved
    // on.
    EXPECT_EQ(glints, (std::vector<int>{frame_at_180, frame_at_180 + 37}))
        << "37 frames a turn, the glint only at exactly 180 degrees";
}

struct Probe {
    // The offset is signed and counts from the centre line, while y is a row of the page.
    int dx, y, colour;
};

// Key pixels of each award at the middle, unturned; the same pixels mirrored at half a turn.
struct AwardCase {
    float kind, level;
    std::vector<Probe> probes;
};

// Rows for higher levels list mainly what the level changes. For kind 5 the stripes add up: level
// 1 has one at row 160, level 2 adds row 140, level 3 row 180, and level 4 has none.
const AwardCase award_cases[] = {
    {1,
     1,
     {{15, 115, 1},
      {-15, 115, 9},
      {10, 107, 14},
      {30, 105, 0},
      {37, 152, 7},
      {-37, 152, 7},
      {0, 166, 15},
      {2, 160, 8},
      {5, 140, 1},
      {-5, 140, 9}}},
    {1, 2, {{15, 117, 7}, {15, 120, 0}, {-15, 117, 7}, {15, 112, 1}}},
    {2,
     1,
     {{15, 117, 14},
      {20, 140, 1},
      {0, 170, 9},
      {-20, 140, 1},
      {15, 127, 1},
      {0, 181, 14},
      {0, 205, 15},
      {5, 205, 0},
      {10, 205, 8}}},
    {2, 2, {{15, 127, 7}, {30, 127, 8}, {15, 137, 4}, {30, 137, 6}}},
    {3,
     1,
     {{10, 117, 14},
      {17, 130, 1},
      {10, 130, 9},
      {3, 130, 1},
      {10, 152, 7},
      {0, 158, 7},
      {0, 162, 14},
      {0, 173, 4},
      {10, 173, 14},
      {18, 172, 14},
      {0, 188, 14},
      {10, 127, 9}}},
    {3, 2, {{10, 127, 12}, {20, 127, 4}}},
    {4,
     0,
     {{0, 118, 14},
      {3, 160, 9},
      {0, 160, 1},
      {20, 145, 1},
      {28, 141, 9},
      {33, 145, 14},
      {-33, 145, 14},
      {0, 203, 14}}},
    {5,
     1,
     {{30, 105, 8},
      {0, 200, 8},
      {0, 118, 14},
      {30, 160, 14},
      {30, 140, 8},
      {30, 180, 8},
      {40, 155, 0}}},
    {5, 2, {{30, 160, 14}, {30, 140, 14}, {30, 180, 8}}},
    {5, 3, {{30, 160, 14}, {30, 140, 14}, {30, 180, 14}, {30, 185, 0}, {30, 186, 8}}},
    {5, 4, {{30, 160, 8}, {30, 140, 8}, {30, 180, 8}}},
};

TEST(MedalScreen, EachAwardDrawsItsPartsAndIsMirroredAtHalfATurn) {
    for (const AwardCase& c : award_cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " level " << c.level);
        // The pages are copied, since both are compared after the run, when page 0 has long been
        // redrawn.
        std::map<int, Page> shots;
        MedalRun run{.kind = c.kind, .level = c.level, .frames = frame_at_180};
        run.look = [&](int frame, const Page& page) {
            if (frame == frame_at_0 || frame == frame_at_180) shots[frame] = page;
        };
        run.run();
        for (const Probe& p : c.probes) {
            EXPECT_EQ(at(shots[frame_at_0], middle + p.dx, p.y), p.colour)
                << "unturned at " << p.dx << "," << p.y;
            // Mirroring flips the sign of the offset: the probe {15, 115, 1} is read at column 335
            // unturned and at 305 after half a turn. Awards with different colours left and right
            // show that the picture really flipped.
            EXPECT_EQ(at(shots[frame_at_180], middle - p.dx, p.y), p.colour)
                << "half a turn at " << -p.dx << "," << p.y;
        }
    }
}

TEST(MedalScreen, AQuarterTurnIsAThinSliverExceptTheRing) {
    for (float kind : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) {
        SCOPED_TRACE(::testing::Message() << "kind " << kind);
        std::map<int, Page> shots;
        MedalRun run{.kind = kind, .level = kind == 5 ? 3.0f : 2.0f, .frames = frame_at_270};
        run.look = [&](int frame, const Page& page) {
            if (frame == frame_at_90 || frame == frame_at_270) shots[frame] = page;
        };
        run.run();
        for (const auto& [frame, page] : shots) {
            int on_line = 0, ring = 0;
            for (int y = 95; y <= 230; ++y) {
                for (int x = 0; x < page_width; ++x) {
                    const int colour = at(page, x, y);
                    if (colour == 0 || colour == backdrop) continue;
                    // The centre column is tested first, so ring pixels lying on it count for the
                    // line and not for the ring.
                    if (x == middle) {
                        ++on_line;
                    } else if (kind == 4 && std::abs(x - middle) <= 4 && std::abs(y - 111) <= 3) {
                        ++ring;
                    } else {
                        ADD_FAILURE() << "frame " << frame << ": colour " << colour << " at " << x
                                      << "," << y;
                        // One stray pixel ends the test, which keeps a wrong picture from
                        // reporting thousands of them.
                        return;
                    }
                }
            }
            // Without a lower bound, a frame that drew no award at all would pass.
            EXPECT_GT(on_line, 20) << "frame " << frame;
            if (kind == 4) {
                EXPECT_GT(ring, 4) << "the ring keeps its shape, frame " << frame;
                EXPECT_EQ(at(page, middle - 4, 111), 14) << "the outer ring, frame " << frame;
                EXPECT_EQ(at(page, middle + 3, 111), 14) << "the inner ring, frame " << frame;
            }
        }
    }
}

TEST(MedalScreen, OnlyEscEndsTheScreen) {
    TestBackend& backend = install_test_backend();
    set_screen(9, 1, 0);
    // Extended keys are two characters starting with a NUL, so their length is given; as plain C
    // strings they would be empty.
    const std::string others[] = {"a", " ", "\r", std::string("\0;", 2), std::string("\0q", 2)};
    int poll = 1;
    for (const std::string& key : others) backend.tap_at_poll(poll++, key);
    backend.tap_at_poll(poll, std::string(1, '\x1b'), 0x01);
    show_medal_screen(1, 1);
    EXPECT_EQ(backend.polls, poll);
    // Five other keys take polls 1 to 5 and Esc comes at poll 6, so six frames must have been
    // shown.
    EXPECT_EQ(backend.frames, poll) << "Esc ends the screen after its frame is shown";
}

}  // namespace
}  // namespace korvane::testing

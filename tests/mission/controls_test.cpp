// The mission's keys: held controls, the command keys, pause and help.
#include "mission/controls.h"

#include <gtest/gtest.h>

#include <cstring>

#include "mission/frame.h"
#include "mission_world.h"
#include "platform/platform.h"

namespace korvane::testing {
namespace {

// Checks the mission's keys at two levels: held keys as scan codes through apply_scan_code, and
// typed commands as key text through apply_key_text. Each test builds a fresh MissionState,
// applies keys to it directly and compares its fields. Pause and help block until a key arrives,
// so their tests must schedule one on the backend beforehand, and then inspect page 0 and the
// display state.
class Controls : public ::testing::Test {
  protected:
    // Installing gives each test a fresh machine. A test that loops over cases calls this again,
    // which also renews the pointer.
    void SetUp() override { backend = &install_test_backend(); }
    TestBackend* backend = nullptr;
};

struct HoldCase {
    const char* name;
    int scan_code;
    int frames;
    // A pointer to member lets one table check different fields of the state.
    float MissionState::*value;
    float expected;
};

TEST_F(Controls, HeldKeysActEveryFrameWithinTheirLimits) {
    // The numbers give the speed per frame: 10 pixels for the aim (320 + 3 * 10 = 350), 5 for the
    // ship (320 - 100 * 5 = -180) and 4 degrees for the view. Forty frames are more than the 30
    // the aim needs from 320 to 620, so those cases hold the key against its limit. A release code
    // is the key's code plus 0x80.
    const HoldCase cases[] = {
        {"right stops at 620", 0x4D, 40, &MissionState::aim_x, 620},
        {"right after 3 frames", 0x4D, 3, &MissionState::aim_x, 350},
        {"left stops at 20", 0x4B, 40, &MissionState::aim_x, 20},
        {"up stops at 20", 0x48, 40, &MissionState::aim_y, 20},
        {"up after 11 frames", 0x48, 11, &MissionState::aim_y, 20},
        {"down stops at 240", 0x50, 40, &MissionState::aim_y, 240},
        {"down after 11 frames", 0x50, 11, &MissionState::aim_y, 240},
        {"V has no limit", 0x2F, 100, &MissionState::ship_x, -180},
        {"N has no limit", 0x31, 100, &MissionState::ship_x, 820},
        {"Z turns left", 0x2C, 10, &MissionState::view_heading, -40},
        {"C turns right", 0x2E, 10, &MissionState::view_heading, 40},
        {"C wraps after a whole turn", 0x2E, 90, &MissionState::view_heading, 0},
        {"C just before the wrap", 0x2E, 89, &MissionState::view_heading, 356},
        {"Z wraps after a whole turn", 0x2C, 90, &MissionState::view_heading, 0},
        {"Z past the wrap", 0x2C, 91, &MissionState::view_heading, -4},
        {"Space counts a shot a frame", 0x39, 7, &MissionState::shots_fired, 7},
        {"a released key does nothing", 0x4D + 0x80, 5, &MissionState::aim_x, 320},
    };
    for (const HoldCase& c : cases) {
        MissionState s = bare_state();
        for (int i = 0; i < c.frames; ++i) {
            apply_scan_code(s, c.scan_code);
            // Wrapping follows each step, and only a whole turn is taken off: 89 steps right leave
            // 356, the 90th gives 0. Left turns stay negative, so 91 steps end at -4 and not at
            // 356.
            wrap_heading(s);
        }
        // Whole numbers of this size are exact in a float, so plain equality is enough.
        EXPECT_EQ(s.*c.value, c.expected) << c.name;
    }
}

TEST_F(Controls, BPutsTheShipBackAtTheCentre) {
    MissionState s = bare_state();
    for (int i = 0; i < 7; ++i) apply_scan_code(s, 0x2F);
    EXPECT_EQ(s.ship_x, 285);
    apply_scan_code(s, 0x30);
    EXPECT_EQ(s.ship_x, 320);
}

TEST_F(Controls, AFrameWithNoKeyChangesNothing) {
    MissionState s = bare_state();
    // One frame runs before the snapshot, so that whatever a first frame settles is not taken for
    // a change.
    run_frame(s);
    const MissionState before = s;
    run_frame(s);
    EXPECT_EQ(s.aim_x, before.aim_x);
    EXPECT_EQ(s.aim_y, before.aim_y);
    EXPECT_EQ(s.ship_x, before.ship_x);
    EXPECT_EQ(s.view_heading, before.view_heading);
    EXPECT_EQ(s.shots_fired, before.shots_fired);
    EXPECT_EQ(s.progress, before.progress);
}

TEST_F(Controls, ShiftTabPutsVehicleEightOnEveryPostAndAltF10AlmostFillsProgress) {
    MissionState s = bare_state();
    // One post starts with another vehicle, to show that the key overwrites what is there.
    s.post2.vehicle = 5;
    EXPECT_EQ(apply_key_text(s, std::string{'\0', '\x0f'}), Command::none);
    for (const Post* p : {&s.post1, &s.post2, &s.post3, &s.post4}) EXPECT_EQ(p->vehicle, 8);
    EXPECT_EQ(s.progress, 0);
    apply_key_text(s, std::string{'\0', '\x71'});
    EXPECT_EQ(s.progress, 199);
    EXPECT_EQ(apply_key_text(s, std::string(1, '\x1b')), Command::give_up);
    EXPECT_EQ(apply_key_text(s, "q"), Command::none);
    EXPECT_EQ(apply_key_text(s, std::string{'\0', '\x3c'}), Command::none) << "F2 is nothing";
}

// The cells of a text row on the shown page as the characters whose pixels match: enough to
// tell whether a text of the given colour stands there.
bool cell_has_colour(int row, int column, int colour) {
    const Page& page = machine().display.pages[0];
    // Rows and columns count from 1 as in text mode, so cell (1, 1) begins at pixel (0, 0).
    for (int y = (row - 1) * cell_height; y < row * cell_height; ++y) {
        for (int x = (column - 1) * cell_width; x < column * cell_width; ++x) {
            if (page[static_cast<std::size_t>(y * page_width + x)] == colour) return true;
        }
    }
    return false;
}

TEST_F(Controls, PauseAndHelpDrawOnTheShownPageAndLeaveTheFrameUntouched) {
    struct Case {
        const char* key;
        int foreground_after;
    };
    const Case cases[] = {{"p", 7}, {"P", 7}, {"\0;", 9}};
    for (const Case& c : cases) {
        // The fixture prepares the machine once per test, so each further case needs its own
        // reset.
        SetUp();
        MissionState s = bare_state();
        s.aim_x = 400;
        s.progress = 50;
        set_color(7);
        // The extended key starts with a NUL, which would end a C string, so the length is chosen
        // by the first character.
        const std::string key(c.key, c.key[0] == '\0' ? 2 : 1);
        const Page hidden = machine().display.pages[1];
        bool shown_while_waiting = false;
        // Two polls pass with no key before the third queues one, which shows that the call really
        // waits. The callback runs inside apply_key_text, while the captured locals still exist.
        backend->at_poll(3, [&] {
            const DisplayState& d = machine().display;
            shown_while_waiting = d.active_page == 0 && d.visual_page == 0;
            queue_key_text(" ");
        });
        EXPECT_EQ(apply_key_text(s, key), Command::none);
        EXPECT_TRUE(shown_while_waiting) << "drawn on the shown page";
        EXPECT_EQ(backend->polls, 3) << "waits for a key and takes it";
        // A key left in the queue would be taken as a command by the next frame.
        EXPECT_TRUE(machine().keyboard.queue.empty());
        EXPECT_EQ(machine().display.active_page, 1);
        EXPECT_EQ(machine().display.visual_page, 0);
        EXPECT_EQ(machine().display.pages[1], hidden);
        // Pause keeps the colour it found, 7, while help leaves its own last one, 9.
        EXPECT_EQ(machine().display.foreground, c.foreground_after);
        EXPECT_EQ(s.aim_x, 400);
        EXPECT_EQ(s.progress, 50);
    }
}

TEST_F(Controls, PauseShowsItsWordInARedBox) {
    MissionState s = bare_state();
    set_color(7);
    backend->tap_at_poll(1, "x");
    apply_key_text(s, "p");
    const Page& shown = machine().display.pages[0];
    EXPECT_EQ(shown[135 * page_width + 290], 12);
    EXPECT_EQ(shown[160 * page_width + 350], 12);
    // The five letters fill columns 38 to 42. These checks find the colour in the cells, not the
    // shape of the letters.
    EXPECT_TRUE(cell_has_colour(11, 38, 7)) << "P of Pause";
    EXPECT_TRUE(cell_has_colour(11, 42, 7)) << "e of Pause";
}

TEST_F(Controls, HelpListsTheKeysInItsBox) {
    MissionState s = bare_state();
    // Colour 5 marks the old frame: it must be gone inside the box and still be there outside it.
    machine().display.pages[0].fill(5);
    backend->tap_at_poll(1, "x");
    apply_key_text(s, std::string{'\0', ';'});
    EXPECT_TRUE(cell_has_colour(5, 12, 12)) << "top left corner";
    EXPECT_TRUE(cell_has_colour(20, 63, 12)) << "bottom right corner";
    EXPECT_FALSE(cell_has_colour(7, 40, 5)) << "the inside of the box is cleared";
    EXPECT_TRUE(cell_has_colour(6, 17, 11)) << "Instructions";
    EXPECT_TRUE(cell_has_colour(8, 15, 15)) << "the up arrow";
    EXPECT_TRUE(cell_has_colour(16, 15, 15)) << "F1 line";
    EXPECT_TRUE(cell_has_colour(18, 17, 9)) << "press any key";
    EXPECT_FALSE(cell_has_colour(17, 15, 15)) << "row 17 stays empty";
    EXPECT_TRUE(cell_has_colour(3, 5, 5)) << "outside the box the last frame stays";
}

}  // namespace
}  // namespace korvane::testing

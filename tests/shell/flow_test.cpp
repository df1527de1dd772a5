// The program run: title, menu, Exit, farewell, and the cleared text screen it ends on.
#include "shell/flow.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "screen_reading.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

TEST(GameFlow, TitleMenuExitFarewellThenEmptyTextScreen) {
    testing::TestBackend& backend = testing::install_test_backend();
    int title_mode = -1;
    int menu_mode = -1;
    std::string menu_mode_line;
    int farewell_mode = -1;
    int frames_before_farewell = -1;
    // The title's key is "e": if the menu saw it, the game would leave at once.
    backend.at_poll(1, [&] { title_mode = machine().display.mode; });
    backend.tap_at_poll(1, "e");
    backend.at_poll(3, [&] {
        menu_mode = machine().display.mode;
        menu_mode_line = testing::row_text_trimmed(10, 15, 70);
        frames_before_farewell = backend.frames;
    });
    backend.tap_at_poll(4, "e");
    backend.at_poll(9, [&] { farewell_mode = machine().display.mode; });
    backend.tap_at_poll(9, "x");
    run_game();

    EXPECT_EQ(title_mode, 9);
    EXPECT_EQ(menu_mode, 0);
    EXPECT_EQ(menu_mode_line, "Mode: Defense");
    EXPECT_EQ(farewell_mode, 9);
    EXPECT_EQ(backend.frames - frames_before_farewell, 5) << "the farewell ran frames 1 to 5";
    EXPECT_EQ(backend.polls, 9) << "nothing waits for a key after the farewell";
    EXPECT_EQ(machine().display.mode, 0);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(testing::row_text(row, 1, 80), std::string(80, ' ')) << "row " << row;
    }
}

}  // namespace
}  // namespace korvane

// The intro's course: the key wait, the slide and turn of the logo, a key cutting it short, the
// chime and the maker's notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "intro/intro.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "recording_backend.h"

namespace korvane {
namespace {

using testing::LogoExtent;
using testing::RecordingBackend;

constexpr int slide_frames = 66;
constexpr int turn_frames = 141;

// The notice as it should stand alone on the black page 1.
Page notice_page() {
    testing::install_test_backend();
    set_screen(9, 1, 1);
    set_color(14);
    locate(13, 31);
    print_text("A Teskaro production");
    return machine().display.pages[1];
}

class IntroRun : public ::testing::Test {
  protected:
    void SetUp() override { backend = &testing::install_recording_backend(); }
    RecordingBackend* backend = nullptr;
};

TEST_F(IntroRun, SlidesEdgeOnFromTheLeftEdgeThenTurnsToFaceTheViewer) {
    // One key starts the animation; it is dropped, so the whole animation plays.
    backend->tap_at_poll(1, "a");
    run_intro();
    ASSERT_EQ(backend->shown.size(), static_cast<std::size_t>(slide_frames + turn_frames));
    for (int k = 0; k < slide_frames; ++k) {
        const LogoExtent& e = backend->shown[k];
        SCOPED_TRACE("slide frame " + std::to_string(k + 1));
        // Edge-on every stroke falls on one column, and the emblem drawn last hides the word.
        EXPECT_EQ(e.white_count, 0);
        EXPECT_EQ(e.red_count, 21);
        EXPECT_EQ(e.red_min_x, 5 * k);
        EXPECT_EQ(e.red_max_x, 5 * k);
        EXPECT_EQ(e.min_y, 160);
        EXPECT_EQ(e.max_y, 180);
    }
    struct TurnCase {
        int frame;
        int white_min_x, white_max_x, red_min_x, red_max_x;
    };
    // At 97 degrees the factor is about -0.122: a narrow mirror image, the emblem on the left.
    // At 1077 degrees it is about 0.9986: nearly face-on about x 325.
    const TurnCase cases[] = {{67, 317, 336, 314, 316}, {207, 235, 390, 395, 415}};
    for (const TurnCase& c : cases) {
        const LogoExtent& e = backend->shown[c.frame - 1];
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        EXPECT_EQ(e.white_min_x, c.white_min_x);
        EXPECT_EQ(e.white_max_x, c.white_max_x);
        EXPECT_EQ(e.red_min_x, c.red_min_x);
        EXPECT_EQ(e.red_max_x, c.red_max_x);
        EXPECT_EQ(e.other_count, 0);
        EXPECT_EQ(e.min_y, 160);
        EXPECT_EQ(e.max_y, 180);
    }
    for (const LogoExtent& e : backend->shown) EXPECT_LE(e.red_max_x, 415) << "never past 325";
}

TEST_F(IntroRun, PausesOnTheLastShownFrameBeforeShowingAnother) {
    backend->tap_at_poll(1, " ");
    run_intro();
    ASSERT_EQ(backend->pauses.size(), 2u);
    const RecordingBackend::Pause& pause = backend->pauses[0];
    EXPECT_EQ(pause.seconds, 2);
    EXPECT_EQ(pause.frames_before, slide_frames + turn_frames) << "the 1084-degree frame is unseen";
    const LogoExtent shown = testing::measure_logo(pause.shown);
    EXPECT_EQ(shown.white_count, backend->shown.back().white_count) << "the 1077-degree frame";
    EXPECT_EQ(shown.red_max_x, 415);
    EXPECT_EQ(backend->pauses[1].frames_before, slide_frames + turn_frames);
    EXPECT_EQ(backend->slept, 4) << "the animation's pause and the closing pause";
}

TEST_F(IntroRun, AKeyAlreadyWaitingStartsTheAnimationAtOnce) {
    queue_key_text("x");
    run_intro();
    EXPECT_EQ(backend->shown.size(), static_cast<std::size_t>(slide_frames + turn_frames));
}

TEST_F(IntroRun, PlaysTheChimeOverTheBlackPageThenShowsTheNoticeForTwoSeconds) {
    backend->tap_at_poll(1, "\r");
    run_intro();
    const std::vector<std::pair<float, float>> chime = {{800.0f, 2.0f}, {1200.0f, 1.5f}};
    EXPECT_EQ(backend->tones, chime);
    EXPECT_EQ(backend->tone_over_black, (std::vector<bool>{true, true}));

    const DisplayState& display = machine().display;
    EXPECT_EQ(display.mode, 9);
    EXPECT_EQ(display.visual_page, 1);
    const Page shown = display.pages[1];
    ASSERT_FALSE(backend->pauses.empty());
    EXPECT_EQ(backend->pauses.back().seconds, 2);
    EXPECT_TRUE(backend->pauses.back().hidden == shown)
        << "the notice stands during the last pause";

    const Page expected = notice_page();
    EXPECT_TRUE(shown == expected) << "the notice alone, in yellow on row 13 from column 31";
    int lit_left = page_width, lit_right = -1;
    for (int y = 0; y < page_height; ++y) {
        for (int x = 0; x < page_width; ++x) {
            if (shown[static_cast<std::size_t>(y) * page_width + x] == 0) continue;
            EXPECT_TRUE(y >= 168 && y < 182) << "outside row 13 at y " << y;
            lit_left = std::min(lit_left, x);
            lit_right = std::max(lit_right, x);
        }
    }
    EXPECT_GE(lit_left, 240) << "cells 31 to 50 hold the 20 characters, 30 cells either side";
    EXPECT_LE(lit_right, 399);
}

// A key during the animation ends it once the frame is shown, skipping the animation's pause.
TEST_F(IntroRun, AKeyCutsTheAnimationShort) {
    const int key_polls[] = {2, 11, 66, 67, 150, 208};
    for (int poll : key_polls) {
        SCOPED_TRACE("key at poll " + std::to_string(poll));
        backend = &testing::install_recording_backend();
        backend->tap_at_poll(1, "a");
        backend->tap_at_poll(poll, "b");
        run_intro();
        EXPECT_EQ(backend->shown.size(), static_cast<std::size_t>(poll - 1));
        EXPECT_EQ(backend->slept, 2) << "only the closing pause";
        EXPECT_EQ(backend->tones.size(), 2u);
        ASSERT_EQ(backend->pauses.size(), 1u);
        EXPECT_FALSE(testing::page_is_black(backend->pauses[0].hidden)) << "notice shown";
    }
}

}  // namespace
}  // namespace korvane

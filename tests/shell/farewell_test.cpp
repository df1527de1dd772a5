// The farewell screen: the ship's crossing frame by frame, the credits, and the key that ends it.
#include "shell/farewell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/platform.h"
#include "screen_reading.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

using testing::count_colour;
using testing::install_test_backend;
using testing::pixel_at;

// Judges the ship by the pixels on the shown page. Callbacks set with at_poll take what page 0
// holds at chosen polls, a tap ends the screen, and the samples are compared once
// show_farewell_screen has returned. hull_span finds the hull's ends on the horizon row and
// hull_half_width gives the reach expected from the frame number, so position and turn are checked
// together. The remaining tests draw the model unturned, compare the credits early and late, and
// check how a key ends the screen.
constexpr int horizon = 150;
constexpr int hull_grey = 7;

// The grey hull bottom on the horizon row runs from x - h to x + h, h the larger of
// |80 c100| and |80 c80|; the frame number gives the turn, 5 degrees a frame.
double hull_half_width(int frame) {
    const double turn = 5.0 * frame;
    auto c = [&](double k) { return std::cos((turn + k) * std::numbers::pi / 180); };
    // In frame 2 the turn is 10 degrees: cos 110 is -0.342 and cos 90 is 0, so the half width is
    // 80 * 0.342 = 27.4. The two cosines are not zero at the same angle, so the result stays
    // between 13.9 and 80.
    return 80 * std::max(std::abs(c(100)), std::abs(c(80)));
}

struct HullSpan {
    // -1 means that no hull pixel was found, which expect_ship_at reports as a failure.
    int left = -1;
    int right = -1;
};

HullSpan hull_span(const Page& page) {
    HullSpan span;
    for (int x = 0; x < 640; ++x) {
        if (pixel_at(page, x, horizon) != hull_grey) continue;
        if (span.left < 0) span.left = x;
        span.right = x;
    }
    return span;
}

// Where the ship's reference point lies, judged by the hull's visible end away from a clipped
// screen edge.
void expect_ship_at(const HullSpan& span, int frame, float sail_x) {
    // ASSERT returns from this helper only; the calling loop goes on with the next frame.
    ASSERT_GE(span.left, 0) << "no hull on the horizon in frame " << frame;
    const double h = hull_half_width(frame);
    // An end on the screen's edge may be cut off and says nothing about the position. In frame 1
    // the ship is at x 4 with a half width of 20.7, so its left end would be at -16.7 and only the
    // right end, near 24.7, is compared.
    if (span.left > 0) {
        EXPECT_NEAR(span.left, sail_x - h, 1.0) << "left end in frame " << frame;
    }
    if (span.right < 639) {
        EXPECT_NEAR(span.right, sail_x + h, 1.0) << "right end in frame " << frame;
    }
}

struct FramePosition {
    int frame;
    float sail_x;
};

TEST(FarewellShip, CrossesHoldsAndComesBack) {
    // The ship moves 4 pixels a frame, so it reaches 320 in frame 80 and holds there up to frame
    // 155. From then on x is 320 + 4 * (frame - 155), which gives 500 in frame 200 and 676 in
    // frame 244. Frame 245 starts again at 0, and the same course repeats 245 frames later. The
    // frames must be in rising order, because spans[i] is matched with positions[i].
    constexpr FramePosition positions[] = {
        {1, 4},     {2, 8},   {79, 316}, {80, 320},  {120, 320}, {155, 320}, {156, 324}, {200, 500},
        {244, 676}, {245, 0}, {246, 4},  {325, 320}, {400, 320}, {401, 324}, {490, 0},   {491, 4},
    };
    testing::TestBackend& backend = install_test_backend();
    std::vector<HullSpan> spans;
    for (const FramePosition& p : positions) {
        // poll n comes right after frame n was copied onto the shown page
        backend.at_poll(p.frame, [&] { spans.push_back(hull_span(machine().display.pages[0])); });
    }
    // The tap falls on the same poll as the last sample, so that sample is taken and no further
    // frame follows it.
    backend.tap_at_poll(positions[std::size(positions) - 1].frame, "x");
    show_farewell_screen();
    ASSERT_EQ(spans.size(), std::size(positions));
    for (std::size_t i = 0; i < spans.size(); ++i) {
        expect_ship_at(spans[i], positions[i].frame, positions[i].sail_x);
    }
    EXPECT_EQ(backend.frames, positions[std::size(positions) - 1].frame);
}

TEST(FarewellShip, FirstFrameIsAlreadyTurnedByFiveDegrees) {
    testing::TestBackend& backend = install_test_backend();
    HullSpan first;
    backend.at_poll(1, [&] { first = hull_span(machine().display.pages[0]); });
    backend.tap_at_poll(1, "x");
    show_farewell_screen();
    EXPECT_EQ(first.left, 0) << "the stern half is clipped at the left edge";
    // The first frame turns the 100 degree corner to 105, whose cosine has the size of cos 75: 4 +
    // 20.7 = 24.7.
    EXPECT_NEAR(first.right, 4 + 80 * std::cos(75 * std::numbers::pi / 180), 1.0)
        << "turned by 5 degrees, the hull reaches 20.7 pixels to the right of x 4; unturned "
           "it would reach only 13.9";
}

TEST(FarewellShip, BowTipStandsAboveTheReferencePointUnturned) {
    install_test_backend();
    // The model is drawn without the farewell screen here, so the test has to set the graphics
    // mode itself.
    set_screen(9);
    draw_model(farewell_ship(), shape_cosines(0, 0.0174533f), 320, 150);
    const Page& page = machine().display.pages[0];
    EXPECT_EQ(pixel_at(page, 320, 135), 7) << "c90 of 0 degrees puts the bow tip at offset 0";
    EXPECT_EQ(pixel_at(page, 320, 150), 7) << "the hull bottom passes the reference point";
    EXPECT_EQ(pixel_at(page, 320, 92), 9) << "seen end on, the fore pennant hides its mast top";
    EXPECT_EQ(pixel_at(page, 321, 92), 0) << "and is one pixel wide";
}

TEST(FarewellScreen, CreditsAreNeverDrawnOver) {
    testing::TestBackend& backend = install_test_backend();
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> late;
    auto lower_part = [] {
        const Page& page = machine().display.pages[0];
        // The part is copied, as the page goes on changing until frame 600. It starts at row 152,
        // the first one below the ship's band.
        return std::vector<std::uint8_t>(page.begin() + 152 * 640, page.end());
    };
    backend.at_poll(1, [&] { first = lower_part(); });
    backend.at_poll(600, [&] { late = lower_part(); });
    backend.tap_at_poll(600, "x");
    show_farewell_screen();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, late) << "below the band y 0-151 nothing changes from frame 1 to frame 600";
    const Page& page = machine().display.pages[0];
    // Characters are 8 pixels wide and 14 high. Columns 34 to 42 of text row 13 therefore cover x
    // 264 to 335 and y 168 to 181.
    EXPECT_GT(count_colour(page, 12, 33 * 8, 12 * 14, 42 * 8 - 1, 13 * 14 - 1), 0) << "Korvane";
    EXPECT_GT(count_colour(page, 11, 29 * 8, 14 * 14, 52 * 8 - 1, 15 * 14 - 1), 0)
        << "Programming and Design";
    EXPECT_GT(count_colour(page, 15, 29 * 8, 15 * 14, 38 * 8 - 1, 16 * 14 - 1), 0) << "Orvandel";
    // Counting both colours together makes the test independent of where the hull stands on the
    // row.
    EXPECT_EQ(count_colour(page, 9, 0, 150, 639, 150) + count_colour(page, 7, 0, 150, 639, 150),
              640)
        << "the horizon runs across the whole screen, under the hull";
}

TEST(FarewellScreen, AnyKeyEndsItAndIsDropped) {
    for (const char* key : {"x", "\x1b", " "}) {
        testing::TestBackend& backend = install_test_backend();
        backend.tap_at_poll(3, key);
        show_farewell_screen();
        EXPECT_EQ(backend.frames, 3);
        EXPECT_TRUE(machine().keyboard.queue.empty());
        EXPECT_EQ(machine().display.mode, 9) << "the screen leaves graphics mode on";
        EXPECT_EQ(machine().display.visual_page, 0);
    }
}

TEST(FarewellScreen, KeyWaitingBeforeTheStartEndsAfterTheFirstFrame) {
    testing::TestBackend& backend = install_test_backend();
    // The key is there before the first poll, but the poll comes after the frame is shown, so one
    // frame still appears.
    queue_key_text("q");
    show_farewell_screen();
    EXPECT_EQ(backend.frames, 1);
}

}  // namespace
}  // namespace korvane

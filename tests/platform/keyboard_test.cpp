// The keyboard: the queue poll_key empties and the scan code of held and released keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

// Make codes, the numbers a key gives while it is down. The tests below expect a released key to
// read as its make code plus 128, so up goes from 72 to 200.
constexpr std::uint8_t up = 72;
constexpr std::uint8_t space = 57;
constexpr std::uint8_t key_z = 44;

class Keyboard : public ::testing::Test {
  protected:
    // Installed before each test body runs, so a test starts with an empty queue and no key held,
    // and can read the poll and idle counts through this reference.
    testing::TestBackend& backend = testing::install_test_backend();
};

TEST_F(Keyboard, PollHandsOutTextsInTheOrderTheyCame) {
    queue_key_text("a");
    // The length is given because the text starts with a zero byte; built from the bare literal,
    // the string would end there and be empty.
    queue_key_text(std::string("\0H", 2));
    queue_key_text("\x1b");
    EXPECT_EQ(poll_key(), "a");
    EXPECT_EQ(poll_key(), std::string("\0H", 2));
    EXPECT_EQ(poll_key(), "\x1b");
    // An empty text is the answer for an empty queue, which is why empty texts must not be queued
    // themselves.
    EXPECT_EQ(poll_key(), "");
    EXPECT_EQ(backend.polls, 4);
    EXPECT_EQ(backend.idles, 1) << "only the empty poll yields the processor";
}

TEST_F(Keyboard, KeysArriveThroughTheBackendAtThePollTheyAreDue) {
    const std::string f1("\0;", 2);
    // Due at the second poll: the first one finds nothing, the second hands out the text, and the
    // third finds the queue empty again.
    backend.tap_at_poll(2, f1, 59);
    EXPECT_EQ(poll_key(), "");
    EXPECT_EQ(poll_key(), f1);
    ASSERT_EQ(f1.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(f1[1]), 59);
    EXPECT_EQ(poll_key(), "");
}

TEST_F(Keyboard, EmptyTextsAreNotQueued) {
    queue_key_text("");
    EXPECT_TRUE(machine().keyboard.queue.empty());
}

TEST_F(Keyboard, QueueIsBoundedButKeepsWhatCameFirst) {
    // Only the first text is "f", so the poll at the end tells whether the flood pushed out the
    // oldest text or was itself turned away.
    for (int i = 0; i < 10000; ++i) queue_key_text(i == 0 ? "f" : "x");
    EXPECT_LE(machine().keyboard.queue.size(), 10000u);
    EXPECT_GE(machine().keyboard.queue.size(), 16u) << "more than a PC's type-ahead is kept";
    EXPECT_LT(machine().keyboard.queue.size(), 10000u) << "a flood is cut off";
    EXPECT_EQ(poll_key(), "f");
}

TEST_F(Keyboard, ScanCodeIsZeroBeforeAnyKey) {
    EXPECT_EQ(read_scan_code(), 0);
}

// One step of a key sequence and the scan code read right after it.
struct KeyStep {
    bool press;
    std::uint8_t make_code;
    int scan_code;
};

// The code read is that of the latest key still held; once none is held, it is the break code of
// the last release. For up, space, release space, release up, the reads are 72, 57, 72 and 200.
TEST_F(Keyboard, ScanCodeFollowsPressesAndReleasesInAnyOrder) {
    struct Sequence {
        const char* name;
        std::vector<KeyStep> steps;
    };
    const Sequence sequences[] = {
        {"one key", {{true, up, up}, {false, up, up + 128}}},
        {"auto-repeat keeps the make code",
         {{true, space, space}, {true, space, space}, {true, space, space}}},
        {"release in reverse order",
         {{true, up, up}, {true, space, space}, {false, space, up}, {false, up, up + 128}}},
        {"release the first one first",
         {{true, up, up}, {true, space, space}, {false, up, space}, {false, space, space + 128}}},
        {"three keys, the middle one released",
         {{true, up, up},
          {true, space, space},
          {true, key_z, key_z},
          {false, space, key_z},
          {false, key_z, up},
          {false, up, up + 128}}},
        {"repeat brings a held key back to the top",
         {{true, up, up}, {true, space, space}, {true, up, up}, {false, up, space}}},
        {"a release of a key not down still reports its break code", {{false, key_z, key_z + 128}}},
    };
    for (const Sequence& sequence : sequences) {
        // The fixture installs a backend only once for the whole test, so each sequence needs its
        // own. The auto-repeat sequence ends with space still down, and without a new start its 57
        // would show where the next sequence expects 200.
        testing::install_test_backend();
        int step_number = 0;
        for (const KeyStep& step : sequence.steps) {
            ++step_number;
            if (step.press) {
                key_pressed(step.make_code);
            } else {
                key_released(step.make_code);
            }
            EXPECT_EQ(read_scan_code(), step.scan_code)
                << sequence.name << ", step " << step_number;
        }
    }
}

TEST_F(Keyboard, ReadingTheScanCodeLeavesTheQueueAlone) {
    // The tap waits for the first poll, so until then only the direct press of up can affect the
    // scan code.
    backend.tap_at_poll(1, " ", space);
    key_pressed(up);
    EXPECT_EQ(read_scan_code(), up);
    EXPECT_TRUE(machine().keyboard.queue.empty()) << "nothing is delivered before a poll";
    EXPECT_EQ(poll_key(), " ");
    EXPECT_EQ(read_scan_code(), up) << "space was tapped and let go while up stays down";
    EXPECT_EQ(read_scan_code(), up);
    queue_key_text("q");
    EXPECT_EQ(read_scan_code(), up);
    EXPECT_EQ(poll_key(), "q");
}

}  // namespace
}  // namespace korvane

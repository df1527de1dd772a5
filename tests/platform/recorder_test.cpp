// The session recorder: what it writes for each input, the script lines recordings add, and a
// session of random inputs, in polls and between them, seen again the same by its replay.
#include "platform/script/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/exclusive_file.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/script/script.h"
#include "support/programs.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::read_text_file;
using testing::test_folder;

// A recorder writing to a new file of the test's folder, installed on a fresh test machine.
struct RecordedMachine {
    fs::path path;
    testing::TestBackend* backend = nullptr;

    explicit RecordedMachine(const std::string& name) : path(test_folder() / name) {
        backend = &testing::install_test_backend();
        std::string error;
        const int fd = create_new_file(path, error);
        EXPECT_GE(fd, 0) << error;
        machine().recorder = std::make_unique<ScriptRecorder>(fd, path.string(), "# test");
    }
    ~RecordedMachine() { machine().recorder.reset(); }

    // What is written so far, after the header.
    std::string lines() const {
        const std::string text = read_text_file(path);
        return text.substr(text.find('\n') + 1);
    }
};

std::uint8_t make_of(const char* name) {
    return find_pc_key(name)->make;
}

TEST(Recorder, WritesEachInputAtThePollThatSeesIt) {
    RecordedMachine m("each_input.txt");
    // Poll 1 delivers a key with its own text, the way a window sends a typed letter (down, then
    // the text apart); poll 3 a text the layout typed for a key of another name, and shift.
    m.backend->at_poll(1, [] {
        key_pressed(make_of("a"));
        queue_key_text("a");
    });
    m.backend->at_poll(3, [] {
        key_pressed(make_of("shift"));
        key_pressed(make_of("q"));
        queue_key_text("a");
        key_released(make_of("q"));
    });
    m.backend->at_poll(4, [] { key_pressed(make_of("up")); });
    m.backend->at_poll(5, [] { queue_key_text(std::string{'\0', 59}); });
    poll_key();
    poll_key();
    // Between polls 2 and 3, during a frame or a tone: the next poll is the first to see it.
    key_released(make_of("a"));
    m.backend->time.seconds = 3600.25;
    timer_seconds();
    poll_key();
    poll_key();
    poll_key();
    EXPECT_EQ(m.lines(),
              "press a\n"
              "polls 1\n"
              "clock 01:00:00.25\n"
              "polls 1\n"
              "release a\n"
              "press shift\n"
              "down q\n"
              "text 61\n"
              "release q\n"
              "polls 1\n"
              "down up\n"
              "polls 1\n"
              "text 00 3B\n");
}

TEST(Recorder, NamesGreyKeysBeforeTheirKeypadTwins) {
    EXPECT_EQ(key_with_make(72)->name, "up");
    EXPECT_EQ(key_with_make(71)->name, "home");
    EXPECT_EQ(key_with_make(28)->name, "enter");
    EXPECT_EQ(key_typing(53, "/", shift_modifier)->name, "kpdivide") << "slash would type ?";
    EXPECT_EQ(key_typing(55, "*", 0)->name, "kpmultiply");
    EXPECT_EQ(key_typing(30, "b", 0), nullptr);
    EXPECT_EQ(hex_bytes(std::string{'\0', 'H'}), "00 48");
}

// Every clock a recording writes reads back to the very same bits.
TEST(Recorder, ClockLinesReadBackToTheSameSeconds) {
    std::mt19937_64 random(7);
    std::vector<double> values = {0,        0.5,     1e-9,    59.999999999,     43200,
                                  86399.75, 3600.25, 1.0 / 3, 86399.99999999999};
    for (int i = 0; i < 200; ++i) {
        values.push_back(std::uniform_real_distribution<double>(0, 86400)(random));
    }
    for (double seconds : values) {
        const std::string line = clock_line(seconds);
        const ParsedScript parsed = parse_script(line);
        ASSERT_EQ(parsed.error, "") << line;
        ASSERT_EQ(parsed.script.commands.size(), 1u);
        const ScriptCommand& clock = parsed.script.commands[0];
        EXPECT_EQ(clock.seconds(), seconds) << line;
    }
}

TEST(Recorder, ScriptLinesOfRecordings) {
    const ParsedScript parsed = parse_script("down kp8\ntext 00 48  # up\nclock 23:59:59.125\n");
    ASSERT_EQ(parsed.error, "");
    const auto& c = parsed.script.commands;
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].kind, ScriptCommand::Kind::down);
    EXPECT_EQ(c[0].chord().key->make, 72);
    EXPECT_EQ(c[1].kind, ScriptCommand::Kind::text);
    EXPECT_EQ(parsed.script.text(c[1]), std::string({'\0', 'H'}));
    EXPECT_EQ(c[2].seconds(), 86399.125);
    struct Bad {
        const char* line;
        const char* message;
    };
    for (const Bad& bad : {
             Bad{"down", "script:1: down needs a key"},
             Bad{"down shift+a", "script:1: down takes a key alone, not 'shift+a'"},
             Bad{"text", "script:1: text needs its bytes in hex"},
             Bad{"text 4", "script:1: bad text byte '4' (00 to FF)"},
             Bad{"text 41 G1", "script:1: bad text byte 'G1' (00 to FF)"},
             Bad{"clock 12:00:00.", "script:1: clock needs a time HH:MM:SS, not '12:00:00.'"},
             Bad{"clock 12:00:00.5e3", "script:1: clock needs a time HH:MM:SS, not '12:00:00.5e3'"},
         }) {
        EXPECT_EQ(parse_script(bad.line).error, bad.message) << bad.line;
    }
}

// What a program sees at one keyboard poll.
struct Seen {
    std::string key;
    int scan_code = 0;
    float clock = -1;  // when it read the clock after the poll
    bool operator==(const Seen&) const = default;
};

// Random key events of every kind: presses with and without their texts, releases, texts alone.
void random_inputs(std::mt19937& random) {
    const int count = std::uniform_int_distribution<int>(0, 3)(random);
    for (int i = 0; i < count; ++i) {
        const PcKey& key =
            pc_keys[std::uniform_int_distribution<std::size_t>(0, pc_keys.size() - 1)(random)];
        const std::uint8_t modifiers = static_cast<std::uint8_t>(random() % 8);
        switch (random() % 4) {
            case 0:
                key_pressed(key.make);
                queue_key_text(key_text(key, modifiers).text());
                break;
            case 1:
                key_pressed(key.make);
                break;
            case 2:
                key_released(key.make);
                break;
            default:
                queue_key_text(random() % 2 ? std::string(1, static_cast<char>(random() % 255 + 1))
                                            : std::string{'\0', static_cast<char>(random())});
        }
    }
}

TEST(Recorder, AReplayOfTheRecordingSeesWhatTheSessionSaw) {
    constexpr int polls = 400;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::vector<Seen> session;
        std::vector<bool> reads_clock;
        fs::path path;
        {
            RecordedMachine m("random_" + std::to_string(seed) + ".txt");
            path = m.path;
            std::mt19937 random(seed);
            for (int poll = 1; poll <= polls; ++poll) {
                if (random() % 3 == 0)
                    m.backend->at_poll(poll, [&random] { random_inputs(random); });
            }
            for (int poll = 1; poll <= polls; ++poll) {
                Seen seen;
                seen.key = poll_key();
                seen.scan_code = read_scan_code();
                reads_clock.push_back(random() % 8 == 0);
                if (reads_clock.back()) {
                    m.backend->time.seconds =
                        std::uniform_real_distribution<double>(0, 86400)(random);
                    seen.clock = timer_seconds();
                }
                if (random() % 4 == 0) random_inputs(random);  // during a frame or a tone
                session.push_back(seen);
            }
        }
        // The replay waits on at its end, where a headless run would end the program.
        const ParsedScript parsed = parse_script(read_text_file(path) + "polls 1000\n");
        ASSERT_EQ(parsed.error, "") << path;
        testing::install_test_backend();
        auto headless = std::make_unique<HeadlessBackend>(parsed.script, nullptr);
        headless->start();
        machine().backend = std::move(headless);
        for (int poll = 1; poll <= polls; ++poll) {
            Seen seen;
            seen.key = poll_key();
            seen.scan_code = read_scan_code();
            if (reads_clock[poll - 1]) seen.clock = timer_seconds();
            ASSERT_EQ(seen, session[poll - 1]) << "seed " << seed << ", poll " << poll;
        }
    }
}

}  // namespace
}  // namespace korvane

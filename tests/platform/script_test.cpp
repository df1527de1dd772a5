// Key scripts: the parser's good and bad lines, the runner's timing of keys and waits, the
// virtual clock and the headless backend's clock and sound log.
#include "platform/script/script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/script/sound_log.h"
#include "platform/script/virtual_clock.h"
#include "support/programs.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

using Kind = ScriptCommand::Kind;

// ---- Parsing -------------------------------------------------------------------------------

// A host for runs that neither show frames nor set the clock.
class NoHost : public ScriptHost {
  public:
    std::uint64_t frames_shown() const override { return 0; }
    void set_time_of_day(double) override {}
    void set_date(int, int, int) override {}
};

class ScriptRunTyping : public ::testing::Test {
  protected:
    void SetUp() override { testing::install_test_backend(); }
};

struct GoodLine {
    const char* text;
    Kind kind;
    const char* key = "";        // the chord's key, for key commands
    std::uint8_t modifiers = 0;  // the chord's modifiers
    std::int64_t count = 0;      // polls, frames
    double seconds = 0;          // clock
    int year = 0, month = 0, day = 0;
    int offset = 0, value = 0;
    const char* file = "";
};

const GoodLine good_lines[] = {
    {"press a", Kind::press, "a"},
    {"release space", Kind::release, "space"},
    {"tap esc", Kind::tap, "esc"},
    {"  tap   enter  ", Kind::tap, "enter"},
    {"tap shift+tab", Kind::tap, "tab", shift_modifier},
    {"tap alt+f10", Kind::tap, "f10", alt_modifier},
    {"tap ctrl+alt+delete", Kind::tap, "delete", ctrl_modifier | alt_modifier},
    {"press kp8", Kind::press, "kp8"},
    {"press shift", Kind::press, "shift"},
    {"tap f12 # the last function key", Kind::tap, "f12"},
    {"polls 0", Kind::polls, "", 0, 0},
    {"polls 25", Kind::polls, "", 0, 25},
    {"polls 250000000", Kind::polls, "", 0, poll_limit},
    {"frames 3\r", Kind::frames, "", 0, 3},
    {"clock 23:59:58", Kind::clock, "", 0, 0, 86398},
    {"clock 00:00:00", Kind::clock, "", 0, 0, 0},
    {"clock 00:00:01.5", Kind::clock, "", 0, 0, 1.5},
    {"date 02-29-2024", Kind::date, "", 0, 0, 0, 2024, 2, 29},
    {"date 12-31-1999", Kind::date, "", 0, 0, 0, 1999, 12, 31},
    {"date 01-01-1980", Kind::date, "", 0, 0, 0, 1980, 1, 1},
    {"date 12-31-2099", Kind::date, "", 0, 0, 0, 2099, 12, 31},
    {"rom FFFE FC", Kind::rom, "", 0, 0, 0, 0, 0, 0, 0xFFFE, 0xFC},
    {"rom e008 4b", Kind::rom, "", 0, 0, 0, 0, 0, 0, 0xE008, 0x4B},
    {"shot title.png", Kind::shot, "", 0, 0, 0, 0, 0, 0, 0, 0, "title.png"},
    {"shot a b.png", Kind::shot, "", 0, 0, 0, 0, 0, 0, 0, 0, "a b.png"},
    {"shot caf\xc3\xa9..png", Kind::shot, "", 0, 0, 0, 0, 0, 0, 0, 0, "caf\xc3\xa9..png"},
    {"shot console.png", Kind::shot, "", 0, 0, 0, 0, 0, 0, 0, 0, "console.png"},
    {"quit", Kind::quit},
};

TEST(ScriptParse, GoodLinesGiveTheirCommands) {
    for (const GoodLine& line : good_lines) {
        const ParsedScript parsed = parse_script(line.text);
        ASSERT_EQ(parsed.error, "") << line.text;
        ASSERT_EQ(parsed.script.commands.size(), 1u) << line.text;
        const ScriptCommand& c = parsed.script.commands[0];
        EXPECT_EQ(c.kind, line.kind) << line.text;
        EXPECT_EQ(c.line, 1) << line.text;
        switch (c.kind) {
            case Kind::press:
            case Kind::release:
            case Kind::tap:
                ASSERT_NE(c.chord().key, nullptr) << line.text;
                EXPECT_EQ(c.chord().key->name, line.key) << line.text;
                EXPECT_EQ(c.chord().modifiers, line.modifiers) << line.text;
                break;
            case Kind::polls:
            case Kind::frames:
                EXPECT_EQ(c.count(), line.count) << line.text;
                break;
            case Kind::clock:
                EXPECT_EQ(c.seconds(), line.seconds) << line.text;
                break;
            case Kind::date:
                EXPECT_EQ(c.year(), line.year) << line.text;
                EXPECT_EQ(c.month(), line.month) << line.text;
                EXPECT_EQ(c.day(), line.day) << line.text;
                break;
            case Kind::rom:
                EXPECT_EQ(c.offset(), line.offset) << line.text;
                EXPECT_EQ(c.byte(), line.value) << line.text;
                break;
            case Kind::shot:
                EXPECT_EQ(parsed.script.text(c), line.file) << line.text;
                break;
            default:
                break;
        }
    }
}

TEST(ScriptParse, CommentsAndBlankLinesCountAsLinesButDoNothing) {
    const ParsedScript parsed =
        parse_script("# start\n\n   \n  # indented comment\ntap a\n\ntap b\n");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.script.commands.size(), 2u);
    EXPECT_EQ(parsed.script.commands[0].line, 5);
    EXPECT_EQ(parsed.script.commands[1].line, 7);
    EXPECT_TRUE(parse_script("").script.commands.empty());
}

TEST_F(ScriptRunTyping, TypeTapsEachCharacterWithShiftWhereTheUsKeyboardNeedsIt) {
    ParsedScript parsed = parse_script("type Hi 2#!");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.script.commands.size(), 1u) << "one command for the whole text";
    ScriptRunner runner(std::move(parsed.script));
    NoHost host;
    runner.on_poll(host);
    const std::deque<std::string> typed = {"H", "i", " ", "2", "#", "!"};
    EXPECT_EQ(machine().keyboard.queue, typed) << "a '#' in a text is typed";
    EXPECT_EQ(read_scan_code(), 2) << "the 1 of the ! is down; each key before it let go";
    EXPECT_EQ(machine().keyboard.held.size(), 2u) << "the 1 and the shift it needs";
    runner.on_poll(host);
    EXPECT_TRUE(machine().keyboard.held.empty());
}

struct BadScript {
    const char* text;
    const char* error;
};

const BadScript bad_scripts[] = {
    {"jump 3", "script:1: unknown command 'jump'"},
    {"tap a\n\nTAP b", "script:3: unknown command 'TAP'"},
    {"press", "script:1: press needs a key"},
    {"tap", "script:1: tap needs a key"},
    {"tap q w", "script:1: unexpected 'w'"},
    {"tap escape", "script:1: unknown key 'escape'"},
    {"tap A", "script:1: unknown key 'A'"},
    {"tap shift+", "script:1: unknown key 'shift+'"},
    {"tap meta+a", "script:1: unknown key 'meta+a'"},
    {"tap f13", "script:1: unknown key 'f13'"},
    {"type", "script:1: type needs a text"},
    {"type caf\xc3\xa9", "script:1: cannot type '\\xc3'"},
    {"polls", "script:1: polls needs a count"},
    {"polls -1", "script:1: bad count '-1'"},
    {"frames 2.5", "script:1: bad count '2.5'"},
    {"frames 3 4", "script:1: unexpected '4'"},
    {"shot", "script:1: shot needs a file name"},
    {"clock 12:00", "script:1: clock needs a time HH:MM:SS, not '12:00'"},
    {"clock 24:00:00", "script:1: clock needs a time HH:MM:SS, not '24:00:00'"},
    {"clock 12:60:00", "script:1: clock needs a time HH:MM:SS, not '12:60:00'"},
    {"date 13-01-2000", "script:1: date needs a date MM-DD-YYYY, not '13-01-2000'"},
    {"date 02-29-2023", "script:1: date needs a date MM-DD-YYYY, not '02-29-2023'"},
    {"date 2000-01-01", "script:1: date needs a date MM-DD-YYYY, not '2000-01-01'"},
    {"rom FFFE", "script:1: rom needs an OFFSET and a BYTE in hex"},
    {"rom 10000 00", "script:1: bad ROM offset '10000' (0 to FFFF)"},
    {"rom FFFE 100", "script:1: bad ROM byte '100' (0 to FF)"},
    {"rom FFFE zz", "script:1: bad ROM byte 'zz' (0 to FF)"},
    {"quit now", "script:1: unexpected 'now'"},
    // What a recording from a stranger may hold.
    {"polls 9223372036854775807",
     "script:1: the script waits more than 250000000 polls in all, longer than any session"},
    {"polls 125000000\npolls 125000001",
     "script:2: the script waits more than 250000000 polls in all, longer than any session"},
    {"frames 250000001",
     "script:1: the script waits more than 250000000 polls in all, longer than any session"},
    {"clock -1:00:00", "script:1: clock needs a time HH:MM:SS, not '-1:00:00'"},
    {"clock 00:-1:-1", "script:1: clock needs a time HH:MM:SS, not '00:-1:-1'"},
    {"clock +1:00:00", "script:1: clock needs a time HH:MM:SS, not '+1:00:00'"},
    {"clock 12:00:00.-5", "script:1: clock needs a time HH:MM:SS, not '12:00:00.-5'"},
    {"date 01-01--001", "script:1: date needs a date MM-DD-YYYY, not '01-01--001'"},
    {"date -1-01-2000", "script:1: date needs a date MM-DD-YYYY, not '-1-01-2000'"},
    {"date 01-01-0000", "script:1: date needs a year from 1980 to 2099, not '01-01-0000'"},
    {"date 12-31-1979", "script:1: date needs a year from 1980 to 2099, not '12-31-1979'"},
    {"date 01-01-2100", "script:1: date needs a year from 1980 to 2099, not '01-01-2100'"},
    {"shot ../.gitconfig",
     "script:1: bad shot name '../.gitconfig': a shot is a file name without a folder; --shots "
     "DIR names the folder"},
    {"tap a\nshot /tmp/x.png",
     "script:2: bad shot name '/tmp/x.png': a shot is a file name without a folder; --shots DIR "
     "names the folder"},
    {"shot sub/x.png",
     "script:1: bad shot name 'sub/x.png': a shot is a file name without a folder; --shots DIR "
     "names the folder"},
    {"shot sub\\x.png",
     "script:1: bad shot name 'sub\\x.png': a shot is a file name without a folder; --shots "
     "DIR names the folder"},
    {"shot c:x.png",
     "script:1: bad shot name 'c:x.png': a shot is a file name without a folder; --shots DIR "
     "names the folder"},
    {"shot .profile", "script:1: bad shot name '.profile': a shot's name may not start with a dot"},
    {"shot ..", "script:1: bad shot name '..': a shot's name may not start with a dot"},
    {"shot a\x1b]52;c;aGk=\x07.png",
     "script:1: bad shot name 'a\\x1b]52;c;aGk=\\x07.png': a shot's name may not hold control "
     "bytes"},
    {"shot NUL.png", "script:1: bad shot name 'NUL.png': the name of a device"},
    {"shot com1", "script:1: bad shot name 'com1': the name of a device"},
    {"shot aux .txt", "script:1: bad shot name 'aux .txt': the name of a device"},
    {"\x1b[2J\x1b[H", "script:1: unknown command '\\x1b[2J\\x1b[H'"},
    {"tap \x9b" "31m", "script:1: unknown key '\\x9b31m'"},
    {"tap \xc2\x9b" "31m", "script:1: unknown key '\\xc2\\x9b31m'"},
    {"tap caf\xc3\xa9", "script:1: unknown key 'caf\xc3\xa9'"},
};

TEST(ScriptParse, ANulByteIsShownAndDoesNotCutTheMessageShort) {
    const ParsedScript parsed = parse_script(std::string("tap a\0b # x", 11));
    EXPECT_EQ(parsed.error, "script:1: unknown key 'a\\x00b'");
}

TEST(ScriptParse, AByteOrderMarkAtTheTopIsSkipped) {
    const ParsedScript parsed = parse_script("\xEF\xBB\xBF# a comment\ntap a\n");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.script.commands.size(), 1u);
    EXPECT_EQ(parsed.script.commands[0].line, 2);
    EXPECT_EQ(parse_script("tap a\n\xEF\xBB\xBFtap b\n").error,
              "script:2: unknown command '\xEF\xBB\xBFtap'")
        << "only at the top";
}

TEST(ScriptParse, AShotsNameIsAtMostTwoHundredBytes) {
    const std::string longest = std::string(196, 'a') + ".png";
    EXPECT_EQ(parse_script("shot " + longest).error, "");
    EXPECT_EQ(parse_script("shot a" + longest).error,
              "script:1: bad shot name 'a" + longest + "': a shot's name is at most 200 bytes");
}

TEST(ScriptParse, AtMostTenThousandShots) {
    std::string text;
    for (int i = 0; i < shot_limit; ++i) text += "shot a.png\n";
    EXPECT_EQ(parse_script(text).error, "");
    EXPECT_EQ(parse_script(text + "polls 1\nshot b.png\n").error,
              "script:10002: more than 10000 shots in one script");
}

// The memory a parsed script holds, against the size of its text, for the scripts that hold the
// most for their size: the shortest lines of each kind, and texts.
TEST(ScriptParse, AScriptHoldsAtMostFourBytesForEachByteOfItsText) {
    struct Case {
        const char* what;
        std::string line;
    };
    const Case cases[] = {
        {"quit lines", "quit\n"},     {"taps", "tap a\n"},         {"waits", "polls 1\n"},
        {"text lines", "text 41\n"},  {"typed texts", "type a\n"},       {"blank lines", "\n"},
        {"comments", "#\n"},          {"clock lines", "clock 00:00:00\n"},
    };
    constexpr std::size_t size = 1 << 20;
    for (const Case& c : cases) {
        std::string text;
        while (text.size() + c.line.size() <= size) text += c.line;
        const ParsedScript parsed = parse_script(text);
        ASSERT_EQ(parsed.error, "") << c.what;
        EXPECT_LE(parsed.script.held_bytes(), 4 * text.size()) << c.what;
    }
    const std::string typed = "type " + std::string(size, 'a');
    const ParsedScript parsed = parse_script(typed);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.script.commands.size(), 1u);
    EXPECT_LE(parsed.script.held_bytes(), 2 * typed.size()) << "a typed text is held once";
}

TEST(ScriptParse, BadLinesNameTheLineAndWhatIsWrong) {
    for (const BadScript& bad : bad_scripts) {
        const ParsedScript parsed = parse_script(bad.text);
        EXPECT_EQ(parsed.error, bad.error) << bad.text;
        // Holds even where good lines come before the bad one, as in the script whose third line
        // is TAP b: its valid first tap is dropped too.
        EXPECT_TRUE(parsed.script.commands.empty()) << "nothing of a bad script runs";
    }
}

// ---- Running -------------------------------------------------------------------------------

class FakeHost : public ScriptHost {
  public:
    std::uint64_t frames_shown() const override { return frames; }
    void set_time_of_day(double s) override { seconds = s; }
    void set_date(int y, int m, int d) override {
        year = y;
        month = m;
        day = d;
    }
    std::uint64_t frames = 0;
    // No clock line can give -1, so a clock that was not set is told apart from midnight.
    double seconds = -1;
    int year = 0, month = 0, day = 0;
};

class ScriptRun : public ::testing::Test {
  protected:
    void SetUp() override { testing::install_test_backend(); }

    // Parses and hands over the commands without calling start, so a test that needs the opening
    // ROM, clock and date must call it itself. The check is EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    ScriptRunner runner_for(const char* text) {
        ParsedScript parsed = parse_script(text);
        EXPECT_EQ(parsed.error, "");
        return ScriptRunner(std::move(parsed.script));
    }
    // What a program polling once sees: the text it gets and the scan code after it.
    std::string poll(ScriptRunner& runner) {
        // Runs the script on to its next wait or its end, then takes at most one text. Further
        // texts stay queued for later calls, as they would for a program reading one key at a
        // time.
        runner.on_poll(host);
        auto& queue = machine().keyboard.queue;
        if (queue.empty()) return "";
        std::string text = queue.front();
        queue.pop_front();
        return text;
    }
    FakeHost host;
};

struct ChordCase {
    const char* script;
    std::string text;     // what the press queues
    // A scan code is the key's make code while it is down, and that code plus 128 once it is
    // released.
    int scan_while_down;  // read_scan_code during the frame of the press
    int scan_after;       // at the next poll
};

// Texts that begin with a zero byte need an explicit length, since a plain literal would end at
// that byte. In a chord the modifier goes down first and comes up last: after shift+p the last
// code is 42 + 128, shift's release, and not p's.
const ChordCase chord_cases[] = {
    {"tap a", "a", 30, 30 + 128},
    {"tap shift+p", "P", 25, 42 + 128},
    {"tap shift+tab", std::string("\0\x0f", 2), 15, 42 + 128},
    {"tap alt+f10", std::string("\0\x71", 2), 68, 56 + 128},
    {"tap f1", std::string("\0\x3b", 2), 59, 59 + 128},
    {"tap up", std::string("\0\x48", 2), 72, 72 + 128},
    {"tap down", std::string("\0\x50", 2), 80, 80 + 128},
    {"tap left", std::string("\0\x4b", 2), 75, 75 + 128},
    {"tap right", std::string("\0\x4d", 2), 77, 77 + 128},
    {"tap kp8", std::string("\0\x48", 2), 72, 72 + 128},
    {"tap kp2", std::string("\0\x50", 2), 80, 80 + 128},
    {"tap esc", "\x1b", 1, 129},
    {"tap enter", "\r", 28, 28 + 128},
    {"tap tab", "\t", 15, 15 + 128},
    {"tap backspace", "\b", 14, 14 + 128},
    {"tap space", " ", 57, 57 + 128},
    {"tap 7", "7", 8, 8 + 128},
    {"tap ctrl+c", "\x03", 46, 29 + 128},
    {"tap shift+f1", std::string("\0\x54", 2), 59, 42 + 128},
    {"tap f11", std::string("\0\x85", 2), 87, 87 + 128},
    {"tap shift", "", 42, 42 + 128},
};

TEST_F(ScriptRun, TapQueuesTheBiosTextAndHoldsTheKeyForOneFrame) {
    for (const ChordCase& c : chord_cases) {
        // SetUp runs once for the whole test, so each case installs its own machine to start with
        // no key held or queued.
        testing::install_test_backend();
        ScriptRunner runner = runner_for(c.script);
        EXPECT_EQ(poll(runner), c.text) << c.script;
        EXPECT_EQ(read_scan_code(), c.scan_while_down) << c.script;
        // The tapped key is held until here, so a program that reads the scan code after its poll
        // can see it down. This poll lets it go, and nothing may stay held.
        poll(runner);
        EXPECT_EQ(read_scan_code(), c.scan_after) << c.script << ": released at the next poll";
        EXPECT_TRUE(machine().keyboard.held.empty()) << c.script;
    }
}

TEST_F(ScriptRun, AHeldShiftShiftsLaterTaps) {
    // The first poll presses shift, taps p and stops at the wait. The second lets go of the first
    // p and of shift, then taps p again, now unshifted. The last code is therefore 25, a press,
    // and not 25 + 128.
    ScriptRunner runner = runner_for("press shift\ntap p\npolls 1\nrelease shift\ntap p\n");
    EXPECT_EQ(poll(runner), "P");
    EXPECT_EQ(read_scan_code(), 25);
    EXPECT_EQ(poll(runner), "p");
    EXPECT_EQ(read_scan_code(), 25) << "p is still down in this frame";
}

TEST_F(ScriptRun, PressHoldsUntilReleaseAndQueuesItsTextOnce) {
    // The first poll presses the key and starts the wait, the two in the loop are its second and
    // third, and the fourth releases the key. A hold does not repeat its text as a real keyboard
    // would.
    ScriptRunner runner = runner_for("press right\npolls 3\nrelease right\npolls 1\n");
    EXPECT_EQ(poll(runner), std::string("\0\x4d", 2));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(poll(runner), "") << "one text for the whole hold";
        EXPECT_EQ(read_scan_code(), 77);
    }
    poll(runner);
    EXPECT_EQ(read_scan_code(), 77 + 128);
}

TEST_F(ScriptRun, TapsWithoutWaitsAllLandInOnePoll) {
    ScriptRunner runner = runner_for("tap a\ntap b\n");
    // Called directly, not through poll, so both texts remain in the queue to be counted.
    runner.on_poll(host);
    ASSERT_EQ(machine().keyboard.queue.size(), 2u);
    EXPECT_EQ(read_scan_code(), 48) << "b is down; a was let go before it";
    EXPECT_EQ(machine().keyboard.held.size(), 1u);
}

TEST_F(ScriptRun, PollsCountTheCallThatRunsThemAndFramesCountFramesShown) {
    // The fourth poll taps a and starts the frame wait at 0 frames, so b comes once the counter
    // reaches 2. Polls alone do not move that wait on.
    ScriptRunner runner = runner_for("polls 3\ntap a\nframes 2\ntap b\n");
    EXPECT_EQ(poll(runner), "");
    EXPECT_EQ(poll(runner), "");
    EXPECT_EQ(poll(runner), "");
    EXPECT_EQ(poll(runner), "a") << "three polls returned before the fourth runs on";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(poll(runner), "") << "no frames shown yet";
    host.frames += 1;
    EXPECT_EQ(poll(runner), "");
    host.frames += 1;
    EXPECT_EQ(poll(runner), "b");
    // b was the last command, yet the runner is not finished in the same poll, so the program
    // still gets to see that key.
    EXPECT_FALSE(runner.finished());
    poll(runner);
    EXPECT_TRUE(runner.finished()) << "the script runs out at the poll after its last command";
}

TEST_F(ScriptRun, FrameWaitsNearTheTopOfTheCounterLastAsLongAsItCounts) {
    host.frames = std::numeric_limits<std::uint64_t>::max() - 1;
    ScriptRunner frames = runner_for("frames 250000000\ntap b\n");
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(poll(frames), "") << "poll " << i;
    host.frames = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(poll(frames), "b") << "the last frame the counter can count";
}

TEST_F(ScriptRun, AnEmptyScriptIsFinishedAtTheFirstPoll) {
    ScriptRunner runner = runner_for("# nothing\n");
    runner.on_poll(host);
    EXPECT_TRUE(runner.finished());
}

TEST_F(ScriptRun, StartSetsTheRomEverywhereAndTheOpeningClockAndDate) {
    // The second rom line stands after a key but is still applied by start, while the second clock
    // line keeps its place in the script and runs during the poll that taps a.
    ScriptRunner runner = runner_for(
        "rom FFFE FB\nclock 08:30:05\ndate 07-04-1988\ntap a\nrom E008 41\nclock 09:00:00\n");
    // Cleared first, so the bytes found afterwards can only come from the script.
    machine().rom.fill(0);
    runner.start(host);
    EXPECT_EQ(machine().rom[0xFFFE], 0xFB);
    EXPECT_EQ(machine().rom[0xE008], 0x41) << "the firmware is all there before the program";
    EXPECT_EQ(host.seconds, 8 * 3600 + 30 * 60 + 5);
    EXPECT_EQ(host.year, 1988);
    EXPECT_EQ(host.month, 7);
    EXPECT_EQ(host.day, 4);
    EXPECT_EQ(poll(runner), "a");
    EXPECT_EQ(host.seconds, 9 * 3600) << "a clock after a key runs in turn";
}

TEST_F(ScriptRun, AStalledFrameWaitEndsWithStatusThreeNamingTheLine) {
    EXPECT_EXIT(
        {
            ScriptRunner runner = runner_for("tap a\n\nframes 1\n");
            while (true) runner.on_poll(host);
        },
        ::testing::ExitedWithCode(3), "script:3: still waiting for frames 1 after 10000000 polls");
}

// Frame waits that each end before their stall limit still cannot keep a run going for ever.
TEST_F(ScriptRun, ARunPastItsPollBudgetEndsWithStatusThree) {
    EXPECT_EXIT(
        {
            ParsedScript parsed = parse_script("frames 2\nframes 2\nframes 2\nframes 2\n");
            ScriptRunner runner(std::move(parsed.script), 20);
            for (int poll = 1; poll <= 21; ++poll) {
                if (poll % 3 == 0) host.frames += 1;
                runner.on_poll(host);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(3), "script: still running after 20 polls");
}

TEST_F(ScriptRun, AFrameWaitMetJustBeforeTheLimitGoesOn) {
    ScriptRunner runner = runner_for("frames 1\ntap a\n");
    // Stops one poll short of the limit. The next poll finds the frame shown and must go on with
    // the script instead of ending the program.
    for (std::int64_t i = 0; i < stall_limit - 1; ++i) runner.on_poll(host);
    host.frames = 1;
    EXPECT_EQ(poll(runner), "a");
}

// ---- The virtual clock and the headless backend ---------------------------------------------

struct ClockCase {
    const char* name;
    int year, month, day;
    double seconds;
    double advance;
    int want_year, want_month, want_day;
    double want_seconds;
};

// The leap year row adds 86,800 seconds to 86,000, exactly two days, so February 28 passes the
// 29th and lands on March 1 at 0. The new year row reaches 90,000 seconds, which is 3,600 into the
// next day.
const ClockCase clock_cases[] = {
    {"within the day", 2000, 1, 1, 43200, 5, 2000, 1, 1, 43205},
    {"past midnight", 2000, 1, 1, 86399, 2, 2000, 1, 2, 1},
    {"into March of a leap year", 2000, 2, 28, 86000, 86400 + 400, 2000, 3, 1, 0},
    {"into the new year", 1999, 12, 31, 80000, 10000, 2000, 1, 1, 3600},
    {"several days at once", 2024, 2, 27, 0, 3 * 86400 + 1, 2024, 3, 1, 1},
};

TEST(VirtualClockTest, RunsOnAcrossDaysMonthsAndYears) {
    for (const ClockCase& c : clock_cases) {
        VirtualClock clock;
        clock.set_date(c.year, c.month, c.day);
        clock.set_time_of_day(c.seconds);
        clock.advance(c.advance);
        EXPECT_EQ(clock.now().year, c.want_year) << c.name;
        EXPECT_EQ(clock.now().month, c.want_month) << c.name;
        EXPECT_EQ(clock.now().day, c.want_day) << c.name;
        EXPECT_NEAR(clock.now().seconds, c.want_seconds, 1e-6) << c.name;
    }
}

TEST(VirtualClockTest, SixtyFramesMakeExactlyOneSecond) {
    VirtualClock clock;
    clock.set_time_of_day(3);
    // Compared exactly below, so frames have to be counted as whole numbers and divided, not added
    // up as rounded fractions.
    for (int i = 0; i < 60; ++i) clock.advance_frames(1, 60);
    EXPECT_EQ(clock.now().seconds, 4)
        << "sixty sums of 1/60 come to 3.9999999999999996, which the time text shows as 00:00:03";
    for (int i = 0; i < 600; ++i) clock.advance_frames(1, 60);
    EXPECT_EQ(clock.now().seconds, 14);
    // Setting the time starts the frame count afresh. 45 frames are 0.75 seconds, so 86399.5
    // becomes 86400.25, a quarter second into January 2.
    clock.set_time_of_day(86399.5);
    clock.advance_frames(45, 60);
    EXPECT_EQ(clock.now().day, 2);
    EXPECT_NEAR(clock.now().seconds, 0.25, 1e-9);
}

TEST(VirtualClockTest, StartsAtNoonOnTheFirstOfJanuary2000) {
    // A fixed start makes headless runs repeatable, and the tests below count from its 43,200
    // seconds.
    const VirtualClock clock;
    EXPECT_EQ(clock.now().year, 2000);
    EXPECT_EQ(clock.now().month, 1);
    EXPECT_EQ(clock.now().day, 1);
    EXPECT_EQ(clock.now().seconds, 12 * 3600);
}

class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::install_test_backend();
        log_path_ = testing::test_folder() / "sound.log";
        // The sound log appends, so lines from an earlier run would otherwise stay in it.
        std::filesystem::remove(log_path_);
    }
    std::filesystem::path log_path_;
};

TEST_F(HeadlessTest, TonesFramesAndSleepsMoveTheClockAndTonesAreLogged) {
    auto log = std::make_unique<SoundLog>();
    std::string error;
    ASSERT_TRUE(log->open(log_path_, error)) << error;
    HeadlessBackend backend(Script{}, std::move(log));
    // A tone's length is in timer ticks, 18.2 to the second, and the clock moves by that length at
    // once without any real waiting. The four tones total 2 + 2 + 1.5 + 0.25 = 5.75 ticks.
    backend.tone(800, 2);
    EXPECT_NEAR(backend.local_time().seconds, 43200 + 2 / 18.2, 1e-9);
    backend.tone(30000, 2);
    backend.tone(1200, 1.5f);
    backend.tone(37.5f, 0.25f);
    const double after_tones = backend.local_time().seconds;
    EXPECT_NEAR(after_tones, 43200 + 5.75 / 18.2, 1e-9);
    for (int i = 0; i < 60; ++i) backend.frame_shown();
    EXPECT_NEAR(backend.local_time().seconds, after_tones + 1, 1e-9) << "60 frames a second";
    EXPECT_EQ(backend.frames_shown(), 60u);
    backend.sleep(5);
    EXPECT_NEAR(backend.local_time().seconds, after_tones + 6, 1e-9);
    queue_key_text("x");
    backend.sleep(5);
    EXPECT_NEAR(backend.local_time().seconds, after_tones + 6, 1e-9)
        << "a key already waiting ends a sleep before it starts";
    // Read while the backend still holds the log open, so each line must reach the file as its
    // tone is recorded. Numbers below one lose their leading zero.
    EXPECT_EQ(testing::read_text_file(log_path_), "800 2\n30000 2\n1200 1.5\n37.5 .25\n");
}

TEST_F(HeadlessTest, TheSoundLogAppendsToWhatIsThere) {
    // The temporary stream closes here, so the old line is on disk before the log opens the same
    // file.
    std::ofstream(log_path_) << "440 1\n";
    SoundLog log;
    std::string error;
    ASSERT_TRUE(log.open(log_path_, error)) << error;
    // Neither the existing line nor the new one may be lost. 9.1f is not exactly 9.1, but the
    // shortest text that gives the same float is.
    log.record(523.25f, 9.1f);
    EXPECT_EQ(testing::read_text_file(log_path_), "440 1\n523.25 9.1\n");
}

TEST_F(HeadlessTest, ASoundLogThatCannotBeOpenedSaysWhy) {
    SoundLog log;
    std::string error;
    // Opening creates no parent folders, so this fails, and the error is the system's own text for
    // a path that does not exist.
    EXPECT_FALSE(log.open(testing::test_folder() / "no such folder" / "sound.log", error));
    EXPECT_EQ(error, "No such file or directory");
}

TEST(SoundLogNumbers, UseTheShortestFormOfTheSinglePrecisionValue) {
    // Whole values print without a decimal point, and the digits stop as soon as they identify the
    // float.
    EXPECT_EQ(log_number(800), "800");
    EXPECT_EQ(log_number(1.5f), "1.5");
    EXPECT_EQ(log_number(0.1f), ".1") << "0.1f prints as .1, not as its double 0.100000001";
    EXPECT_EQ(log_number(30000), "30000");
}

}  // namespace
}  // namespace korvane

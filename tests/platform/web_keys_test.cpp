// The browser's keymap: KeyboardEvent.code positions to PC make codes, and page key events to the
// texts the BIOS would have queued, the typed characters from KeyboardEvent.key.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/script/pc_keys.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

// Checks the browser key table and the functions that turn page key events into keyboard state.
// The table test walks web_keys and pc_keys in both directions. The press test sends one
// web_key_down per row of key_cases and reads two separate results, the scan code from
// read_scan_code and the queued text from poll_key. The release test keeps one backend for its
// whole sequence, because the outcome depends on which keys are still held. The last test covers
// the step from a UTF-8 string to one code page 437 byte, where 0 means no character.
TEST(WebKeys, EveryEntryNamesAPcKeyAndEveryPcKeyHasACode) {
    std::set<std::string_view> codes;
    std::set<std::string_view> reached;
    for (const WebKey& key : web_keys) {
        EXPECT_NE(find_pc_key(key.pc_key), nullptr) << key.code;
        EXPECT_TRUE(codes.insert(key.code).second) << key.code << " appears twice";
        // Codes must be unique, but several of them may name the same PC key, so a repeated
        // insertion is not checked here.
        reached.insert(key.pc_key);
    }
    for (const PcKey& key : pc_keys) EXPECT_TRUE(reached.contains(key.name)) << key.name;
    EXPECT_EQ(pc_key_for_code("Lang1"), nullptr);
    EXPECT_EQ(pc_key_for_code(""), nullptr);
}

struct KeyCase {
    const char* what;
    const char* code;
    const char* key;
    WebModifiers modifiers;
    int make;          // 0: not a PC key, nothing pressed
    std::string text;  // what poll_key returns, "" for nothing queued
};

// The code decides the make code and the key decides the text: KeyQ with "a" gives 16 and "a".
// Texts of extended keys start with a zero byte, so they are built with an explicit length of 2; a
// plain literal would end at that byte and compare as empty.
const KeyCase key_cases[] = {
    {"letter", "KeyA", "a", {}, 30, "a"},
    {"shifted letter", "KeyA", "A", {.shift = true}, 30, "A"},
    {"another layout types its own letter at the place", "KeyQ", "a", {}, 16, "a"},
    {"a sign of the layout", "Digit2", "\xC3\xA9", {}, 3, "\x82"},
    {"no code page 437 character", "KeyE", "\xE2\x82\xAC", {}, 18, ""},
    {"dead key", "BracketLeft", "Dead", {}, 26, ""},
    {"space", "Space", " ", {}, 57, " "},
    {"Esc", "Escape", "Escape", {}, 1, "\x1b"},
    {"Enter", "Enter", "Enter", {}, 28, "\r"},
    {"up", "ArrowUp", "ArrowUp", {}, 72, std::string("\0H", 2)},
    {"down", "ArrowDown", "ArrowDown", {}, 80, std::string("\0P", 2)},
    {"left", "ArrowLeft", "ArrowLeft", {}, 75, std::string("\0K", 2)},
    {"right", "ArrowRight", "ArrowRight", {}, 77, std::string("\0M", 2)},
    {"F1", "F1", "F1", {}, 59, std::string("\0;", 2)},
    {"Shift+Tab", "Tab", "Tab", {.shift = true}, 15, std::string("\0\x0f", 2)},
    {"Alt+F10", "F10", "F10", {.alt = true}, 68, std::string("\0q", 2)},
    {"Ctrl+letter", "KeyA", "a", {.ctrl = true}, 30, "\x01"},
    {"Alt+letter", "KeyX", "x", {.alt = true}, 45, std::string("\0-", 2)},
    {"keypad 8 steers with Num Lock on", "Numpad8", "8", {.num_lock = true}, 72,
     std::string("\0H", 2)},
    {"keypad 7 types its digit with Num Lock on", "Numpad7", "7", {.num_lock = true}, 71, "7"},
    {"keypad 7 is Home with Num Lock off", "Numpad7", "Home", {}, 71, std::string("\0G", 2)},
    {"Shift alone", "ShiftLeft", "Shift", {.shift = true}, 42, ""},
    {"not a PC key", "Lang1", "HangulMode", {}, 0, ""},
};

TEST(WebKeys, KeyDownsPressTheirPlaceAndQueueTheBiosText) {
    for (const KeyCase& c : key_cases) {
        // No case releases its key, so each one starts on a new backend. The last row expects 0,
        // which a key still held from the row before would spoil.
        testing::install_test_backend();
        web_key_down(c.code, c.key, c.modifiers);
        EXPECT_EQ(read_scan_code(), c.make) << c.what;
        EXPECT_EQ(poll_key(), c.text) << c.what;
        EXPECT_EQ(poll_key(), "") << c.what << ": one text a key";
    }
}

TEST(WebKeys, ReleasesGiveBreakCodesAndTheLatestHeldKeyWins) {
    testing::install_test_backend();
    web_key_down("ArrowLeft", "ArrowLeft", {});
    web_key_down("Space", " ", {});
    // Both keys are down, and the one pressed last shows: 57 for Space, not 75 for the arrow.
    EXPECT_EQ(read_scan_code(), 57);
    web_key_up("Space");
    EXPECT_EQ(read_scan_code(), 75) << "the arrow is still held";
    web_key_up("ArrowLeft");
    // A break code is the make code plus 128, here 203. It stays readable after the last release,
    // which is why the unknown key below must leave the same value.
    EXPECT_EQ(read_scan_code(), 75 + 128);
    web_key_up("Lang1");
    EXPECT_EQ(read_scan_code(), 75 + 128) << "an unknown key changes nothing";
}

struct ChosenKeyCase {
    const char* choice;
    const char* code;
    const char* key;
    WebModifiers modifiers;
    int make;  // the game's key
    std::string text;
};

const ChosenKeyCase chosen_key_cases[] = {
    {"z=c,c=z", "KeyZ", "z", {}, 46, "c"},
    {"z=c,c=z", "KeyC", "C", {.shift = true}, 44, "Z"},
    {"z=c,c=z", "KeyX", "x", {}, 45, "x"},
    // The key's own place gives the game's key, whatever the layout types there.
    {"q=m", "KeyQ", "a", {}, 50, "m"},
    {"space=f1", "Space", " ", {}, 59, std::string("\0;", 2)},
    {"enter=esc", "Enter", "Enter", {}, 1, "\x1b"},
};

TEST(WebKeys, ChosenKeysGiveTheGamesKeyWithItsOwnText) {
    for (const ChosenKeyCase& c : chosen_key_cases) {
        testing::install_test_backend();
        const ParsedKeys chosen = parse_key_map(c.choice);
        ASSERT_EQ(chosen.error, "") << c.choice;
        web_key_down(c.code, c.key, c.modifiers, chosen.map);
        EXPECT_EQ(read_scan_code(), c.make) << c.choice << " " << c.code;
        EXPECT_EQ(poll_key(), c.text) << c.choice << " " << c.code;
        web_key_up(c.code, chosen.map);
        EXPECT_EQ(read_scan_code(), c.make + 128) << c.choice << " " << c.code;
    }
}

TEST(WebKeys, SingleCharactersOnly) {
    EXPECT_EQ(cp437_of_single_character("a"), 'a');
    // Two bytes, but one character. The length in bytes does not decide, since "ab" is just as
    // long and gives 0.
    EXPECT_EQ(cp437_of_single_character("\xC3\xBC"), 0x81) << "u with diaeresis";
    EXPECT_EQ(cp437_of_single_character("ab"), 0);
    EXPECT_EQ(cp437_of_single_character("Enter"), 0);
    EXPECT_EQ(cp437_of_single_character(""), 0);
    EXPECT_EQ(cp437_of_single_character("\xC3"), 0) << "a broken sequence";
    EXPECT_EQ(cp437_of_single_character("\xC3\x28"), 0) << "a bad continuation";
}

}  // namespace
}  // namespace korvane

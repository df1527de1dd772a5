// The window's keymap: SDL key positions to PC make codes, and window key events to the texts
// the BIOS would have queued.
#include "platform/sdl/keymap.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/script/pc_keys.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

struct MakeCase {
    SDL_Scancode scancode;
    int make;  // 0: not a PC key
};

// Several positions share one make code: both Enter keys give 28, Home and keypad 7 give 71, and
// Print Screen gives the 55 of the keypad's multiply key.
const MakeCase make_cases[] = {
    {SDL_SCANCODE_ESCAPE, 1},       {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_0, 11},           {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_BACKSPACE, 14},   {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},           {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_RETURN, 28},      {SDL_SCANCODE_KP_ENTER, 28},
    {SDL_SCANCODE_LCTRL, 29},       {SDL_SCANCODE_RCTRL, 29},
    {SDL_SCANCODE_A, 30},           {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_GRAVE, 41},       {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},   {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_C, 46},           {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},           {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},           {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_KP_DIVIDE, 53},   {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_RALT, 56},        {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F10, 68},         {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},  {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_HOME, 71},        {SDL_SCANCODE_UP, 72},
    {SDL_SCANCODE_KP_8, 72},        {SDL_SCANCODE_PAGEUP, 73},
    {SDL_SCANCODE_KP_MINUS, 74},    {SDL_SCANCODE_LEFT, 75},
    {SDL_SCANCODE_KP_4, 75},        {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_RIGHT, 77},       {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},     {SDL_SCANCODE_END, 79},
    {SDL_SCANCODE_DOWN, 80},        {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_PAGEDOWN, 81},    {SDL_SCANCODE_INSERT, 82},
    {SDL_SCANCODE_KP_0, 82},        {SDL_SCANCODE_DELETE, 83},
    {SDL_SCANCODE_KP_PERIOD, 83},   {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87},         {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_PRINTSCREEN, 55}, {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_APPLICATION, 93}, {SDL_SCANCODE_F13, 0},
    {SDL_SCANCODE_MUTE, 0},         {SDL_SCANCODE_UNKNOWN, 0},
};

TEST(Keymap, KeyPositionsGiveTheirSetOneMakeCodes) {
    for (const MakeCase& c : make_cases) {
        const PcKey* key = pc_key_for(c.scancode);
        if (c.make == 0) {
            EXPECT_EQ(key, nullptr) << SDL_GetScancodeName(c.scancode);
            // A position with no PC key has no entry to read a make code from, so the checks below
            // are left out for it.
            continue;
        }
        // An assertion that ends the test, since the next line reads through the pointer.
        ASSERT_NE(key, nullptr) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(key->make, c.make) << SDL_GetScancodeName(c.scancode);
    }
}

TEST(Keymap, EveryEntryNamesAPcKeyAndEachPositionAppearsOnce) {
    std::set<int> seen;
    for (const SdlKey& entry : sdl_keys) {
        EXPECT_NE(find_pc_key(entry.pc_key), nullptr) << entry.pc_key;
        EXPECT_TRUE(seen.insert(entry.scancode).second) << SDL_GetScancodeName(entry.scancode);
    }
    EXPECT_EQ(pc_key_for(-1), nullptr);
    EXPECT_EQ(pc_key_for(SDL_NUM_SCANCODES), nullptr);
}

// One window key event: a key going down with these modifiers, perhaps followed by the text
// SDL's text input sends for it.
struct Stroke {
    SDL_Scancode scancode;
    Uint16 modifiers = KMOD_NONE;
    const char* typed = nullptr;  // the SDL text input event after it, if any
};

// One run of key events on a fresh machine, with the two things a program can see of it: the
// queued texts and the scan code.
struct TextCase {
    const char* name;
    std::vector<Stroke> strokes;
    std::vector<std::string> texts;  // what poll_key then hands out, in order
    int scan;                        // read_scan_code after the strokes (keys still down)
};

// A one-byte string holding zero, the first byte of the two-byte texts below. Adding the second
// byte to a std::string keeps the zero, which a plain literal would lose. It must stay above the
// table, whose entries use it while being initialised.
const std::string nul(1, '\0');

// The scan code follows the key's position and the text follows what was typed: position Q typing
// "a" on another layout gives "a" but 16. Alt+A gives zero and 0x1e, which is 30, the key's own
// make code, while Alt+F10 gives 0x71 rather than its make code 68. The UTF-8 bytes c3 a9 become
// the single code page 437 byte 0x82; a text that cannot be converted queues nothing, yet its key
// still counts as held.
const TextCase text_cases[] = {
    {"a letter", {{SDL_SCANCODE_A, KMOD_NONE, "a"}}, {"a"}, 30},
    {"a shifted letter", {{SDL_SCANCODE_A, KMOD_LSHIFT, "A"}}, {"A"}, 30},
    {"a letter of another layout", {{SDL_SCANCODE_Q, KMOD_NONE, "a"}}, {"a"}, 16},
    {"Ctrl+C", {{SDL_SCANCODE_C, KMOD_LCTRL}}, {"\x03"}, 46},
    {"Alt+A drops the letter", {{SDL_SCANCODE_A, KMOD_LALT, "a"}}, {nul + "\x1e"}, 30},
    {"Esc", {{SDL_SCANCODE_ESCAPE}}, {"\x1b"}, 1},
    {"Enter", {{SDL_SCANCODE_RETURN}}, {"\r"}, 28},
    {"keypad Enter", {{SDL_SCANCODE_KP_ENTER}}, {"\r"}, 28},
    {"Tab", {{SDL_SCANCODE_TAB}}, {"\t"}, 15},
    {"Shift+Tab", {{SDL_SCANCODE_TAB, KMOD_RSHIFT}}, {nul + "\x0f"}, 15},
    {"Backspace", {{SDL_SCANCODE_BACKSPACE}}, {"\b"}, 14},
    {"Space", {{SDL_SCANCODE_SPACE, KMOD_NONE, " "}}, {" "}, 57},
    {"F1", {{SDL_SCANCODE_F1}}, {nul + "\x3b"}, 59},
    {"Alt+F10", {{SDL_SCANCODE_F10, KMOD_LALT}}, {nul + "\x71"}, 68},
    {"right Alt+F10", {{SDL_SCANCODE_F10, KMOD_RALT}}, {nul + "\x71"}, 68},
    {"the arrows",
     {{SDL_SCANCODE_UP}, {SDL_SCANCODE_DOWN}, {SDL_SCANCODE_LEFT}, {SDL_SCANCODE_RIGHT}},
     {nul + "\x48", nul + "\x50", nul + "\x4b", nul + "\x4d"},
     77},
    {"keypad 8 with Num Lock steers", {{SDL_SCANCODE_KP_8, KMOD_NUM, "8"}}, {nul + "\x48"}, 72},
    {"keypad 2 without Num Lock", {{SDL_SCANCODE_KP_2}}, {nul + "\x50"}, 80},
    {"keypad 7 with Num Lock types", {{SDL_SCANCODE_KP_7, KMOD_NUM, "7"}}, {"7"}, 71},
    {"keypad 7 without Num Lock", {{SDL_SCANCODE_KP_7}}, {nul + "\x47"}, 71},
    {"a key that only shifts", {{SDL_SCANCODE_LSHIFT, KMOD_LSHIFT}}, {}, 42},
    {"auto-repeat adds texts",
     {{SDL_SCANCODE_RIGHT}, {SDL_SCANCODE_RIGHT}, {SDL_SCANCODE_RIGHT}},
     {nul + "\x4d", nul + "\x4d", nul + "\x4d"},
     77},
    {"a character beyond ASCII", {{SDL_SCANCODE_E, KMOD_NONE, "\xc3\xa9"}}, {"\x82"}, 18},
    {"a character code page 437 lacks", {{SDL_SCANCODE_E, KMOD_NONE, "\xe2\x82\xac"}}, {}, 18},
    {"a broken UTF-8 text", {{SDL_SCANCODE_E, KMOD_NONE, "\xc3"}}, {}, 18},
    {"a key the PC lacked", {{SDL_SCANCODE_F13}}, {}, 0},
};

TEST(KeyTranslatorTest, QueuesTextsAsTheBiosDid) {
    for (const TextCase& c : text_cases) {
        // A fresh machine for each case, as no key is released below and held keys would otherwise
        // carry over; the F13 case expects 0, which holds only if nothing was pressed before.
        testing::install_test_backend();
        KeyTranslator keys;
        for (const Stroke& stroke : c.strokes) {
            // The key goes down before its text arrives, the order in which SDL sends them. The
            // translator relies on it: keypad 8 queues its arrow text on the key event, and the
            // "8" that follows must then be dropped.
            keys.key_down(stroke.scancode, stroke.modifiers);
            if (stroke.typed != nullptr) keys.text_input(stroke.typed, stroke.modifiers);
        }
        std::vector<std::string> texts;
        // Polls until the empty text that means the queue is empty, so a surplus text shows up in
        // the comparison as well as a missing one.
        for (std::string key = poll_key(); !key.empty(); key = poll_key()) texts.push_back(key);
        EXPECT_EQ(texts, c.texts) << c.name;
        // With all keys still down, the last one pressed gives the code: the four arrows end on
        // right, 77.
        EXPECT_EQ(read_scan_code(), c.scan) << c.name;
    }
}

// Left and then space go down, reading 57. Releasing space uncovers left, 75, and releasing left
// gives 75 + 128 = 203, which stays when a key without a make code is released.
TEST(KeyTranslatorTest, ReleasesGiveBreakCodesAndTheLatestHeldKeyWins) {
    testing::install_test_backend();
    KeyTranslator keys;
    keys.key_down(SDL_SCANCODE_LEFT, KMOD_NONE);
    keys.key_down(SDL_SCANCODE_SPACE, KMOD_NONE);
    EXPECT_EQ(read_scan_code(), 57);
    keys.key_up(SDL_SCANCODE_SPACE);
    EXPECT_EQ(read_scan_code(), 75) << "the arrow is still held";
    keys.key_up(SDL_SCANCODE_LEFT);
    EXPECT_EQ(read_scan_code(), 75 + 128);
    keys.key_up(SDL_SCANCODE_F13);
    EXPECT_EQ(read_scan_code(), 75 + 128) << "a key the PC lacked changes nothing";
}

// Keypad 4 steers even with Num Lock on, so it queues its arrow text and its "4" is dropped.
// Dropping must end with the next key down, or the "x" would be lost too; the last poll shows that
// the "4" was not merely delayed.
TEST(KeyTranslatorTest, TextAfterASwallowedKeyComesThroughForTheNextKey) {
    testing::install_test_backend();
    KeyTranslator keys;
    keys.key_down(SDL_SCANCODE_KP_4, KMOD_NUM);
    keys.text_input("4", KMOD_NUM);
    keys.key_down(SDL_SCANCODE_X, KMOD_NUM);
    keys.text_input("x", KMOD_NUM);
    EXPECT_EQ(poll_key(), nul + "\x4b");
    EXPECT_EQ(poll_key(), "x");
    EXPECT_EQ(poll_key(), "");
}

struct ChosenKeysCase {
    const char* choice;
    std::vector<Stroke> strokes;
    std::vector<std::string> texts;
    int scan;      // while the keys are down
    int released;  // once the last stroke's key is up again
};

const ChosenKeysCase chosen_keys_cases[] = {
    {"z=c,c=z", {{SDL_SCANCODE_Z, KMOD_NONE, "z"}}, {"c"}, 46, 46 + 128},
    {"z=c,c=z", {{SDL_SCANCODE_C, KMOD_LSHIFT, "C"}}, {"Z"}, 44, 44 + 128},
    {"z=c,c=z", {{SDL_SCANCODE_X, KMOD_NONE, "x"}}, {"x"}, 45, 45 + 128},
    {"q=esc", {{SDL_SCANCODE_Q, KMOD_NONE, "q"}}, {"\x1b"}, 1, 1 + 128},
    {"w=up,space=f1", {{SDL_SCANCODE_W, KMOD_NONE, "w"}}, {nul + "\x48"}, 72, 72 + 128},
    {"w=up,space=f1", {{SDL_SCANCODE_SPACE, KMOD_NONE, " "}}, {nul + "\x3b"}, 59, 59 + 128},
    {"esc=p", {{SDL_SCANCODE_ESCAPE}}, {"p"}, 25, 25 + 128},
};

TEST(KeyTranslatorTest, ChosenKeysGiveTheGamesKeyWithItsOwnText) {
    for (const ChosenKeysCase& c : chosen_keys_cases) {
        testing::install_test_backend();
        const ParsedKeys chosen = parse_key_map(c.choice);
        ASSERT_EQ(chosen.error, "") << c.choice;
        KeyTranslator keys(chosen.map);
        for (const Stroke& stroke : c.strokes) {
            keys.key_down(stroke.scancode, stroke.modifiers);
            if (stroke.typed != nullptr) keys.text_input(stroke.typed, stroke.modifiers);
        }
        std::vector<std::string> texts;
        for (std::string key = poll_key(); !key.empty(); key = poll_key()) texts.push_back(key);
        EXPECT_EQ(texts, c.texts) << c.choice;
        EXPECT_EQ(read_scan_code(), c.scan) << c.choice;
        keys.key_up(c.strokes.back().scancode);
        EXPECT_EQ(read_scan_code(), c.released) << c.choice;
    }
}

// A code of 0 stands for a character that has no place in the code page.
struct Cp437Case {
    char32_t unicode;
    int code;
};

// ASCII characters keep their number, others move: U+00E9 becomes 130, the 0x82 of the table
// above. The euro sign is not in the page and gives 0, and so does character 0 itself, so a caller
// cannot tell these two apart by the result.
TEST(Cp437FromUnicode, MapsBackThroughTheCodePage) {
    const Cp437Case cases[] = {
        {U'A', 65},       {U'~', 126},      {U'\u00e9', 130}, {U'\u00c7', 128},
        {U'\u2591', 176}, {U'\u03c0', 227}, {U'\u20ac', 0},   {0, 0}};
    for (const Cp437Case& c : cases) {
        // The cast makes a failure print the character's number.
        EXPECT_EQ(cp437_from_unicode(c.unicode), c.code) << static_cast<int>(c.unicode);
    }
}

}  // namespace
}  // namespace korvane

// Controllers and keys of one's own: reading the choices, the keys each button gives on the text
// and the graphics screens, held keys across controllers and modes, the stick's dead zone, and
// the script's controller commands.
#include "platform/script/controller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/script/script.h"
#include "support/test_backend.h"

namespace korvane {
namespace {

const PcKey* key(std::string_view name) {
    return find_pc_key(name);
}

int button(std::string_view name) {
    return pad_button_index(name);
}

// ---- Reading the choices -------------------------------------------------------------------

struct KeyChoice {
    const char* text;
    const char* physical;
    const char* gives;
};

const KeyChoice key_choices[] = {
    {"", "z", "z"},        {"z=c,c=z", "z", "c"},         {"z=c,c=z", "c", "z"},
    {"z=c,c=z", "x", "x"}, {"kp5=space", "kp5", "space"}, {"q=esc,w=up", "w", "up"},
    {"a=b,a=c", "a", "c"},  // a later entry for the same key wins
    {"z=c,", "z", "c"},     // a list may end with its comma
};

TEST(KeyChoices, EachKeyGivesTheKeyChosenForItAndTheOthersThemselves) {
    for (const KeyChoice& c : key_choices) {
        const ParsedKeys parsed = parse_key_map(c.text);
        EXPECT_EQ(parsed.error, "") << c.text;
        EXPECT_EQ(mapped_key(parsed.map, *key(c.physical)).name, c.gives) << c.text;
    }
}

struct BadChoice {
    const char* text;
    const char* error;
};

const BadChoice bad_key_choices[] = {
    {"z", "'z' is not NAME=KEY"},
    {"z=", "'z=' is not NAME=KEY"},
    {"=c", "'=c' is not NAME=KEY"},
    {"z=c,,c=z", "'' is not NAME=KEY"},
    {"zz=c", "'zz' is no key (keys are named as in key scripts)"},
    {"z=Z", "'Z' is no key (keys are named as in key scripts)"},
    {"z=c c=z", "'c c=z' is no key (keys are named as in key scripts)"},
    {"z=none", "'none' is no key (keys are named as in key scripts)"},
};

TEST(KeyChoices, AChoiceThatCannotBeReadSaysWhyAndKeepsEveryKeyAsItIs) {
    for (const BadChoice& bad : bad_key_choices) {
        const ParsedKeys parsed = parse_key_map(bad.text);
        EXPECT_EQ(parsed.error, bad.error) << bad.text;
        for (const PcKey& k : pc_keys) {
            EXPECT_EQ(&mapped_key(parsed.map, k), &k) << bad.text << ": " << k.name;
        }
    }
}

struct ButtonChoice {
    const char* text;
    const char* button;
    const char* graphics;  // "" for none
    const char* menu;
};

const ButtonChoice button_choices[] = {
    {"", "a", "space", "a"},        {"", "b", "esc", "e"},
    {"", "start", "p", "r"},        {"", "guide", "", ""},
    {"x=v/m", "x", "v", "m"},       {"x=v/m", "y", "c", "s"},
    {"guide=b", "guide", "b", "b"}, {"b=esc/none", "b", "esc", ""},
    {"a=none", "a", "", ""},        {"dpup=kp8/m,dpdown=kp2/s", "dpdown", "kp2", "s"},
};

TEST(ButtonChoices, EachButtonGivesItsKeyOnEachScreen) {
    for (const ButtonChoice& c : button_choices) {
        const ParsedButtons parsed = parse_button_map(c.text);
        EXPECT_EQ(parsed.error, "") << c.text;
        const auto& entry = parsed.map[static_cast<std::size_t>(button(c.button))];
        EXPECT_EQ(entry[0], *c.graphics ? key(c.graphics) : nullptr) << c.text << " " << c.button;
        EXPECT_EQ(entry[1], *c.menu ? key(c.menu) : nullptr) << c.text << " " << c.button;
    }
}

const BadChoice bad_button_choices[] = {
    {"a", "'a' is not NAME=KEY"},
    {"z=space", "'z' is no controller button"},
    {"A=space", "'A' is no controller button"},
    {"a=spcae", "'spcae' is no key (keys are named as in key scripts)"},
    {"a=space/", "'' is no key (keys are named as in key scripts)"},
    {"a=space/a/e", "'a/e' is no key (keys are named as in key scripts)"},
    {"x=v,y=nn", "'nn' is no key (keys are named as in key scripts)"},
};

TEST(ButtonChoices, AChoiceThatCannotBeReadSaysWhyAndKeepsTheDefaults) {
    const ButtonMap defaults = default_button_map();
    for (const BadChoice& bad : bad_button_choices) {
        const ParsedButtons parsed = parse_button_map(bad.text);
        EXPECT_EQ(parsed.error, bad.error) << bad.text;
        EXPECT_EQ(parsed.map, defaults) << bad.text << ": nothing of a bad choice is kept";
    }
}

TEST(ButtonChoices, TheDefaultsNameRealButtonsAndKeysAndPlayEveryScreen) {
    for (const ButtonKeys& keys : default_button_keys) {
        EXPECT_GE(button(keys.button), 0) << keys.button;
        EXPECT_NE(key(keys.graphics), nullptr) << keys.button;
        EXPECT_NE(key(keys.text), nullptr) << keys.button;
    }
    // The menu's eight choices, and the mission's fire, turns, help, pause and Esc (which also
    // closes the endings and the medal), each from some button.
    const ButtonMap map = default_button_map();
    const auto given = [&](int screen, std::string_view name) {
        for (const auto& entry : map) {
            if (entry[static_cast<std::size_t>(screen)] == key(name)) return true;
        }
        return false;
    };
    for (const char* menu_key : {"m", "s", "p", "h", "u", "r", "a", "e"}) {
        EXPECT_TRUE(given(1, menu_key)) << menu_key;
    }
    for (const char* mission_key :
         {"space", "z", "c", "f1", "p", "esc", "up", "down", "left", "right"}) {
        EXPECT_TRUE(given(0, mission_key)) << mission_key;
    }
}

// ---- Buttons as keys -------------------------------------------------------------------------

class Controller : public ::testing::Test {
  protected:
    void SetUp() override { testing::install_test_backend(); }
    static void graphics() { machine().display.mode = 9; }
    static std::vector<std::string> texts() {
        std::vector<std::string> all(machine().keyboard.queue.begin(),
                                     machine().keyboard.queue.end());
        machine().keyboard.queue.clear();
        return all;
    }
    ControllerKeys pad;
};

struct ScreenCase {
    bool graphics;
    const char* button;
    std::string text;
    int make;
};

const ScreenCase screen_cases[] = {
    {false, "a", "a", 30},
    {true, "a", " ", 57},
    {false, "b", "e", 18},
    {true, "b", "\x1b", 1},
    {false, "x", "m", 50},
    {true, "x", "z", 44},
    {true, "y", "c", 46},
    {false, "leftshoulder", "p", 25},
    {true, "back", std::string("\0\x3b", 2), 59},
    {false, "back", "u", 22},
    {true, "start", "p", 25},
    {false, "start", "r", 19},
    {true, "dpleft", std::string("\0\x4b", 2), 75},
};

TEST_F(Controller, AButtonGivesItsScreensKeyWhileHeld) {
    for (const ScreenCase& c : screen_cases) {
        testing::install_test_backend();
        if (c.graphics) graphics();
        ControllerKeys keys;
        keys.button(0, button(c.button), true);
        EXPECT_EQ(texts(), std::vector<std::string>{c.text}) << c.button;
        EXPECT_EQ(read_scan_code(), c.make) << c.button;
        keys.button(0, button(c.button), false);
        EXPECT_EQ(read_scan_code(), c.make + 128) << c.button;
        EXPECT_TRUE(machine().keyboard.held.empty()) << c.button;
    }
}

TEST_F(Controller, AReleaseLetsGoOfTheKeyItsPressGaveEvenAfterTheScreenChanged) {
    pad.button(0, button("a"), true);  // accepts the menu
    graphics();                        // the mission starts while A is still down
    EXPECT_EQ(read_scan_code(), 30);
    pad.button(0, button("a"), false);
    EXPECT_EQ(read_scan_code(), 30 + 128) << "the menu's A goes up, not the mission's Space";
    pad.button(0, button("a"), true);
    EXPECT_EQ(read_scan_code(), 57) << "the next press fires";
}

TEST_F(Controller, SeveralControllersActAsOneAndAKeyStaysDownWhileAnyHoldsIt) {
    graphics();
    pad.button(0, button("x"), true);
    pad.button(1, button("leftshoulder"), true);
    EXPECT_EQ(texts(), (std::vector<std::string>{"z", "z"}));
    pad.button(0, button("x"), false);
    EXPECT_EQ(read_scan_code(), 44) << "the other controller still turns left";
    pad.button(1, button("leftshoulder"), false);
    EXPECT_EQ(read_scan_code(), 44 + 128);
}

TEST_F(Controller, APressHeldDoesNotRepeatAndAnUnknownButtonDoesNothing) {
    graphics();
    pad.button(0, button("a"), true);
    pad.button(0, button("a"), true);
    pad.button(0, pad_button_count, true);
    pad.button(0, -1, true);
    EXPECT_EQ(texts(), std::vector<std::string>{" "});
}

TEST_F(Controller, AnUnpluggedControllerLetsGoOfEverythingItHeld) {
    graphics();
    pad.button(3, button("a"), true);
    pad.axis(3, PadAxis::left_y, -1);
    ASSERT_EQ(machine().keyboard.held.size(), 2u);
    pad.controller_gone(3);
    EXPECT_TRUE(machine().keyboard.held.empty());
}

TEST_F(Controller, AButtonWithNoKeyGivesNothingAndItsReleaseNothingEither) {
    graphics();
    ControllerKeys keys(parse_button_map("a=none").map);
    keys.button(0, button("a"), true);
    keys.button(0, button("a"), false);
    keys.button(0, button("guide"), true);
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(read_scan_code(), 0);
}

struct StickStep {
    PadAxis axis;
    float value;
    int scan;  // read_scan_code after the move
};

TEST_F(Controller, TheStickHoldsAnArrowPastHalfWayAndLetsGoInsideTheDeadZone) {
    graphics();
    const StickStep steps[] = {
        {PadAxis::left_x, 0.3f, 0},          // inside the dead zone
        {PadAxis::left_x, 0.5f, 0},          // at the edge, not past it
        {PadAxis::left_x, 0.6f, 77},         // right
        {PadAxis::left_x, 0.45f, 77},        // held until it comes back past the lower figure
        {PadAxis::left_x, 0.35f, 77 + 128},  // let go
        {PadAxis::left_x, -0.9f, 75},        // left
        {PadAxis::left_y, -0.9f, 72},        // and up: both held, the latest acts
        {PadAxis::left_x, 0.0f, 72},         // left let go, up still held
        {PadAxis::left_y, 1.0f, 80},         // straight from up to down
        {PadAxis::left_y, 0.0f, 80 + 128},
    };
    for (const StickStep& step : steps) {
        pad.axis(0, step.axis, step.value);
        EXPECT_EQ(read_scan_code(), step.scan) << step.value;
    }
    const std::vector<std::string> arrows = {std::string("\0\x4d", 2), std::string("\0\x4b", 2),
                                             std::string("\0\x48", 2), std::string("\0\x50", 2)};
    EXPECT_EQ(texts(), arrows) << "one text for each push";
    EXPECT_TRUE(machine().keyboard.held.empty());
}

TEST_F(Controller, TheStickFollowsTheDpadsChosenKeys) {
    graphics();
    ControllerKeys keys(parse_button_map("dpleft=v,dpright=n").map);
    keys.axis(0, PadAxis::left_x, -1);
    EXPECT_EQ(read_scan_code(), 47);
    keys.axis(0, PadAxis::left_x, 1);
    EXPECT_EQ(read_scan_code(), 49);
}

// ---- Scripts ---------------------------------------------------------------------------------

class PadHost : public ScriptHost {
  public:
    std::uint64_t frames_shown() const override { return 0; }
    void set_time_of_day(double) override {}
    void set_date(int, int, int) override {}
};

TEST_F(Controller, AScriptsButtonsAndStickGiveTheDefaultKeys) {
    graphics();
    ParsedScript parsed = parse_script(
        "button a\npolls 1\nbuttondown x\npolls 1\nbuttonup x\nstick 0 -1\n"
        "polls 1\nstick 0 0\n");
    ASSERT_EQ(parsed.error, "");
    ScriptRunner runner(std::move(parsed.script));
    PadHost host;
    runner.on_poll(host);
    EXPECT_EQ(read_scan_code(), 57);
    runner.on_poll(host);
    EXPECT_EQ(read_scan_code(), 44) << "the tapped A went up and X came down";
    runner.on_poll(host);
    EXPECT_EQ(read_scan_code(), 72);
    runner.on_poll(host);
    EXPECT_EQ(read_scan_code(), 72 + 128);
    EXPECT_EQ(texts(), (std::vector<std::string>{" ", "z", std::string("\0\x48", 2)}));
}

const BadChoice bad_pad_lines[] = {
    {"button", "script:1: button needs a controller button"},
    {"button z", "script:1: unknown controller button 'z'"},
    {"buttondown a b", "script:1: unexpected 'b'"},
    {"stick 0", "script:1: stick needs X and Y from -1 to 1"},
    {"stick 2 0", "script:1: stick needs X and Y from -1 to 1"},
    {"stick 0 x", "script:1: stick needs X and Y from -1 to 1"},
    {"stick 0 0 0", "script:1: unexpected '0'"},
    {"stick 0x 0", "script:1: stick needs X and Y from -1 to 1"},
    {"stick 0 --1", "script:1: stick needs X and Y from -1 to 1"},
    {"stick .5 0", "script:1: stick needs X and Y from -1 to 1"},
    {"stick 0.5.5 0", "script:1: stick needs X and Y from -1 to 1"},
    {"stick 1e-3 0", "script:1: stick needs X and Y from -1 to 1"},
    {"stick -1.01 0", "script:1: stick needs X and Y from -1 to 1"},
};

TEST(StickPositions, PlainDecimalsFromMinusOneToOneAreRead) {
    const std::pair<const char*, float> good[] = {
        {"0", 0.0f},         {"1", 1.0f},  {"-1", -1.0f},    {"-0.3", -0.3f},
        {"0.7071", 0.7071f}, {"1.", 1.0f}, {"-0.0000", 0.0f}};
    for (const auto& [text, value] : good) {
        float position = 9;
        EXPECT_TRUE(read_stick_position(text, position)) << text;
        EXPECT_EQ(position, value) << text;
    }
}

TEST(ScriptParse, BadControllerLinesNameTheLineAndWhatIsWrong) {
    for (const BadChoice& bad : bad_pad_lines) {
        EXPECT_EQ(parse_script(bad.text).error, bad.error) << bad.text;
    }
}

}  // namespace
}  // namespace korvane

// The main menu: backdrop and frames in text mode, the settings block, and the key loop.
#include "shell/menu.h"

#include <span>
#include <string_view>

#include "platform/platform.h"

namespace korvane {

namespace {

// Draws the main menu in text mode and turns key presses into the inputs of a mission. The
// backdrop and frames are drawn once; after that a settings key blanks the old text, changes a
// field of MenuSettings and prints the whole block over itself. One table of lines ties hotkey,
// screen row, field and option names together, so drawing and key handling follow the same data.
// The drawing functions share the platform's cursor and colours, so their order matters.
constexpr std::string_view mode_names[] = {"Defense", "Escort",  "Reconnaissance",
                                           "Attack",  "Landing", "Patrolling"};
constexpr std::string_view stage_names[] = {"Open Sea", "City", "Cliffs", "Islands"};
constexpr std::string_view sun_names[] = {"Northwest", "North", "Northeast", "East",
                                          "Southeast", "South", "Southwest", "West"};
constexpr std::string_view hull_names[] = {"Wooden", "Bronze", "Steel", "Titanium"};
// Not in ascending order: the default supply is the smallest one.
constexpr std::string_view ammo_texts[] = {"10000", "800", "2000", "5000"};

// The tables count from 1, as the settings do.
std::string_view option_text(std::span<const std::string_view> names, float setting) {
    // The setting must round to a number from 1 to names.size(); step_setting and
    // draw_random_settings keep it there. Setting 1 reads names[0].
    return names[static_cast<std::size_t>(round_int(setting) - 1)];
}

// One line of the settings block: a label with its red hotkey letter, then the value in yellow.
struct SettingLine {
    char hotkey;
    int row;
    std::string_view before;
    std::string_view key_letter;
    std::string_view after;
    // Columns before 25 are not cleared but overwritten by the new text: "City" starts at column
    // 22 and reaches 25. A much shorter name could leave an old letter standing there.
    int blank_width;  // cells cleared from column 25 before the line is printed again
    float MenuSettings::*setting;
    std::span<const std::string_view> names;
};

constexpr int settings_column = 15;
constexpr int blank_column = 25;

// Hotkeys are lower case because the loop lowers the key before the lookup. They must stay clear
// of r, a and e, which are tried only after this table.
constexpr SettingLine setting_lines[] = {
    {'m', 10, "", "M", "ode: ", 14, &MenuSettings::mode_setting, mode_names},
    {'s', 11, "", "S", "tage: ", 14, &MenuSettings::stage_setting, stage_names},
    {'p', 12, "Sun ", "p", "osition: ", 18, &MenuSettings::sun_setting, sun_names},
    {'h', 13, "", "H", "ull: ", 14, &MenuSettings::hull_setting, hull_names},
    {'u', 14, "Amm", "u", "nition: ", 14, &MenuSettings::ammo_setting, ammo_texts},
};

// The three buttons of row 17: white on cyan with the hotkey letter in blue.
struct Button {
    int column;
    std::string_view key_letter;
    std::string_view rest;
};

constexpr int button_row = 17;
constexpr int button_text = 15;
constexpr int button_key = 1;
constexpr int button_face = 3;

constexpr Button buttons[] = {{18, "A", "ccept "}, {32, "E", "xit "}, {45, "R", "andom settings "}};

constexpr std::string_view help_hint = "Hit F1 during the game for help";

constexpr char light_shade = '\xB0';

// A double-lined frame from its top row to its bottom row, `width` cells between its sides.
struct Frame {
    int top_row;
    int bottom_row;
    int column;
    // The right side stands at column + width + 1: 46 for the title frame, 71 for the panel.
    int width;
};

constexpr Frame title_frame{3, 5, 15, 30};
constexpr Frame panel_frame{8, 19, 10, 60};

std::string frame_row_text(const Frame& frame, int row) {
    const std::size_t width = static_cast<std::size_t>(frame.width);
    if (row == frame.top_row) return '\xC9' + std::string(width, '\xCD') + '\xBB';
    if (row == frame.bottom_row) return '\xC8' + std::string(width, '\xCD') + '\xBC';
    return '\xBA' + std::string(width, ' ') + '\xBA';
}

void draw_frame(const Frame& frame) {
    for (int row = frame.top_row; row <= frame.bottom_row; ++row) {
        locate(row, frame.column);
        print_line(frame_row_text(frame, row));
    }
}

void draw_backdrop_and_frames() {
    set_screen(0);
    set_color(9, 0);
    clear_screen();
    // No locate comes first, so the rows run down from where clear_screen leaves the cursor.
    for (int row = 1; row <= 23; ++row) print_line(std::string(80, light_shade));
    set_color(15);
    draw_frame(title_frame);
    set_color(7);
    // The frame prints blanks across its inside, so the name has to be printed after it.
    locate(4, 20);
    print_line("Korvane");
    set_color(11);
    draw_frame(panel_frame);
}

// Prints over the old block without clearing it. Without blank_cells first, "Attack" over
// "Reconnaissance" would read "Attackaissance".
void draw_settings_block(const MenuSettings& settings) {
    for (const SettingLine& line : setting_lines) {
        locate(line.row, settings_column);
        set_color(15);
        print_text(line.before);
        set_color(12);
        print_text(line.key_letter);
        set_color(15);
        print_text(line.after);
        set_color(14);
        print_line(option_text(line.names, settings.*line.setting));
        set_color(15);
    }
    for (const Button& button : buttons) {
        locate(button_row, button.column);
        set_color(button_text, button_face);
        print_text(" ");
        set_color(button_key, button_face);
        print_text(button.key_letter);
        set_color(button_text, button_face);
        print_line(button.rest);
    }
    // The buttons leave background 3 set, so the 0 is needed before the hint is printed.
    set_color(7, 0);
    locate(15, 20);
    print_line(help_hint);
    set_color(9, 0);
}

// Blanks print in the loop's colours, 9 on 0, so they show black.
void blank_cells(int row, int width) {
    locate(row, blank_column);
    print_line(std::string(static_cast<std::size_t>(width), ' '));
}

// Steps up by one and wraps past the last option: with a count of 4, 3 becomes 4 and 4 becomes 1.
void step_setting(float& setting, std::size_t count) {
    setting = setting + 1;
    if (setting > static_cast<float>(count)) setting = 1;
}

// Five draws, stage first: the order decides which setting gets which number.
void draw_random_settings(MenuSettings& settings) {
    // The 23 cells cover columns 25 to 47. Row 15 holds the help hint, which loses its middle here
    // and gets it back when the block is drawn again.
    for (int row = 10; row <= 15; ++row) blank_cells(row, 23);
    // The multipliers repeat the lengths of the option tables and must change with them. A draw of
    // 0.99 for the mode gives floor(5.94) + 1 = 6, the last name.
    settings.stage_setting = floor(random_unit() * 4) + 1;
    settings.mode_setting = floor(random_unit() * 6) + 1;
    settings.sun_setting = floor(random_unit() * 8) + 1;
    settings.hull_setting = floor(random_unit() * 4) + 1;
    settings.ammo_setting = floor(random_unit() * 4) + 1;
}

const SettingLine* setting_line_for(char key) {
    for (const SettingLine& line : setting_lines) {
        if (line.hotkey == key) return &line;
    }
    return nullptr;
}

}  // namespace

// The defaults give Defense, stage 2, bearing 45, hull 400 and supply 800, the last read from the
// text the menu shows.
MissionInputs mission_inputs(const MenuSettings& settings) {
    return {
        .mode_name = std::string(option_text(mode_names, settings.mode_setting)),
        .stage_number = settings.stage_setting,
        .sun_bearing = settings.sun_setting * 45,
        .hull_strength = settings.hull_setting * 200,
        .ammo_supply = to_number(option_text(ammo_texts, settings.ammo_setting)),
    };
}

MenuResult run_main_menu() {
    draw_backdrop_and_frames();
    // Made afresh on each call, so choices from an earlier visit to the menu are not kept.
    MenuSettings settings;
    draw_settings_block(settings);
    for (;;) {
        const std::string menu_key = lower_case(poll_key());
        // Passes over an empty answer, which means no key, and any key whose text is longer than
        // one character.
        if (menu_key.size() != 1) continue;
        const char key = menu_key[0];
        if (const SettingLine* line = setting_line_for(key)) {
            // Relies on the colours 9 on 0 that draw_settings_block set last.
            blank_cells(line->row, line->blank_width);
            step_setting(settings.*line->setting, line->names.size());
            draw_settings_block(settings);
        } else if (key == 'r') {
            draw_random_settings(settings);
            draw_settings_block(settings);
        } else if (key == 'a') {
            return {MenuAction::accept, mission_inputs(settings)};
        } else if (key == 'e') {
            return {MenuAction::exit, {}};
        }
    }
}

}  // namespace korvane

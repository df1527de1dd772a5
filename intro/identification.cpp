// The intro's identification screen: product code, maker and author, time, date and machine.
#include "intro/identification.h"

#include <array>

#include "platform/platform.h"

namespace korvane {

namespace {

constexpr int text_colour = 9;
constexpr int author_colour = 7;
constexpr char rule_character = static_cast<char>(196);

struct MachineType {
    int model_byte;
    std::string_view line;
};

constexpr std::array<MachineType, 4> machine_types = {{
    {255, " PC"},
    {254, " PC-XT or Portable PC"},
    {253, " PCjr"},
    {252, " PC AT"},
}};

constexpr std::string_view other_machine = " Other";

constexpr int model_offset = 0xFFFE;
constexpr int bios_date_offset = 0xFFF5;
constexpr int bios_date_length = 8;
constexpr int vendor_offset = 0xE008;
constexpr int vendor_length = 39;

void print_rule() {
    print_line(std::string(80, rule_character));
}

void print_heading() {
    print_rule();
    print_line(" Code : 230312-22042002-0032");
    print_line(" Name : INTRO - KORVANE (VGA) (EGA)");
    print_rule();
    // The fifth line of the heading is left empty on purpose.
    print_line("");
}

void print_addresses() {
    print_line(" Email: teskaro@example.com");
    print_line(" WebSite: www.example.com/teskaro");
    set_color(author_colour);
    print_line(" Orvandel");
    print_line(" orvandel@example.com");
    set_color(text_colour);
}

void print_machine() {
    const std::uint8_t model_byte = read_rom_byte(model_offset);
    print_line(machine_type_line(model_byte));
    // An unknown machine is followed by an empty line, which moves the ROM lines down by one.
    if (machine_type_line(model_byte) == other_machine) print_line("");
    print_text(" ROM BIOS Version Date ");
    print_text(rom_text(bios_date_offset, bios_date_length));
    print_line("");
    print_text(" ");
    print_text(rom_text(vendor_offset, vendor_length));
    // The closing rule does not fit beside the vendor text, so it wraps to a row of its own.
    print_rule();
}

}  // namespace

std::string_view machine_type_line(std::uint8_t model_byte) {
    for (const MachineType& type : machine_types) {
        if (type.model_byte == model_byte) return type.line;
    }
    return other_machine;
}

std::string rom_text(int first, int count) {
    std::string text;
    for (int offset = first; offset < first + count; ++offset) {
        const std::uint8_t byte = read_rom_byte(offset);
        // Control codes would move the cursor or show odd glyphs, so they stand as blanks.
        const bool control = byte < 32 || byte == 127;
        text += control ? ' ' : static_cast<char>(byte);
    }
    return text;
}

void show_identification_screen() {
    set_color(text_colour);
    locate(4, 1);
    print_heading();
    print_addresses();
    print_rule();
    print_line(std::string(1, ' ').append(time_text()).append("  ").append(date_text()));
    print_rule();
    print_line("Press a key when ready...");
    print_rule();
    print_machine();
}

}  // namespace korvane

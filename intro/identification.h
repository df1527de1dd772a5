// The intro's identification screen: product code, maker and author, time, date and machine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// The machine-type line for the model byte at ROM offset FFFE, as the screen prints it.
std::string_view machine_type_line(std::uint8_t model_byte);

// Text of `count` ROM bytes from `first` on, control codes shown as blanks.
std::string rom_text(int first, int count);

// Prints the whole screen on the active page from row 4, in the program's colours.
void show_identification_screen();

}  // namespace korvane

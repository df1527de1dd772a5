// What a program sets up first on its system: its command line as UTF-8, its standard streams,
// and how a console's break ends it.
#pragma once

#include <string>
#include <vector>

namespace korvane {

// The command line's words as UTF-8, the program's name first.
std::vector<std::string> program_arguments(int argc, char** argv);

// Standard output and error take bytes as they are (no line ends added), and reach the console
// the program was started from.
void prepare_standard_streams();

// With a window open, Ctrl+Break in the window, and a break from the console the program was
// started from (Ctrl+C, Ctrl+Break, the console closed), end it as closing the window does.
void end_on_break();

}  // namespace korvane

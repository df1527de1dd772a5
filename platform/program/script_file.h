// Reading a key script file given on the command line.
#pragma once

#include <cstddef>
#include <string>

namespace korvane {

// The longest script taken: far beyond any written by hand or by a tool, and short of one that
// would only fill the memory.
inline constexpr std::size_t script_size_limit = 16 * 1024 * 1024;

// The whole text of the script at `path`, or false with the reason in `error`: a script that
// cannot be read, is not a regular file (a folder, a device, a pipe) or is larger than the limit.
bool read_script_file(const std::string& path, std::string& text, std::string& error);

}  // namespace korvane

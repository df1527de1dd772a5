// Texts from files shown in messages: their control bytes written out, so that a file cannot
// steer the terminal the message is printed on.
#pragma once

#include <string>
#include <string_view>

namespace korvane {

// `text` with every control byte written as \xHH: the C0 bytes (NUL, ESC, a line end, ...), DEL,
// the C1 controls (U+0080 to U+009F, which some terminals take as escapes) and any byte that is
// not part of well-formed UTF-8 (which a terminal in another encoding may take as one).
// Everything else stays as it is: letters of any script, and a backslash, which joins a Windows
// path's folders (a name that spells "\x1b" shows as those four letters, which steer nothing).
std::string escape_control_bytes(std::string_view text);

}  // namespace korvane

// When the X display goes away under a window (the session ends, the server is killed, a remote
// display drops), the program ends at once instead of waiting on a connection that is gone.
#pragma once

#include <string_view>

namespace korvane {

// From now on, the loss of the X display ends the process at once with status 1 and the line
// "PROGRAM: the display was lost" on standard error. Nothing else runs: every clean-up left
// would talk to the server that is gone.
void end_at_once_when_the_display_is_lost(std::string_view program);

}  // namespace korvane

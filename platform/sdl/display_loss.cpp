// Ending the program at once when the X display is lost.
#include "platform/sdl/display_loss.h"

#include <unistd.h>

#include <array>
#include <cstring>

#include <X11/Xlib.h>

namespace korvane {

namespace {

// The line is made before it is needed: the handler runs in the middle of a failed X call, where
// only the plainest system calls are safe.
struct LostLine {
    std::array<char, 256> text{};
    std::size_t length = 0;
};

LostLine& lost_line() {
    static LostLine line;
    return line;
}

// Xlib's own handler would call exit(), whose clean-up (the window's, SDL's) waits on the
// connection that is gone, for ever; this one goes at once.
int display_lost(Display*) {
    const LostLine& line = lost_line();
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.text.data(), line.length);
    _exit(1);
}

}  // namespace

void end_at_once_when_the_display_is_lost(std::string_view program) {
    LostLine& line = lost_line();
    constexpr std::string_view said = ": the display was lost\n";
    const std::size_t name = std::min(program.size(), line.text.size() - said.size());
    std::memcpy(line.text.data(), program.data(), name);
    std::memcpy(line.text.data() + name, said.data(), said.size());
    line.length = name + said.size();
    XSetIOErrorHandler(display_lost);
}

}  // namespace korvane

// Fuzz target: arbitrary bytes as turtle macro strings, drawn one after another so that the turn
// and the unit carry from one call to the next, on page 1 while page 0 is shown.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_machine.h"
#include "platform/platform.h"

using namespace korvane;

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

// The first byte picks the foreground colour (and so the colour before the first C); the rest is
// split at NUL bytes into the strings of successive calls.
void draw_calls(std::string_view input) {
    if (input.empty()) return;
    set_color(static_cast<unsigned char>(input.front()) % 16);
    input.remove_prefix(1);
    while (true) {
        const std::size_t end = input.find('\0');
        draw_macro(input.substr(0, end));
        const DisplayState& display = machine().display;
        if (!std::isfinite(display.last_x) || !std::isfinite(display.last_y)) {
            broken("the pen left the finite numbers");
        }
        if (end == std::string_view::npos) return;
        input.remove_prefix(end + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::reset_machine({}, 1, 1);
    try {
        set_screen(9, 1, 0);
        draw_calls({reinterpret_cast<const char*>(data), size});
    } catch (const fuzzing::RunEnded&) {
        broken("drawing ended the program");
    }
    const DisplayState& display = machine().display;
    fuzzing::check_colours(display);
    if (!fuzzing::page_is_blank(display.pages[0])) {
        broken("drawing on page 1 changed the shown page 0");
    }
    return 0;
}

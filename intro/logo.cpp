// The intro program's flow: identification screen, key wait, logo animation, chime and notice.
#include <string_view>

#include "intro/animation.h"
#include "intro/identification.h"
#include "intro/intro.h"
#include "platform/platform.h"

namespace korvane {

namespace {

// Runs the intro on two pages: the identification text stands on page 0 until a key comes, the
// animation draws on page 1 while page 0 is shown, and the notice goes straight onto page 1 once
// that is the shown page.
constexpr std::string_view notice = "A Teskaro production";
constexpr int notice_row = 13;
constexpr int notice_colour = 14;
constexpr float closing_pause = 2;

void wait_for_key() {
    while (poll_key().empty()) {
    }
}

void play_chime() {
    play_tone(800, 2);
    play_tone(1200, 1.5f);
}

void show_notice() {
    set_color(notice_colour);
    // Centres the text on 80 columns: 20 characters start at column 60 / 2 + 1 = 31.
    locate(notice_row, static_cast<int>(80 - notice.size()) / 2 + 1);
    print_text(notice);
}

}  // namespace

void run_intro() {
    set_screen(9, 0, 0);
    show_identification_screen();
    wait_for_key();
    clear_screen();
    set_screen(9, 1, 0);
    play_logo_animation();
    set_screen(9, 1, 1);
    clear_screen();
    play_chime();
    show_notice();
    sleep_seconds(closing_pause);
}

}  // namespace korvane

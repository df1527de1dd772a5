// The game's run: title, then the menu and missions in turn until Exit, then the farewell.
#include "shell/flow.h"

#include "mission/mission.h"
#include "platform/platform.h"
#include "shell/farewell.h"
#include "shell/menu.h"
#include "shell/title.h"

namespace korvane {

void run_game() {
    set_screen(9);
    show_title_screen();
    for (;;) {
        // Every pass starts the menu afresh, so a mission never leaves its settings behind.
        const MenuResult choice = run_main_menu();
        if (choice.action == MenuAction::exit) break;
        run_mission(choice.inputs);
    }
    show_farewell_screen();
    set_screen(0);
    clear_screen();
}

}  // namespace korvane

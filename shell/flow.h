// The game's flow from the title screen through the menu and missions to the farewell screen.
#pragma once

namespace korvane {

// Title, then the menu loop; Exit shows the farewell screen and ends in a cleared text screen.
void run_game();

}  // namespace korvane

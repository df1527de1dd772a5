# The game's floors, each a library standing on the platform's interface, for the window's build
# and the browser's alike.
korvane_library(korvane_medal medal)
target_link_libraries(korvane_medal PUBLIC korvane_platform)
korvane_library(korvane_mission mission)
target_link_libraries(korvane_mission PUBLIC korvane_platform korvane_medal)
korvane_library(korvane_shell shell)
target_link_libraries(korvane_shell PUBLIC korvane_platform korvane_mission)
korvane_library(korvane_intro intro)
target_link_libraries(korvane_intro PUBLIC korvane_platform)

// The logo animation: the logo slides in edge-on from the left, then turns to face the viewer.
#pragma once

namespace korvane {

// Draws on page 1 and shows each frame on page 0 until the turn is done or a key is pressed.
void play_logo_animation();

}  // namespace korvane

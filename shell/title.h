// The title screen: the warship under the sun with the game's name, over a restless sea.
#pragma once

namespace korvane {

// Draws the title picture on the shown page and animates the sea until a key, which it drops.
void show_title_screen();

// The colour of a sea stroke starting at (x, y), after a stroke of colour `previous`.
float sea_stroke_colour(float x, float y, float previous);

}  // namespace korvane

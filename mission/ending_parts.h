// Pieces the three mission endings share: the message boxes, the Esc wait, the picture tables,
// the medal a completed mode earns and the moving sea of the closing pictures.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/picture.h"

namespace korvane {

enum class Ending { completed, captured, sunk };

// The light-red box and its texts, on page 0 shown at once, over whatever the last frame left.
void show_message_box(Ending ending);

// Waits for a key text that is exactly Esc; every other key is read and thrown away.
void wait_for_esc();

struct MedalAward {
    float medal_kind = 0;
    float medal_level = 0;
};

// The medal a completed mission of this mode earns; 0 and 0 when no mode matches.
MedalAward medal_for_mode(const std::string& mode_name);

enum class Sea { captured, sunk };

// The colour of a stroke starting at (x, y): the sea's rules in order, each match overriding the
// ones before, and the previous stroke's colour when none matches.
float sea_stroke_colour(Sea sea, float x, float y, float stroke_colour);

// Draws random sea strokes, one per keyboard poll, until Esc.
void run_sea_until_esc(Sea sea, float& stroke_colour);

}  // namespace korvane

// Placeholder medal screen until the award screen is built: returns at once.
#include "medal/medal.h"

namespace korvane {

void show_medal_screen(const float&, const float&) {}

}  // namespace korvane

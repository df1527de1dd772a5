// Placeholder endings until the outcome screens are built: each returns at once.
#include "mission/endings.h"

namespace korvane {

void show_completed_ending(const std::string&) {}
void show_captured_ending(float&) {}
void show_sunk_ending(float, float, float&) {}

}  // namespace korvane

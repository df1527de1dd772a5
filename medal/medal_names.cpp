// The names of the awards, by kind and level.
#include <array>

#include "medal/award.h"

namespace korvane {

namespace {

struct MedalName {
    float medal_kind;
    float medal_level;
    bool any_level;
    std::string_view name;
};

constexpr std::array<MedalName, 10> medal_names = {{
    {1, 1, false, "Silver Wings of the Naval Air Force"},
    // The lower-case "force" of the barred Silver Wings is the game's own spelling, kept.
    {1, 2, false, "Silver Wings of the Naval Air force, first bar"},
    {2, 1, false, "Naval War Cross"},
    {2, 2, false, "Naval War Cross, second bar"},
    {3, 1, false, "Naval Infantry Cross"},
    {3, 2, false, "Naval Infantry Cross, first bar"},
    {4, 0, true, "Saint George cross"},
    {5, 1, false, "Second Lt."},
    {5, 2, false, "First Lt."},
    {5, 3, false, "Captain"},
}};

}  // namespace

std::string_view medal_name_for(float medal_kind, float medal_level) {
    for (const MedalName& row : medal_names) {
        if (row.medal_kind == medal_kind && (row.any_level || row.medal_level == medal_level)) {
            return row.name;
        }
    }
    return {};
}

}  // namespace korvane

// The moving sea under the captured and sunk pictures: short random strokes coloured by rules.
#include <array>

#include "mission/ending_parts.h"
#include "platform/platform.h"

namespace korvane {

namespace {

enum class Where { anywhere, upper_sea, glitter_band };

struct SeaRule {
    int divisor;
    Where where;
    float colour;
};

using SeaRules = std::array<SeaRule, 4>;

// Tested in order, a later match overriding an earlier one. The last rule is the sun's glitter
// (captured) or the red glow (sunk) in a band below the middle of the horizon.
constexpr std::array<SeaRules, 2> sea_rules = {{
    {{{2, Where::anywhere, 1},
      {3, Where::anywhere, 4},
      {7, Where::anywhere, 6},
      {5, Where::glitter_band, 14}}},
    {{{2, Where::anywhere, 9},
      {3, Where::anywhere, 1},
      {7, Where::upper_sea, 7},
      {5, Where::glitter_band, 4}}},
}};

constexpr float stroke_length = 40;
constexpr std::string_view esc_text = "\x1b";

bool rule_matches(const SeaRule& rule, float x, float y) {
    if (static_cast<int>(x) % rule.divisor != 0) return false;
    switch (rule.where) {
        case Where::anywhere:
            return true;
        case Where::upper_sea:
            return y < 220;
        case Where::glitter_band:
            return x > 200 && x < 380 && y < 250;
    }
    return false;
}

}  // namespace

float sea_stroke_colour(Sea sea, float x, float y, float stroke_colour) {
    for (const SeaRule& rule : sea_rules[static_cast<std::size_t>(sea)]) {
        if (rule_matches(rule, x, y)) stroke_colour = rule.colour;
    }
    return stroke_colour;
}

void run_sea_until_esc(Sea sea, float& stroke_colour) {
    for (;;) {
        // Two draws a stroke, x first.
        const float x = floor(random_unit() * 640);
        const float y = floor(random_unit() * 150) + 200;
        stroke_colour = sea_stroke_colour(sea, x, y, stroke_colour);
        fill_box(x, y, x + stroke_length, y, round_int(stroke_colour));
        if (poll_key() == esc_text) return;
    }
}

}  // namespace korvane

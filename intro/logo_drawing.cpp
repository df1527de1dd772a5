// The maker's logo: the word Teskaro in straight strokes and the diamond emblem beside it.
#include "intro/logo_drawing.h"

#include <array>

#include "platform/platform.h"

namespace korvane {

namespace {

// Builds the word's strokes at compile time by shifting each letter's table to its place, then
// draws word and emblem through draw_strokes. The x values are offsets from the logo's centre: the
// word ends at 65 and the emblem covers 70 to 90, so the whole runs from -90 to 90 and turns about
// its middle. The order of word_letters sets the places, and the stroke count follows from the
// tables.
constexpr int emblem_colour = 12;

// Letters are drawn in a box 17 wide (x 0 to 17) and 20 tall (y -10 to 10), with 6 between them,
// so the seven letters run from -90 to 65.
constexpr float letter_pitch = 23;
constexpr float word_left = -90;

constexpr std::array<LogoStroke, 2> letter_t = {{
    {0, -10, 17, -10},
    {8.5f, -10, 8.5f, 10},
}};

constexpr std::array<LogoStroke, 4> letter_e = {{
    {0, -10, 0, 10},
    {0, -10, 17, -10},
    {0, 0, 13, 0},
    {0, 10, 17, 10},
}};

constexpr std::array<LogoStroke, 9> letter_s = {{
    {17, -10, 3, -10},
    {3, -10, 0, -7},
    {0, -7, 0, -3},
    {0, -3, 3, 0},
    {3, 0, 14, 0},
    {14, 0, 17, 3},
    {17, 3, 17, 7},
    {17, 7, 14, 10},
    {14, 10, 0, 10},
}};

constexpr std::array<LogoStroke, 3> letter_k = {{
    {0, -10, 0, 10},
    {0, 2, 17, -10},
    {6, -2, 17, 10},
}};

constexpr std::array<LogoStroke, 3> letter_a = {{
    {0, 10, 8.5f, -10},
    {8.5f, -10, 17, 10},
    {3.4f, 2, 13.6f, 2},
}};

constexpr std::array<LogoStroke, 7> letter_r = {{
    {0, 10, 0, -10},
    {0, -10, 14, -10},
    {14, -10, 17, -7},
    {17, -7, 17, -3},
    {17, -3, 14, 0},
    {14, 0, 0, 0},
    {7, 0, 17, 10},
}};

constexpr std::array<LogoStroke, 8> letter_o = {{
    {3, -10, 14, -10},
    {14, -10, 17, -7},
    {17, -7, 17, 7},
    {17, 7, 14, 10},
    {14, 10, 3, 10},
    {3, 10, 0, 7},
    {0, 7, 0, -7},
    {0, -7, 3, -10},
}};

constexpr std::array<std::span<const LogoStroke>, 7> word_letters = {
    letter_t, letter_e, letter_s, letter_k, letter_a, letter_r, letter_o,
};

constexpr std::size_t word_stroke_count = [] {
    std::size_t count = 0;
    for (std::span<const LogoStroke> letter : word_letters) count += letter.size();
    return count;
}();

constexpr std::array<LogoStroke, word_stroke_count> word_strokes = [] {
    std::array<LogoStroke, word_stroke_count> strokes{};
    std::size_t next = 0;
    for (std::size_t i = 0; i < word_letters.size(); ++i) {
        const float left = word_left + letter_pitch * static_cast<float>(i);
        for (const LogoStroke& s : word_letters[i]) {
            // The letter at index 1 starts at -90 + 23 = -67, so its right edge, x 17, lands at
            // -50.
            strokes[next++] = {left + s.x1, s.y1, left + s.x2, s.y2};
        }
    }
    return strokes;
}();

// A diamond 20 wide and tall with both its diagonals.
constexpr std::array<LogoStroke, 6> emblem_strokes = {{
    {80, -10, 80, 10},
    {70, 0, 80, -10},
    {70, 0, 80, 10},
    {90, 0, 80, -10},
    {90, 0, 80, 10},
    {90, 0, 70, 0},
}};

void draw_strokes(std::span<const LogoStroke> strokes, float logo_x, float logo_y,
                  float logo_factor, int colour) {
    for (const LogoStroke& s : strokes) {
        // Only x is scaled. A factor of 0 puts each stroke on the column logo_x, the edge-on view,
        // and a negative factor mirrors the logo.
        draw_line(logo_x + s.x1 * logo_factor, logo_y + s.y1, logo_x + s.x2 * logo_factor,
                  logo_y + s.y2, colour);
    }
}

}  // namespace

std::span<const LogoStroke> logo_word_strokes() {
    return word_strokes;
}
std::span<const LogoStroke> logo_emblem_strokes() {
    return emblem_strokes;
}

void draw_logo(float logo_x, float logo_y, float logo_factor) {
    // The word passes -1 instead of a colour of its own; play_logo_animation calls set_color
    // before each draw_logo.
    draw_strokes(word_strokes, logo_x, logo_y, logo_factor, -1);
    draw_strokes(emblem_strokes, logo_x, logo_y, logo_factor, emblem_colour);
}

}  // namespace korvane

// The own ship's picture, smoke and muzzles.
#include "mission/own_ship.h"

#include <cstddef>

#include "platform/platform.h"

namespace korvane {

namespace {

using enum ShapeAngle;
using enum ModelKind;

constexpr int fg = -1;

constexpr ModelPoint p(float radius, ShapeAngle k, float height) {
    return {radius, k, height};
}

}  // namespace

constexpr std::array<ModelPrimitive, 31> own_ship_model = {{
    {line, p(-105, c90, -15), p(-80, c100, 0), fg},  // pointed end
    {line, p(-105, c90, -15), p(-80, c80, 0), fg},
    {line, p(-105, c90, -15), p(-80, c80, -15), fg},
    {line, p(-105, c90, -15), p(-80, c100, -15), fg},
    {box, p(-80, c100, 0), p(-80, c80, -15), fg},     // hull end at the pointed side
    {line, p(-80, c100, -10), p(80, c80, -10), fg},   // deck line
    {box, p(-80, c80, -10), p(80, c100, 0), fg},      // hull
    {line, p(-65, c90, -10), p(-75, c100, -20), 12},  // red mark at the pointed end
    {line, p(-65, c90, -10), p(-75, c80, -20), 12},
    {line, p(-48, c90, -25), p(-48, c90, -60), 6},  // first mast and its stays
    {line, p(-50, c105, -25), p(-48, c90, -55), 6},
    {line, p(-50, c75, -25), p(-48, c90, -55), 6},
    {fill, p(-34, c90, -60), p(-48, c90, -55), 9},   // flag
    {box, p(-50, c75, -10), p(-50, c105, -25), fg},  // forward deckhouse
    {box, p(-30, c90, -25), p(-20, c90, -45), 15},   // white block on the deckhouse
    {line, p(-14, c0, -25), p(-50, c75, -25), fg},   // roof edges
    {line, p(14, c0, -25), p(-50, c105, -25), fg},
    {box, p(-14, c0, -10), p(14, c0, -25), fg},    // gun turret
    {line, p(-14, c0, -25), p(-20, c0, -30), 12},  // left barrel
    {line, p(14, c0, -25), p(20, c0, -30), 12},    // right barrel
    {line, p(-14, c0, -18), p(14, c0, -18), fg},   // rear deck lines
    {line, p(14, c0, -18), p(25, c57, -18), fg},
    {line, p(-14, c0, -18), p(25, c123, -18), fg},
    {box, p(25, c123, -18), p(25, c57, -10), fg},  // rear deckhouse
    {line, p(21, c90, -18), p(21, c90, -45), 6},   // second mast and its stays
    {line, p(25, c57, -18), p(21, c90, -40), 6},
    {line, p(25, c123, -18), p(21, c90, -40), 6},
    {fill, p(21, c90, -40), p(34, c90, -45), 9},    // flag
    {line, p(65, c90, -10), p(75, c100, -20), 12},  // red mark at the square end
    {line, p(65, c90, -10), p(75, c80, -20), 12},
    {box, p(80, c100, -10), p(80, c80, 0), fg},  // hull end at the square side
}};

constexpr std::array<SmokePuff, 12> smoke_puffs = {{
    {p(-70, c90, -20), 5, 7},
    {p(-65, c90, -30), 7, 8},
    {p(-60, c90, -40), 11, 8},
    {p(-55, c90, -50), 15, 7},
    {p(70, c90, -20), 5, 7},
    {p(75, c90, -30), 7, 8},
    {p(80, c90, -40), 11, 8},
    {p(85, c90, -50), 15, 7},
    {p(1, c90, -30), 5, 7},
    {p(2, c90, -40), 7, 8},
    {p(3, c90, -50), 11, 8},
    {p(5, c90, -60), 15, 7},
}};

namespace {

void draw_puffs(const MissionState& s, std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end; ++i) {
        const SmokePuff& puff = smoke_puffs[i];
        const ScreenPoint c = place(puff.centre, s.shape, s.ship_x, s.horizon_y);
        draw_circle(c.x, c.y, puff.radius, puff.colour);
    }
}

}  // namespace

void compute_shape_cosines(MissionState& s) {
    s.shape = shape_cosines(s.view_heading, s.deg_to_rad);
}

void draw_smoke_and_hull_colour(MissionState& s) {
    const float share = s.damage / s.hull_strength * 200;
    const float left = 350 - share;  // where the hull bar's right end stands
    if (left >= 300) s.hull_colour = 10;
    if (left < 300) {
        s.hull_colour = 14;
        draw_puffs(s, 0, 8);
    }
    if (left < 200) {
        s.hull_colour = 12;
        draw_puffs(s, 8, 12);
    }
}

void draw_own_ship(const MissionState& s) {
    draw_line(0, s.horizon_y, 640, s.horizon_y, 9);
    set_color(7);
    draw_model(own_ship_model, s.shape, s.ship_x, s.horizon_y);
}

ScreenPoint muzzle(const MissionState& s, bool right) {
    const float x =
        right ? s.ship_x + 20 * s.shape[ShapeAngle::c0] : s.ship_x - 20 * s.shape[ShapeAngle::c0];
    return {x, s.horizon_y - 30};
}

}  // namespace korvane

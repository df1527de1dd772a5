// The firing step: tracer, muzzle flash, hits and replacements.
#include "mission/shots.h"

#include <cmath>

#include "mission/instruments.h"
#include "mission/own_ship.h"
#include "platform/platform.h"

namespace korvane {

namespace {

bool is_even(float value) {
    return std::fmod(value, 2.0f) == 0;
}

// The tracer reaches half-way to the aim; it lasts one frame, as the next sky clear removes it.
void draw_tracer(ScreenPoint m, const MissionState& s) {
    const float px = (m.x + s.aim_x) / 2;
    const float py = (m.y + s.aim_y) / 2;
    draw_line(m.x - 1, m.y, px, py, 12);
    draw_line(m.x, m.y, px, py, 14);
    draw_line(m.x + 1, m.y, px, py, 12);
    draw_circle(m.x, m.y, 5, 14);
}

// Position and visibility play no part: the aim on the computed position is a hit.
void hit(Unit& unit, MissionState& s) {
    if (!under_aim(unit.x, unit.y, s)) return;
    unit.health = unit.health - 10;
    if (unit.health <= 0) replace_unit(unit, s);
}

}  // namespace

void replace_unit(Unit& unit, MissionState& s) {
    unit.angle = floor(random_unit() * 360);
    unit.height = floor(random_unit() * (s.horizon_y - 80)) + 50;
    unit.range = floor(random_unit() * 400) + 400;
    unit.step = random_unit() * 0.9f + 0.3f;
    if (is_even(unit.angle)) unit.step = -unit.step;
    unit.health = 100;
    s.locked_health = 100;
    s.progress = s.progress + 200 / s.kills_to_win;
}

void fire_shot(MissionState& s) {
    s.shots_fired = s.shots_fired + 1;
    draw_tracer(muzzle(s, is_even(s.shots_fired)), s);
    hit(s.unit_a, s);
    hit(s.unit_b, s);
    hit(s.unit_c, s);
}

}  // namespace korvane

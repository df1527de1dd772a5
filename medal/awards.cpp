// The five awards as tables of marks around the centre line, and the walk that draws them.
#include <array>
#include <span>

#include "medal/award.h"
#include "platform/platform.h"

namespace korvane {

namespace {

// A point of an award: a horizontal offset from the centre line in units of the spin factor,
// and a fixed row. Inside a k loop the offset grows by across_per_k * k and the row by
// down_per_k * k / down_divisor.
struct AwardPoint {
    float across;
    float across_per_k;
    float down;
    float down_per_k;
    float down_divisor;
};

constexpr AwardPoint at(float across, float down) {
    return {across, 0, down, 0, 1};
}
constexpr AwardPoint k_across(float across, float per_k, float down) {
    return {across, per_k, down, 0, 1};
}
constexpr AwardPoint k_down(float across, float down, float per_k, float divisor = 1) {
    return {across, 0, down, per_k, divisor};
}

// A ring is centred on the centre line and keeps its shape while the award turns.
enum class Mark { none, line, box, fill, ring };

struct AwardMark {
    Mark mark;
    AwardPoint a;
    AwardPoint b;
    int colour;
    float radius;
};

constexpr AwardMark line(AwardPoint a, AwardPoint b, int colour) {
    return {Mark::line, a, b, colour, 0};
}
constexpr AwardMark fill(AwardPoint a, AwardPoint b, int colour) {
    return {Mark::fill, a, b, colour, 0};
}
// (x ± half·c, top–bottom): the corners (x + half·c, top) and (x − half·c, bottom).
constexpr AwardMark fill_across(float half, float top, float bottom, int colour) {
    return fill(at(half, top), at(-half, bottom), colour);
}
constexpr AwardMark box_across(float half, float top, float bottom, int colour) {
    return {Mark::box, at(half, top), at(-half, bottom), colour, 0};
}
constexpr AwardMark ring(float down, float radius, int colour) {
    return {Mark::ring, at(0, down), at(0, down), colour, radius};
}

// Levels a step is drawn at: bit n for medal_level n, or every level.
constexpr unsigned any_level = 0;
constexpr unsigned level_2 = 1u << 2;
constexpr unsigned levels_1_to_3 = (1u << 1) | (1u << 2) | (1u << 3);
constexpr unsigned levels_2_to_3 = (1u << 2) | (1u << 3);
constexpr unsigned level_3 = 1u << 3;

// One step of an award: its marks in order, once for every k from k_first to k_last.
struct AwardStep {
    unsigned levels = any_level;
    int k_first = 0;
    int k_last = 0;
    bool half_turn_only = false;  // drawn only in frames where the award is turned exactly 180
    std::array<AwardMark, 8> marks{};
};

// Silver Wings: ribbon with a yellow top stripe, a pennant, grey wings in three tiers.
constexpr AwardStep silver_wings[] = {
    {.marks = {fill(at(30, 105), at(0, 120), 1), fill(at(-30, 105), at(0, 120), 9)}},
    {.marks = {box_across(30, 105, 110, 0), fill_across(30, 105, 110, 14),
               box_across(30, 105, 110, 0)}},
    {.levels = level_2,
     .marks = {fill_across(30, 115, 120, 7), line(at(30, 120), at(-30, 120), 0)}},
    {.k_first = 0,
     .k_last = 30,
     .marks = {line(k_across(0, 1, 121), at(0, 150), 1), line(k_across(0, -1, 121), at(0, 150), 9),
               line(k_down(-35, 150, 1, 6), at(-40, 150), 7),
               line(k_down(35, 150, 1, 6), at(40, 150), 7),
               line(k_down(-25, 155, 1, 6), at(-30, 155), 7),
               line(k_down(25, 155, 1, 6), at(30, 155), 7),
               line(k_down(-15, 160, 1, 6), at(-20, 160), 7),
               line(k_down(15, 160, 1, 6), at(20, 160), 7)}},
    {.marks = {fill_across(35, 150, 155, 7), fill_across(25, 155, 160, 7),
               fill_across(15, 160, 165, 7)}},
    {.marks = {fill_across(10, 150, 155, 15), fill_across(1, 156, 168, 15),
               fill_across(5, 156, 163, 8)}},
    {.marks = {box_across(10, 150, 155, 0), box_across(5, 156, 163, 0)}},
};

// War Cross: yellow-topped ribbon tapering into a ring, a dark-grey star with a white centre.
constexpr AwardStep war_cross[] = {
    {.marks = {fill_across(30, 115, 120, 14), line(at(30, 120), at(-30, 120), 0)}},
    {.marks = {fill(at(30, 121), at(10, 160), 1), fill(at(10, 121), at(-10, 180), 9),
               fill(at(-30, 121), at(-10, 160), 1)}},
    {.levels = level_2,
     .marks = {fill_across(30, 125, 130, 7), box_across(30, 125, 130, 8),
               fill_across(30, 135, 140, 4), box_across(30, 135, 140, 6)}},
    {.k_first = 30,
     .k_last = 11,
     .marks =
         {line(k_across(0, 1, 160), at(11, 180), 1), line(k_across(0, -1, 160), at(-11, 180), 1),
          line(k_across(-20, 1, 185), at(0, 205), 8), line(k_down(-20, 225, -1), at(0, 205), 8),
          line(k_across(-20, 1, 225), at(0, 205), 8), line(k_down(20, 225, -1), at(0, 205), 8)}},
    {.marks = {fill_across(10, 180, 183, 14), line(at(10, 180), at(-10, 180), 0)}},
    {.marks = {fill_across(5, 200, 210, 15), box_across(5, 200, 210, 0)}},
    {.half_turn_only = true,
     .marks = {line(at(18, 180), at(18, 220), 15), line(at(34, 200), at(2, 200), 15)}},
};

// Infantry Cross: a narrow striped ribbon, a grey clasp, a yellow cross with a red centre.
constexpr AwardStep infantry_cross[] = {
    {.marks = {fill_across(20, 115, 120, 14), line(at(20, 120), at(-20, 120), 0)}},
    {.marks = {fill_across(20, 121, 150, 9), fill(at(20, 121), at(15, 150), 1),
               fill(at(-20, 121), at(-15, 150), 1), fill(at(5, 121), at(0, 150), 1),
               fill(at(-5, 121), at(0, 150), 1)}},
    {.marks = {fill_across(20, 150, 155, 7), box_across(20, 150, 155, 0),
               fill_across(2, 155, 160, 7)}},
    {.marks = {fill_across(5, 160, 165, 14), fill_across(2, 160, 185, 14),
               fill_across(5, 185, 190, 14), fill_across(15, 172, 175, 14),
               fill(at(20, 170), at(15, 177), 14), fill(at(-20, 170), at(-15, 177), 14)}},
    {.marks = {fill_across(4, 170, 177, 4)}},
    {.levels = level_2, .marks = {fill_across(20, 125, 130, 12), box_across(20, 125, 130, 4)}},
};

// Saint George cross: a ring that does not turn, a light-blue cross with a blue inner cross.
constexpr AwardStep saint_george_cross[] = {
    {.marks = {ring(111, 3, 14), ring(111, 4, 14)}},
    {.marks = {fill_across(5, 115, 120, 14)}},
    {.marks = {fill_across(5, 120, 200, 9), fill_across(30, 140, 150, 9)}},
    {.marks = {fill_across(2, 130, 190, 1), fill_across(25, 143, 147, 1)}},
    {.marks = {fill(at(35, 140), at(31, 150), 14), fill(at(-35, 140), at(-31, 150), 14),
               fill_across(5, 200, 205, 14)}},
};

// Rank board: a dark-grey shoulder board with a pointed end, a yellow button, one to three bars.
constexpr AwardStep rank_board[] = {
    {.marks = {fill_across(40, 100, 190, 8)}},
    {.k_first = 0,
     .k_last = 40,
     .marks = {line(k_across(0, 1, 190), at(0, 210), 8), line(k_across(0, -1, 190), at(0, 210), 8),
               line(k_across(0, -0.25f, 125), at(0, 115), 14),
               line(k_across(0, 0.25f, 125), at(0, 115), 14)}},
    {.levels = levels_1_to_3,
     .marks = {fill_across(40, 155, 165, 14), box_across(40, 155, 165, 0)}},
    {.levels = levels_2_to_3,
     .marks = {fill_across(40, 135, 145, 14), box_across(40, 135, 145, 0)}},
    {.levels = level_3, .marks = {fill_across(40, 175, 185, 14), box_across(40, 175, 185, 0)}},
};

constexpr std::array<std::span<const AwardStep>, 5> award_kinds = {
    silver_wings, war_cross, infantry_cross, saint_george_cross, rank_board};

bool step_applies(const AwardStep& step, float medal_level, float spin_angle) {
    if (step.half_turn_only && spin_angle != 180) return false;
    if (step.levels == any_level) return true;
    for (int level = 1; level <= 3; ++level) {
        if ((step.levels & (1u << level)) != 0 && medal_level == static_cast<float>(level)) {
            return true;
        }
    }
    return false;
}

float point_x(const AwardPoint& p, float medal_x, float spin_factor, int k) {
    return medal_x + (p.across + p.across_per_k * static_cast<float>(k)) * spin_factor;
}

float point_y(const AwardPoint& p, int k) {
    return p.down + p.down_per_k * static_cast<float>(k) / p.down_divisor;
}

void draw_mark(const AwardMark& m, float medal_x, float spin_factor, int k) {
    const float x1 = point_x(m.a, medal_x, spin_factor, k);
    const float y1 = point_y(m.a, k);
    const float x2 = point_x(m.b, medal_x, spin_factor, k);
    const float y2 = point_y(m.b, k);
    switch (m.mark) {
        case Mark::none:
            break;
        case Mark::line:
            draw_line(x1, y1, x2, y2, m.colour);
            break;
        case Mark::box:
            draw_box(x1, y1, x2, y2, m.colour);
            break;
        case Mark::fill:
            fill_box(x1, y1, x2, y2, m.colour);
            break;
        case Mark::ring:
            draw_circle(medal_x, y1, m.radius, m.colour);
            break;
    }
}

void draw_step(const AwardStep& step, float medal_x, float spin_factor) {
    const int direction = step.k_last >= step.k_first ? 1 : -1;
    for (int k = step.k_first;; k += direction) {
        for (const AwardMark& m : step.marks) draw_mark(m, medal_x, spin_factor, k);
        if (k == step.k_last) break;
    }
}

}  // namespace

void draw_award(float medal_kind, float medal_level, float medal_x, float spin_factor,
                float spin_angle) {
    for (int kind = 1; kind <= static_cast<int>(award_kinds.size()); ++kind) {
        if (medal_kind != static_cast<float>(kind)) continue;
        for (const AwardStep& step : award_kinds[kind - 1]) {
            if (step_applies(step, medal_level, spin_angle)) draw_step(step, medal_x, spin_factor);
        }
    }
}

}  // namespace korvane

// The wire-frame ship point scheme shared by the mission's own ship and the farewell ship.
#include "mission/ship_model.h"

#include <cmath>

#include "platform/platform.h"

namespace korvane {

ShapeCosines shape_cosines(float turn, float deg_to_rad) {
    ShapeCosines result;
    for (std::size_t i = 0; i < shape_angle_degrees.size(); ++i) {
        // Entries are stored by position, so the degree table must keep the order of ShapeAngle,
        // which indexes the result.
        result.c[i] = std::cos((turn + shape_angle_degrees[i]) * deg_to_rad);
    }
    return result;
}

void draw_model(std::span<const ModelPrimitive> model, const ShapeCosines& c, float ref_x,
                float ref_y) {
    for (const ModelPrimitive& m : model) {
        // Only x depends on the turn: radius 100 along c0 lies 100 pixels from ref_x at turn 0 and
        // 50 at turn 60. Boxes and fills just narrow, staying upright.
        const ScreenPoint a = place(m.from, c, ref_x, ref_y);
        const ScreenPoint b = place(m.to, c, ref_x, ref_y);
        switch (m.kind) {
            case ModelKind::line: draw_line(a.x, a.y, b.x, b.y, m.colour); break;
            case ModelKind::box: draw_box(a.x, a.y, b.x, b.y, m.colour); break;
            case ModelKind::fill: fill_box(a.x, a.y, b.x, b.y, m.colour); break;
        }
    }
}

}  // namespace korvane

// The point scheme of the wire-frame warships: each point is a radius along one of eight fixed
// directions K plus a height, and only its side view turns with the ship's angle.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace korvane {

// The eight directions K, in the order the cosines are computed.
enum class ShapeAngle : std::uint8_t { c90, c100, c80, c0, c75, c105, c57, c123 };
inline constexpr std::array<float, 8> shape_angle_degrees = {90, 100, 80, 0, 75, 105, 57, 123};

// cK = cos((turn + K) * deg_to_rad) for the eight K, in the order above.
struct ShapeCosines {
    std::array<float, 8> c{};
    float operator[](ShapeAngle k) const { return c[static_cast<std::size_t>(k)]; }
};
ShapeCosines shape_cosines(float turn, float deg_to_rad);

// A point (radius * cK, height) from the ship's reference point; the sign of the radius says
// which side (negative: direction K, positive: the opposite direction).
struct ModelPoint {
    float radius;
    ShapeAngle k;
    float height;
};

enum class ModelKind : std::uint8_t { line, box, fill };

struct ModelPrimitive {
    ModelKind kind;
    ModelPoint from;
    ModelPoint to;
    int colour;  // -1: the foreground colour
};

struct ScreenPoint {
    float x;
    float y;
};

inline ScreenPoint place(const ModelPoint& p, const ShapeCosines& c, float ref_x, float ref_y) {
    return {ref_x + p.radius * c[p.k], ref_y + p.height};
}

// Draws the primitives in order, offsets added to (ref_x, ref_y); the coordinates go to the
// display unrounded.
void draw_model(std::span<const ModelPrimitive> model, const ShapeCosines& c, float ref_x,
                float ref_y);

}  // namespace korvane

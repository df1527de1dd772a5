// Ellipse outlines and arcs on a plain bitmap, and the outlines kept between drawings.
//
// An outline on the centre with whole-pixel semi-axes a (across) and b (down), so its four extreme
// pixels are exact. Where the outline is flatter than 45 degrees (columns x up to
// a^2 / sqrt(a^2 + b^2) from the centre) each column takes the row nearest b * sqrt(1 - (x/a)^2),
// a half rounding outwards; where it is steeper (rows y up to b^2 / sqrt(a^2 + b^2)) each row
// takes the column nearest a * sqrt(1 - (y/b)^2). Neighbours within a part then touch, and the
// last pixels of the two parts, at most two apart, are joined by a step or two, so the outline is
// 8-connected. Only columns and rows that can reach the view are visited, so a huge ellipse costs
// no more than the view.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/raster.h"

namespace korvane::raster {

// Kept because a frame draws the same sun, radar and puffs every time and an outline's square
// roots cost more than its pixels (the circle benchmark 270 to 118 ns, the Open Sea frame 10.2 to
// 8.6 us); drawing without `kept` is the plain form. Only outlines wholly inside a view are kept,
// at most kept_bytes of offsets in all, the least recently used making room; a page's largest
// takes about 2 kB.
struct Outlines {
    static constexpr std::size_t kept_bytes = 8 * 1024;
    struct Outline {
        Coord a, b;
        std::vector<std::array<std::int16_t, 2>> offsets;  // (x, y) for all four quarters, in order
        std::uint64_t last_use;
    };
    std::vector<Outline> kept;
    std::size_t bytes = 0;
    std::uint64_t clock = 0;
};

void destroy(Outlines* outlines) {
    delete outlines;
}

namespace {

// Where a direction (x, y), not both zero, lies along the turn from +x counter-clockwise: the
// number of its quarter plus a fraction that grows with the angle, in [0, 4). It grows at least
// half and at most as fast as the angle itself, so a gap between two positions is a gap of at
// least as many radians between their angles.
double turn_position(double x, double y) {
    if (y >= 0 && x > 0) return y / (x + y);
    if (x <= 0 && y > 0) return 1 + -x / (y - x);
    if (y <= 0 && x < 0) return 2 + -y / (-x - y);
    return 3 + x / (x - y);
}

// The turn position of an arc end in [0, 2 pi]; one just past a whole turn lies beyond 4.
double end_position(double t) {
    const double p = turn_position(std::cos(t), std::sin(t));
    return t > std::numbers::pi && p < 1 ? p + 4 : p;
}

// Positions closer than this may not order their angles as the library's atan2 does; far more
// than the rounding of either, and far less than the angle between two pixels of an outline.
constexpr double position_hair = 1e-9;

class EllipseRaster {
  public:
    EllipseRaster(const View& view, Coord cx, Coord cy, Coord a, Coord b, Pixel colour,
                  const std::optional<Arc>& arc)
        : view_(view), cx_(cx), cy_(cy), a_(a), b_(b), colour_(colour), arc_(arc) {
        if (arc_) {
            start_position_ = end_position(arc_->start);
            end_position_ = end_position(arc_->end);
        }
    }

    void draw(PrivateCache<Outlines>* kept) {
        if (a_ == 0 && b_ == 0) {  // one pixel, whatever the arc's angles
            plot(cx_, cy_, 0, 0, false);
            return;
        }
        if (kept != nullptr && whole_in_view()) {
            Pixel* centre = view_.at(cx_, cy_);
            const auto& offsets = outline(kept->get());
            for (const auto& [x, y] : offsets) plot_quarters(centre, x, y);
            view_.count(4 * static_cast<Coord>(offsets.size()));
            return;
        }
        const auto [last_flat_column, last_steep_row] = last_of_parts();
        draw_flat_part(last_flat_column);
        draw_steep_part(last_steep_row);
        join_parts(last_flat_column, row_for_column(last_flat_column),
                   column_for_row(last_steep_row), last_steep_row, [&](Coord x, Coord y) {
                       for (const Coord sx : {1, -1}) {
                           for (const Coord sy : {1, -1})
                               plot(cx_ + sx * x, cy_ - sy * y, sx * x, sy * y, true);
                       }
                   });
    }

  private:
    // The offsets of the outline's quarter in the order they are plotted, worked out once for
    // each pair of semi-axes while it is in use.
    const std::vector<std::array<std::int16_t, 2>>& outline(Outlines& outlines) {
        ++outlines.clock;
        for (Outlines::Outline& entry : outlines.kept) {
            if (entry.a == a_ && entry.b == b_) {
                entry.last_use = outlines.clock;
                return entry.offsets;
            }
        }
        Outlines::Outline fresh{a_, b_, {}, outlines.clock};
        const auto [last_flat_column, last_steep_row] = last_of_parts();
        const auto add = [&](Coord x, Coord y) {
            fresh.offsets.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
        };
        for (Coord x = 0; x <= last_flat_column; ++x) add(x, row_for_column(x));
        for (Coord y = 0; y <= last_steep_row; ++y) add(column_for_row(y), y);
        join_parts(last_flat_column, row_for_column(last_flat_column),
                   column_for_row(last_steep_row), last_steep_row, add);
        const std::size_t size = fresh.offsets.size() * sizeof fresh.offsets[0];
        while (!outlines.kept.empty() && outlines.bytes + size > Outlines::kept_bytes) {
            const auto oldest = std::min_element(
                outlines.kept.begin(), outlines.kept.end(),
                [](const auto& p, const auto& q) { return p.last_use < q.last_use; });
            outlines.bytes -= oldest->offsets.size() * sizeof oldest->offsets[0];
            outlines.kept.erase(oldest);
        }
        outlines.bytes += size;
        outlines.kept.push_back(std::move(fresh));
        return outlines.kept.back().offsets;
    }

    // The last column of the flat part and the last row of the steep part.
    std::pair<Coord, Coord> last_of_parts() const {
        const auto a = static_cast<double>(a_), b = static_cast<double>(b_);
        const double diagonal = std::sqrt(a * a + b * b);
        // Never negative, so truncation is the floor.
        return {static_cast<Coord>(a * a / diagonal), static_cast<Coord>(b * b / diagonal)};
    }

    Coord row_for_column(Coord x) const {
        if (a_ == 0) return b_;
        const double t = static_cast<double>(x) / static_cast<double>(a_);
        return nearest_whole(static_cast<double>(b_) * std::sqrt(std::max(0.0, 1 - t * t)));
    }

    Coord column_for_row(Coord y) const {
        if (b_ == 0) return a_;
        const double t = static_cast<double>(y) / static_cast<double>(b_);
        return nearest_whole(static_cast<double>(a_) * std::sqrt(std::max(0.0, 1 - t * t)));
    }

    // A half rounds outwards; the value is never negative, so truncation is the floor.
    static Coord nearest_whole(double v) { return static_cast<Coord>(v + 0.5); }

    bool whole_in_view() const {
        return cx_ - a_ >= 0 && cx_ + a_ < view_.width && cy_ - b_ >= 0 && cy_ + b_ < view_.height;
    }

    // Steps from the flat part's last pixel to the steep part's, each step one offset for all
    // four quarters.
    template <typename Plot>
    static void join_parts(Coord x, Coord y, Coord to_x, Coord to_y, Plot plot) {
        while (x != to_x || y != to_y) {
            x += x < to_x ? 1 : (x > to_x ? -1 : 0);
            y += y < to_y ? 1 : (y > to_y ? -1 : 0);
            plot(x, y);
        }
    }

    // The outline wholly in the view: one offset serves the four quarters without view tests.
    void plot_quarters(Pixel* centre, Coord x, Coord y) const {
        const Coord up = -y * view_.stride, down = y * view_.stride;
        if (!arc_ || in_arc(x, y)) centre[up + x] = colour_;
        if (!arc_ || in_arc(-x, y)) centre[up - x] = colour_;
        if (!arc_ || in_arc(x, -y)) centre[down + x] = colour_;
        if (!arc_ || in_arc(-x, -y)) centre[down - x] = colour_;
    }

    // Columns cx + s x for the right half (s = 1) and the left (s = -1), each pixel and its
    // mirror across the centre row.
    void draw_flat_part(Coord last_x) {
        for (const Coord s : {1, -1}) {
            const Coord first = std::max(Coord{0}, s > 0 ? -cx_ : cx_ - (view_.width - 1));
            const Coord last = std::min(last_x, s > 0 ? view_.width - 1 - cx_ : cx_);
            for (Coord x = first; x <= last; ++x) {
                const Coord y = row_for_column(x);
                plot(cx_ + s * x, cy_ - y, s * x, y, true);
                plot(cx_ + s * x, cy_ + y, s * x, -y, true);
            }
        }
    }

    // Rows cy - s y for the upper half (s = 1) and the lower (s = -1), each pixel and its mirror
    // across the centre column.
    void draw_steep_part(Coord last_y) {
        for (const Coord s : {1, -1}) {
            const Coord first = std::max(Coord{0}, s > 0 ? cy_ - (view_.height - 1) : -cy_);
            const Coord last = std::min(last_y, s > 0 ? cy_ : view_.height - 1 - cy_);
            for (Coord y = first; y <= last; ++y) {
                const Coord x = column_for_row(y);
                plot(cx_ + x, cy_ - s * y, x, s * y, true);
                plot(cx_ - x, cy_ - s * y, -x, s * y, true);
            }
        }
    }

    void plot(Coord x, Coord y, Coord px, Coord py, bool by_arc) {
        view_.count(1);
        if (!view_.contains(x, y) || (by_arc && arc_ && !in_arc(px, py))) return;
        *view_.at(x, y) = colour_;
    }

    // The outline's parametric angle t at this pixel: (a cos t, b sin t) with y upwards. Its turn
    // position orders it against the arc's ends without an atan2, except within a hair of an end;
    // in_arc_by_angle is the plain form (the Open Sea frame 9.9 to 8.6 us, whose radar sweep is
    // an arc).
    bool in_arc(Coord px, Coord py) const {
        if (a_ > 0 && b_ > 0 && (px != 0 || py != 0)) {
            const double p = turn_position(static_cast<double>(px) * static_cast<double>(b_),
                                           static_cast<double>(py) * static_cast<double>(a_));
            const double past_start = p - start_position_, before_end = end_position_ - p;
            if (std::fabs(past_start) > position_hair && std::fabs(before_end) > position_hair) {
                return arc_->start <= arc_->end ? (past_start > 0 && before_end > 0)
                                                : (past_start > 0 || before_end > 0);
            }
        }
        return in_arc_by_angle(px, py);
    }

    // The plain form: the angle itself. A flat or upright ellipse is traced twice by t, so its
    // pixels have two angles and either counts.
    bool in_arc_by_angle(Coord px, Coord py) const {
        const auto x = static_cast<double>(px), y = static_cast<double>(py);
        const auto a = static_cast<double>(a_), b = static_cast<double>(b_);
        if (a_ > 0 && b_ > 0) return arc_->contains(wrapped_angle(std::atan2(y / b, x / a)));
        if (b_ == 0) {
            const double t = std::acos(std::clamp(x / a, -1.0, 1.0));
            return arc_->contains(t) || arc_->contains(full_turn - t);
        }
        const double t = std::asin(std::clamp(y / b, -1.0, 1.0));
        return arc_->contains(wrapped_angle(t)) ||
               arc_->contains(wrapped_angle(std::numbers::pi - t));
    }

    View view_;
    Coord cx_, cy_, a_, b_;
    Pixel colour_;
    std::optional<Arc> arc_;
    double start_position_ = 0, end_position_ = 0;
};

}  // namespace

Box ellipse(const View& view, Coord cx, Coord cy, Coord a, Coord b, Pixel colour,
            const std::optional<Arc>& arc, PrivateCache<Outlines>* kept) {
    const Box bounds{std::max(cx - a, Coord{0}), std::max(cy - b, Coord{0}),
                     std::min(cx + a, view.width - 1), std::min(cy + b, view.height - 1)};
    if (bounds.empty()) return {};  // wholly outside the view
    EllipseRaster(view, cx, cy, a, b, colour, arc).draw(kept);
    return bounds;
}

}  // namespace korvane::raster

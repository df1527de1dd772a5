// Spans, lines, boxes and flood fills on a plain bitmap.
#include "platform/raster.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace korvane::raster {

Box span(const View& view, Coord y, Coord x1, Coord x2, Pixel colour) {
    const Coord left = std::max(std::min(x1, x2), Coord{0});
    const Coord right = std::min(std::max(x1, x2), view.width - 1);
    if (y < 0 || y >= view.height || left > right) return {};
    const Coord count = right - left + 1;
    std::memset(view.at(left, y), colour, static_cast<std::size_t>(count));
    view.count(count);
    return {left, y, right, y};
}

Box fill_rect(const View& view, const Box& box, Pixel colour) {
    const Box clipped{std::max(box.left, Coord{0}), std::max(box.top, Coord{0}),
                      std::min(box.right, view.width - 1), std::min(box.bottom, view.height - 1)};
    if (clipped.empty()) return {};
    for (Coord y = clipped.top; y <= clipped.bottom; ++y) {
        std::memset(view.at(clipped.left, y), colour,
                    static_cast<std::size_t>(clipped.right - clipped.left + 1));
    }
    view.count((clipped.right - clipped.left + 1) * (clipped.bottom - clipped.top + 1));
    return clipped;
}

Box outline_rect(const View& view, const Box& box, Pixel colour) {
    return span(view, box.top, box.left, box.right, colour)
        .joined(span(view, box.bottom, box.left, box.right, colour))
        .joined(line(view, box.left, box.top, box.left, box.bottom, colour))
        .joined(line(view, box.right, box.top, box.right, box.bottom, colour));
}

// ---- Lines -------------------------------------------------------------------------------------

namespace {

// A line in major (u) and minor (v) coordinates, walked from u0 for du steps.
struct Walk {
    Coord u0, v0;          // start
    Coord du, dv;          // du >= dv >= 0
    Coord v_step;          // +1 or -1: the minor direction
    Coord u_size, v_size;  // the view along the major and minor axes

    // The minor offset at step k: k * dv / du rounded, halves away from the start. The ends need
    // no division.
    Coord offset_at(Coord k) const {
        if (k == 0 || dv == 0) return 0;
        return k == du ? dv : (2 * k * dv + du) / (2 * du);
    }

    // The first step whose minor offset is at least m (m >= 1).
    Coord first_step_reaching(Coord m) const { return ((2 * m - 1) * du + 2 * dv - 1) / (2 * dv); }

    // The steps [first, last] that land inside the view, worked out once; first > last when none.
    std::pair<Coord, Coord> visible_steps() const {
        Coord first = std::max(Coord{0}, -u0);
        Coord last = std::min(du, u_size - 1 - u0);
        // Minor offsets q (v = v0 + v_step * q) that keep v in the view.
        const Coord q_low = v_step > 0 ? -v0 : v0 - (v_size - 1);
        const Coord q_high = v_step > 0 ? v_size - 1 - v0 : v0;
        if (q_high < 0) return {1, 0};
        if (dv == 0) return q_low <= 0 ? std::pair{first, last} : std::pair{Coord{1}, Coord{0}};
        // Divisions only where the line leaves the view across its minor axis.
        if (q_low > 0) first = std::max(first, first_step_reaching(q_low));
        if (dv > q_high) last = std::min(last, first_step_reaching(q_high + 1) - 1);
        return {first, last};
    }
};

}  // namespace

Box line(const View& view, Coord x1, Coord y1, Coord x2, Coord y2, Pixel colour) {
    if (y1 == y2) return span(view, y1, x1, x2, colour);  // one row, a point too
    const Coord dx = x2 - x1, dy = y2 - y1;
    // A column or a diagonal never steps across or steps at every step, so its pixels lie a fixed
    // stride apart, from either end: most of a picture's strokes go so, and wholly in the view they
    // skip the walk below, their plain form (the macro benchmark 570 to 490 ns, the City frame
    // 12.5 to 11.6 us).
    if ((dx == 0 || std::abs(dx) == std::abs(dy)) && view.contains(x1, y1) &&
        view.contains(x2, y2)) {
        const Coord stride = (dx > 0) - (dx < 0) + ((dy > 0) - (dy < 0)) * view.stride;
        const Coord count = std::abs(dy) + 1;
        Pixel* pixel = view.at(x1, y1);
        view.count(count);
        for (Coord k = 0; k < count; ++k, pixel += stride) *pixel = colour;
        return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    }
    const bool x_major = std::abs(dx) >= std::abs(dy);
    Coord u1 = x_major ? x1 : y1, v1 = x_major ? y1 : x1;
    Coord u2 = x_major ? x2 : y2, v2 = x_major ? y2 : x2;
    if (u1 > u2) {
        std::swap(u1, u2);
        std::swap(v1, v2);
    }
    const Walk walk{u1,
                    v1,
                    u2 - u1,
                    std::abs(v2 - v1),
                    v2 >= v1 ? Coord{1} : Coord{-1},
                    x_major ? view.width : view.height,
                    x_major ? view.height : view.width};
    const auto [first, last] = walk.visible_steps();
    if (first > last) return {};
    const Coord two_du = 2 * walk.du;
    const Coord v_first = v1 + walk.v_step * walk.offset_at(first);
    const Coord v_last = v1 + walk.v_step * walk.offset_at(last);
    // What the walk has gathered towards its next minor step: 2 k dv + du less the steps taken.
    Coord remainder = 2 * first * walk.dv + walk.du - walk.offset_at(first) * two_du;
    const Coord major_stride = x_major ? 1 : view.stride;
    const Coord minor_stride = (x_major ? view.stride : 1) * walk.v_step;
    Pixel* pixel = x_major ? view.at(u1 + first, v_first) : view.at(v_first, u1 + first);
    view.count(last - first + 1);
    [[maybe_unused]] const Pixel* const end = view.pixels + view.height * view.stride;
    for (Coord k = first;; ++k) {
        assert(pixel >= view.pixels && pixel < end);
        *pixel = colour;
        if (k == last) break;
        pixel += major_stride;
        remainder += 2 * walk.dv;
        if (remainder >= two_du) {
            remainder -= two_du;
            pixel += minor_stride;
        }
    }
    const Coord v_low = std::min(v_first, v_last), v_high = std::max(v_first, v_last);
    return x_major ? Box{u1 + first, v_low, u1 + last, v_high}
                   : Box{v_low, u1 + first, v_high, u1 + last};
}

// ---- Flood fill --------------------------------------------------------------------------------

// The searches still to make, kept between fills; a stack grown past kept_segment_bytes is
// released after its fill.
struct FillScratch {
    // A run painted on row y, whose row y + dy is still to search beneath it.
    struct Segment {
        std::int32_t y, left, right, dy;
    };
    std::vector<Segment> segments;
};

void destroy(FillScratch* scratch) {
    delete scratch;
}

namespace {

constexpr std::size_t kept_segment_bytes = 64 * 1024;
// What a fill in a colour other than the border's sets in the pixels it has painted, until it
// ends: no pixel of a view has it.
constexpr Pixel painted_mark = 0x80;

// The first pixel of the row from x up to `limit` that is not `colour`, limit + 1 when none is.
Coord first_unlike(const Pixel* row, Coord x, Coord limit, Pixel colour) {
    while (x <= limit && row[x] == colour) ++x;
    return x;
}

// The last pixel up to `limit` of the run of pixels other than `colour` that starts at x. The
// plain form is a loop; memchr is it for the scenery's long runs (the Cliffs frame 11.7 to
// 10.9 us), and the first few pixels are looked at here, as a call costs more than the search of
// a short run (twelve fills a line through a comb of one-pixel gaps, 25.7 to 24.0 ms a frame).
Coord last_unlike(const Pixel* row, Coord x, Coord limit, Pixel colour) {
    constexpr Coord looked_at = 8;
    const Coord near_end = std::min(limit, x + looked_at);
    for (Coord next = x + 1; next <= near_end; ++next) {
        if (row[next] == colour) return next - 1;
    }
    if (near_end == limit) return limit;
    const void* found =
        std::memchr(row + near_end + 1, colour, static_cast<std::size_t>(limit - near_end));
    return found == nullptr ? limit : static_cast<const Pixel*>(found) - row - 1;
}

// Paints runs whole, a run being the pixels between two borders on a row, each found from the
// run it grew from: the row beyond a run is searched under the whole run, the row it came from
// only past its parent's ends, which the parent already covered. What is painted is told by its
// colour, `done`: the paint when it is the border's colour, else the paint marked, which the end
// of the fill turns into the paint. As runs are painted whole, a pixel of `done` lies in a run
// painted whole, and any other pixel that is not border in a run still to paint.
class RunFill {
  public:
    RunFill(const View& view, Pixel paint, Pixel border, FillScratch& scratch)
        : view_(view),
          paint_(paint),
          border_(border),
          done_(paint == border ? paint : static_cast<Pixel>(paint | painted_mark)),
          segments_(scratch.segments) {
        segments_.clear();
    }

    ~RunFill() {
        if (segments_.capacity() * sizeof(FillScratch::Segment) > kept_segment_bytes) {
            segments_ = {};
        }
    }

    Box fill_from(Coord x, Coord y) {
        Coord left = x;
        while (left > 0 && row(y)[left - 1] != border_) --left;
        const Coord right = last_unlike(row(y), x, view_.width - 1, border_);
        paint(y, left, right);
        look_at(y, left, right, 1);
        look_at(y, left, right, -1);
        while (!segments_.empty()) {
            const FillScratch::Segment segment = segments_.back();
            segments_.pop_back();
            view_.count(1);
            fill_runs_beyond(segment);
        }
        if (done_ != paint_) unmark();
        return drawn_;
    }

  private:
    Pixel* row(Coord y) const { return view_.at(0, y); }

    // A run lies in the view: its pixels are set here, where span would clip them again.
    void paint(Coord y, Coord left, Coord right) {
        std::memset(row(y) + left, done_, static_cast<std::size_t>(right - left + 1));
        view_.count(right - left + 1);
        drawn_ = drawn_.joined({left, y, right, y});
    }

    // Row y + dy is to be searched between left and right, the run just painted on row y. Kept
    // in line with paint: the comb's one-pixel runs paid for both calls (14.6 to 12.8 ms).
    [[gnu::always_inline]] void look_at(Coord y, Coord left, Coord right, Coord dy) {
        if (y + dy < 0 || y + dy >= view_.height) return;
        segments_.push_back({static_cast<std::int32_t>(y), static_cast<std::int32_t>(left),
                             static_cast<std::int32_t>(right), static_cast<std::int32_t>(dy)});
    }

    // Paints every run of the row beyond the segment that touches it; a run that reaches past the
    // segment's ends also sends a search back towards the segment's row there.
    void fill_runs_beyond(const FillScratch::Segment& from) {
        const Coord y = from.y + from.dy;
        const Pixel* const pixels = row(y);
        Coord x = from.left;
        if (pixels[x] != border_ && pixels[x] != done_) {
            Coord left = x;
            while (left > 0 && pixels[left - 1] != border_) --left;
            if (left < from.left) look_at(y, left, from.left - 1, -from.dy);
            x = fill_run(left, x, y, from);
        }
        for (x = first_unlike(pixels, x, from.right, border_); x <= from.right;
             x = first_unlike(pixels, x, from.right, border_)) {
            x = pixels[x] == done_ ? last_unlike(pixels, x, from.right, border_) + 1
                                   : fill_run(x, x, y, from);
        }
    }

    // Paints the run from left, whose right part starts at x; returns the pixel after its end.
    // Kept in line: a call costs more than the short runs of a scenery's fills (the Cliffs frame
    // 14.6 to 13.6 us).
    [[gnu::always_inline]] Coord fill_run(Coord left, Coord x, Coord y,
                                          const FillScratch::Segment& from) {
        const Coord right = last_unlike(row(y), x, view_.width - 1, border_);
        paint(y, left, right);
        look_at(y, left, right, from.dy);
        if (right > from.right) look_at(y, from.right + 1, right, -from.dy);
        return right + 1;
    }

    // Clears the mark, the only top bit in the view, from every pixel of the box: sixteen at a
    // time, which the compiler turns into one vector step each, where the plain form is the loop
    // of single pixels that ends each row (the fill benchmark 3.4 to 1.4 us).
    void unmark() {
        constexpr Pixel unmarked = static_cast<Pixel>(~painted_mark);
        const Coord width = drawn_.right - drawn_.left + 1;
        for (Coord y = drawn_.top; y <= drawn_.bottom; ++y) {
            Pixel* const pixels = row(y) + drawn_.left;
            Coord x = 0;
            for (; x + 16 <= width; x += 16) {
                for (Coord k = 0; k < 16; ++k) pixels[x + k] &= unmarked;
            }
            for (; x < width; ++x) pixels[x] &= unmarked;
        }
        view_.count(width * (drawn_.bottom - drawn_.top + 1));
    }

    View view_;
    Pixel paint_, border_, done_;
    std::vector<FillScratch::Segment>& segments_;
    Box drawn_;
};

}  // namespace

Box flood_fill(const View& view, Coord x, Coord y, Pixel paint, Pixel border,
               PrivateCache<FillScratch>& scratch) {
    return RunFill(view, paint, border, scratch.get()).fill_from(x, y);
}

Box flood_fill_by_pixel(const View& view, Coord x, Coord y, Pixel paint, Pixel border) {
    std::vector<bool> visited(static_cast<std::size_t>(view.width * view.height));
    std::vector<std::pair<Coord, Coord>> stack{{x, y}};
    Box drawn;
    while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        view.count(1);
        if (!view.contains(px, py)) continue;
        const auto index = static_cast<std::size_t>(py * view.width + px);
        if (visited[index] || *view.at(px, py) == border) continue;
        visited[index] = true;
        *view.at(px, py) = paint;
        drawn = drawn.joined({px, py, px, py});
        stack.insert(stack.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
    }
    return drawn;
}

}  // namespace korvane::raster

// Spans, lines, boxes and flood fills on a plain bitmap.
#include "platform/raster.h"

#include <algorithm>
#include <bit>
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

// A mark a pixel, whole words a row; a row's marks are cleared when a fill first reaches it, as
// most fills cover a small part of the view. Bounded in bytes: the marks are an eighth of a byte
// a pixel of the largest view filled (28 000 bytes for a page), and a seed stack grown past
// kept_seed_bytes is released after its fill.
struct FillScratch {
    struct Seed {
        std::int32_t x, y;
    };
    std::vector<std::uint64_t> marks;
    // The fill that last cleared a row's marks, and the fill under way: 64 bits never wrap.
    std::vector<std::uint64_t> row_stamp;
    std::uint64_t stamp = 0;
    std::vector<Seed> seeds;
    // A fill in the border's colour: a span filled on row y, whose row y + dy is still to search.
    struct Segment {
        std::int32_t y, left, right, dy;
    };
    std::vector<Segment> segments;
};

void destroy(FillScratch* scratch) {
    delete scratch;
}

namespace {

constexpr std::size_t kept_seed_bytes = 64 * 1024;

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

class SpanFill {
  public:
    SpanFill(const View& view, Pixel paint, Pixel border, FillScratch& scratch)
        : view_(view),
          paint_(paint),
          border_(border),
          row_words_(static_cast<std::size_t>(view.width + 63) / 64),
          scratch_(scratch) {
        // A view of another size lays its marks out afresh. A fresh stamp makes every row's
        // marks stale at once.
        const auto rows = static_cast<std::size_t>(view.height);
        if (scratch_.marks.size() != rows * row_words_ || scratch_.row_stamp.size() != rows) {
            scratch_.marks.assign(rows * row_words_, 0);
            scratch_.row_stamp.assign(rows, 0);
        }
        ++scratch_.stamp;
        scratch_.seeds.clear();
    }

    ~SpanFill() {
        if (scratch_.seeds.capacity() * sizeof(FillScratch::Seed) > kept_seed_bytes) {
            scratch_.seeds = {};
        }
    }

    Box fill_from(Coord x, Coord y) {
        push_seed(x, y);
        while (!scratch_.seeds.empty()) {
            const FillScratch::Seed seed = scratch_.seeds.back();
            scratch_.seeds.pop_back();
            view_.count(1);
            if (!marked(seed.x, seed.y)) fill_span_around(seed.x, seed.y);
        }
        return drawn_;
    }

  private:
    void push_seed(Coord x, Coord y) {
        scratch_.seeds.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    }

    bool row_ready(Coord y) const {
        return scratch_.row_stamp[static_cast<std::size_t>(y)] == stamp();
    }
    std::uint64_t stamp() const { return scratch_.stamp; }
    std::uint64_t& mark_word(Coord x, Coord y) {
        return scratch_
            .marks[static_cast<std::size_t>(y) * row_words_ + static_cast<std::size_t>(x) / 64];
    }
    static unsigned mark_bit(Coord x) { return static_cast<unsigned>(x) % 64; }
    bool marked(Coord x, Coord y) { return row_ready(y) && ((mark_word(x, y) >> mark_bit(x)) & 1); }

    void ready_row(Coord y) {
        if (row_ready(y)) return;
        std::fill_n(&scratch_.marks[static_cast<std::size_t>(y) * row_words_], row_words_,
                    std::uint64_t{0});
        scratch_.row_stamp[static_cast<std::size_t>(y)] = stamp();
    }

    // Marks are set and searched a word at a time, where the plain form goes bit by bit (the fill
    // benchmark 6.5 to 1.3 us: each of its fills crosses the last one's paint); flood_fill_by_pixel
    // is the plain form of the whole fill, and the tests hold the two to the same pixels.
    void mark(Coord left, Coord right, Coord y) {
        ready_row(y);
        for (Coord x = left; x <= right;) {
            const unsigned bit = mark_bit(x);
            const Coord count = std::min(Coord{64} - bit, right - x + 1);
            const std::uint64_t run =
                count == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << count) - 1);
            mark_word(x, y) |= run << bit;
            x += count;
        }
    }

    // The first pixel from x up to `limit` not yet marked, limit + 1 when all are.
    Coord first_unmarked(Coord x, Coord limit, Coord y) {
        while (x <= limit) {
            const std::uint64_t unmarked = ~mark_word(x, y) >> mark_bit(x);
            if (unmarked != 0) return std::min(x + std::countr_zero(unmarked), limit + 1);
            x += 64 - mark_bit(x);
        }
        return limit + 1;
    }

    void fill_span_around(Coord x, Coord y) {
        const Pixel* row = view_.at(0, y);
        Coord left = x;
        while (left > 0 && row[left - 1] != border_) --left;
        const Coord right = last_unlike(row, x, view_.width - 1, border_);
        mark(left, right, y);
        drawn_ = drawn_.joined(span(view_, y, left, right, paint_));
        if (y > 0) seed_runs(left, right, y - 1);
        if (y < view_.height - 1) seed_runs(left, right, y + 1);
    }

    // Seeds the first unmarked pixel of each fillable run of the row between left and right;
    // marked pixels are passed by the word (the row a span came from is all marked) and border
    // pixels eight at a time.
    void seed_runs(Coord left, Coord right, Coord y) {
        ready_row(y);
        const Pixel* row = view_.at(0, y);
        for (Coord x = first_unmarked(left, right, y); x <= right;
             x = first_unmarked(x, right, y)) {
            if (row[x] != border_) {
                push_seed(x, y);
                x = last_unlike(row, x, right, border_) + 1;
            } else {
                x = first_unlike(row, x + 1, right, border_);
            }
        }
    }

    View view_;
    Pixel paint_, border_;
    std::size_t row_words_;
    FillScratch& scratch_;
    Box drawn_;
};

// A fill in the border's own colour, as the scenery pictures fill: every painted pixel becomes
// border, so the view itself tells what is done and no marks are needed (the Cliffs frame 15.9 to
// 12.0 us against the span fill, which is its plain form). Each span found is kept
// with the range of the span it grew from; the row beyond it is searched under the whole span, the
// row it came from only past the parent's ends, which the parent already covered.
class BorderFill {
  public:
    BorderFill(const View& view, Pixel border, FillScratch& scratch)
        : view_(view), border_(border), segments_(scratch.segments) {
        segments_.clear();
    }

    ~BorderFill() {
        if (segments_.capacity() * sizeof(FillScratch::Segment) > kept_seed_bytes) segments_ = {};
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
        return drawn_;
    }

  private:
    const Pixel* row(Coord y) const { return view_.at(0, y); }

    void paint(Coord y, Coord left, Coord right) {
        drawn_ = drawn_.joined(span(view_, y, left, right, border_));
    }

    // Row y + dy is to be searched between left and right, the span just filled on row y.
    void look_at(Coord y, Coord left, Coord right, Coord dy) {
        if (y + dy < 0 || y + dy >= view_.height) return;
        segments_.push_back({static_cast<std::int32_t>(y), static_cast<std::int32_t>(left),
                             static_cast<std::int32_t>(right), static_cast<std::int32_t>(dy)});
    }

    // Fills every run of the row beyond the segment that touches it; a run that reaches past the
    // segment's ends also sends a search back towards the segment's row there.
    void fill_runs_beyond(const FillScratch::Segment& from) {
        const Coord y = from.y + from.dy;
        Coord x = from.left;
        if (row(y)[x] != border_) {
            Coord left = x;
            while (left > 0 && row(y)[left - 1] != border_) --left;
            if (left < from.left) look_at(y, left, from.left - 1, -from.dy);
            x = fill_run(left, x, y, from);
        }
        for (x = first_unlike(row(y), x, from.right, border_); x <= from.right;
             x = first_unlike(row(y), x, from.right, border_)) {
            x = fill_run(x, x, y, from);
        }
    }

    // Fills the run from left, whose right part starts at x; returns the pixel after its end.
    Coord fill_run(Coord left, Coord x, Coord y, const FillScratch::Segment& from) {
        const Coord right = last_unlike(row(y), x, view_.width - 1, border_);
        paint(y, left, right);
        look_at(y, left, right, from.dy);
        if (right > from.right) look_at(y, from.right + 1, right, -from.dy);
        return right + 1;
    }

    View view_;
    Pixel border_;
    std::vector<FillScratch::Segment>& segments_;
    Box drawn_;
};

}  // namespace

Box flood_fill(const View& view, Coord x, Coord y, Pixel paint, Pixel border,
               PrivateCache<FillScratch>& scratch) {
    if (paint == border) return BorderFill(view, border, scratch.get()).fill_from(x, y);
    return SpanFill(view, paint, border, scratch.get()).fill_from(x, y);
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

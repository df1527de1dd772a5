// Circles, ellipses and arcs against a plain per-pixel outline that tests every pixel against the
// page and every arc pixel with atan2: the fast outline plots whole quarters unchecked when the
// shape is on the page and orders arc pixels against the ends without atan2, so shapes at and
// across the page's edges and arc ends at, around and beyond every eighth of a turn must come
// out the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/primitive.h"
#include "support/test_backend.h"

namespace korvane::testing {
namespace {

constexpr double full_turn = 2 * std::numbers::pi;
constexpr float full_turn_float = static_cast<float>(full_turn);
constexpr float circle_aspect = 4.0f / 3.0f * 350.0f / 640.0f;

// The reference's own page of pixels.
using Pixels = std::vector<std::uint8_t>;

struct Arc {
    double start, end;

    bool contains(double t) const {
        return start <= end ? (t >= start && t <= end) : (t >= start || t <= end);
    }
};

double wrapped(double t) {
    t = std::fmod(t, full_turn);
    return t < 0 ? t + full_turn : t;
}

double arc_end(float angle) {
    if (angle >= 0 && angle <= full_turn_float) return angle;
    return wrapped(angle);
}

// The outline drawn the long way: every column and row of each half on its own, every pixel
// tested against the page, every arc pixel's angle taken with atan2.
class ReferenceOutline {
  public:
    ReferenceOutline(Pixels& page, long cx, long cy, long a, long b, std::uint8_t colour,
                     std::optional<Arc> arc)
        : page_(page), cx_(cx), cy_(cy), a_(a), b_(b), colour_(colour), arc_(arc) {}

    void draw() {
        if (a_ == 0 && b_ == 0) {
            plot(cx_, cy_, true);
            return;
        }
        const double a = static_cast<double>(a_), b = static_cast<double>(b_);
        const double diagonal = std::sqrt(a * a + b * b);
        const auto last_x = static_cast<long>(std::floor(a * a / diagonal));
        const auto last_y = static_cast<long>(std::floor(b * b / diagonal));
        for (long x = 0; x <= last_x; ++x) {
            const long y = row_for_column(x);
            for (const long sx : {1L, -1L}) {
                plot(cx_ + sx * x, cy_ - y, wanted(sx * x, y));
                plot(cx_ + sx * x, cy_ + y, wanted(sx * x, -y));
            }
        }
        for (long y = 0; y <= last_y; ++y) {
            const long x = column_for_row(y);
            for (const long sy : {1L, -1L}) {
                plot(cx_ + x, cy_ - sy * y, wanted(x, sy * y));
                plot(cx_ - x, cy_ - sy * y, wanted(-x, sy * y));
            }
        }
        long x = last_x, y = row_for_column(last_x);
        const long to_x = column_for_row(last_y), to_y = last_y;
        while (x != to_x || y != to_y) {
            x += x < to_x ? 1 : (x > to_x ? -1 : 0);
            y += y < to_y ? 1 : (y > to_y ? -1 : 0);
            for (const long sx : {1L, -1L}) {
                for (const long sy : {1L, -1L}) {
                    plot(cx_ + sx * x, cy_ - sy * y, wanted(sx * x, sy * y));
                }
            }
        }
    }

  private:
    long row_for_column(long x) const {
        if (a_ == 0) return b_;
        const double t = static_cast<double>(x) / a_;
        return static_cast<long>(std::floor(b_ * std::sqrt(std::max(0.0, 1 - t * t)) + 0.5));
    }

    long column_for_row(long y) const {
        if (b_ == 0) return a_;
        const double t = static_cast<double>(y) / b_;
        return static_cast<long>(std::floor(a_ * std::sqrt(std::max(0.0, 1 - t * t)) + 0.5));
    }

    void plot(long x, long y, bool wanted) {
        if (!wanted || x < 0 || x >= page_width || y < 0 || y >= page_height) return;
        page_[y * page_width + x] = colour_;
    }

    bool wanted(long px, long py) const {
        if (!arc_) return true;
        if (a_ > 0 && b_ > 0) {
            return arc_->contains(
                wrapped(std::atan2(static_cast<double>(py) / b_, static_cast<double>(px) / a_)));
        }
        if (b_ == 0) {
            const double t = std::acos(std::clamp(static_cast<double>(px) / a_, -1.0, 1.0));
            return arc_->contains(t) || arc_->contains(full_turn - t);
        }
        const double t = std::asin(std::clamp(static_cast<double>(py) / b_, -1.0, 1.0));
        return arc_->contains(wrapped(t)) || arc_->contains(wrapped(std::numbers::pi - t));
    }

    Pixels& page_;
    long cx_, cy_, a_, b_;
    std::uint8_t colour_;
    std::optional<Arc> arc_;
};

void reference_ellipse(Pixels& page, float cx, float cy, float rx, float ry, std::uint8_t colour,
                       std::optional<Arc> arc) {
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(rx) || !std::isfinite(ry)) {
        return;
    }
    if (rx < 0 || ry < 0) return;
    for (const float v : {cx, cy, rx, ry}) {
        if (std::fabs(v) > coordinate_limit) return;
    }
    ReferenceOutline(page, round_int(cx), round_int(cy), round_int(rx), round_int(ry), colour, arc)
        .draw();
}

void reference_arc(Pixels& page, float cx, float cy, float r, std::uint8_t colour, float start,
                   float end, float aspect) {
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(aspect)) return;
    const float rx = aspect <= 1 ? r : r / aspect;
    const float ry = aspect <= 1 ? r * aspect : r;
    reference_ellipse(page, cx, cy, rx, ry, colour, Arc{arc_end(start), arc_end(end)});
}

constexpr std::uint8_t ink = 14;

// The game's page and the reference page, compared after each shape over the rows it may reach
// and then cleared there; a stray pixel elsewhere still shows at the next whole-page check.
class EllipseReference : public ::testing::Test {
  protected:
    void SetUp() override {
        install_test_backend();
        set_screen(9);
    }

    Page& page() { return machine().display.pages[0]; }

    void check_rows(long cy, long b, const char* what) {
        const long top = std::clamp(cy - b - 1, 0L, long{page_height}),
                   bottom = std::clamp(cy + b + 2, 0L, long{page_height});
        if (top >= bottom) return;
        const std::size_t from = static_cast<std::size_t>(top) * page_width,
                          count = static_cast<std::size_t>(bottom - top) * page_width;
        if (std::memcmp(&page()[from], &expected_[from], count) != 0) {
            ADD_FAILURE() << what << ": first differing pixel at "
                          << first_difference() % page_width << ","
                          << first_difference() / page_width;
            ++failures_;
        }
        fill_box(0, static_cast<float>(top), page_width - 1, static_cast<float>(bottom - 1), 0);
        std::memset(&expected_[from], 0, count);
    }

    void check_page(const char* what) {
        if (!std::equal(page().begin(), page().end(), expected_.begin())) {
            ADD_FAILURE() << what << ": a stray pixel at " << first_difference() % page_width << ","
                          << first_difference() / page_width;
            ++failures_;
        }
        page().fill(0);
        std::fill(expected_.begin(), expected_.end(), 0);
    }

    std::size_t first_difference() {
        return static_cast<std::size_t>(
            std::mismatch(page().begin(), page().end(), expected_.begin()).first - page().begin());
    }

    // Draws the arc both ways (start = end = 0 to a whole turn would be a full ellipse) and
    // compares; a = across, b = down, as whole pixels.
    void arc_both_ways(float cx, float cy, long a, long b, float start, float end,
                       const char* what) {
        const float r = static_cast<float>(std::max(a, b));
        const auto fa = static_cast<float>(a), fb = static_cast<float>(b);
        // An upright line takes a horizontal radius that rounds to none.
        const float aspect = a >= b ? (a == 0 ? 1.0f : fb / fa) : (a == 0 ? 4 * fb : fb / fa);
        draw_arc(cx, cy, r, ink, start, end, aspect);
        reference_arc(expected_, cx, cy, r, ink, start, end, aspect);
        check_rows(std::lround(cy), b, what);
    }

    void ellipse_both_ways(float cx, float cy, long a, long b, const char* what) {
        arc_both_ways(cx, cy, a, b, 0, full_turn_float, what);
    }

    bool too_many_failures() const { return failures_ > 5; }

    Pixels expected_ = Pixels(Page::size(), 0);
    int failures_ = 0;
};

TEST_F(EllipseReference, EveryPairOfSemiAxesAroundThePageCentre) {
    // Up to 400 across and 300 down: from a dot to shapes that leave the page on every side.
    for (long a = 0; a <= 400 && !too_many_failures(); ++a) {
        for (long b = 0; b <= 300; b += a > 100 ? 3 : 1) {
            ellipse_both_ways(320, 175, a, b, "full ellipse at the centre");
        }
        check_page("full ellipse at the centre");
    }
}

TEST_F(EllipseReference, ShapesOnAndAcrossEveryPageEdge) {
    // Centres a pixel either side of where the shape first touches, reaches and leaves each edge.
    const long sizes[] = {0, 1, 2, 3, 5, 8, 13, 21, 45, 100};
    for (const long a : sizes) {
        for (const long b : sizes) {
            std::vector<long> xs, ys;
            for (const long d : {-1L, 0L, 1L}) {
                for (const long edge : {-a, 0L, a}) {
                    xs.push_back(edge + d);
                    xs.push_back(page_width - 1 - edge - d);
                }
                for (const long edge : {-b, 0L, b}) {
                    ys.push_back(edge + d);
                    ys.push_back(page_height - 1 - edge - d);
                }
            }
            for (const long x : xs) {
                for (const long y : ys) {
                    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
                    ellipse_both_ways(fx, fy, a, b, "full ellipse at an edge");
                    arc_both_ways(fx, fy, a, b, 1.5f, 5, "arc at an edge");
                    arc_both_ways(fx, fy, a, b, 5, 1.5f, "arc through 0 at an edge");
                }
            }
            check_page("shapes at the edges");
            if (too_many_failures()) return;
        }
    }
}

// Eighths of a turn as floats and their neighbours, below zero and past a whole turn too.
std::vector<float> arc_ends() {
    std::vector<float> ends;
    for (int k = -9; k <= 17; ++k) {
        const auto at = static_cast<float>(k * std::numbers::pi / 4);
        ends.push_back(at);
        ends.push_back(std::nextafter(at, -100.0f));
        ends.push_back(std::nextafter(at, 100.0f));
        ends.push_back(at + 0.01f);
    }
    ends.push_back(full_turn_float);
    ends.push_back(-0.0f);
    ends.push_back(1e-30f);
    ends.push_back(-1e-30f);
    return ends;
}

TEST_F(EllipseReference, ArcEndsAtAndAroundEveryEighthOfATurn) {
    // Circles, flat and upright ellipses and lines; a wide one leaves the page at the sides.
    struct Axes {
        long a, b;
    };
    const Axes shapes[] = {{1, 1},   {2, 10},  {7, 7},     {20, 15}, {45, 33}, {60, 48},
                           {100, 3}, {3, 100}, {150, 150}, {30, 0},  {0, 30},  {400, 120}};
    const std::vector<float> ends = arc_ends();
    for (const Axes& s : shapes) {
        for (const float start : ends) {
            for (const float end : ends) {
                arc_both_ways(320, 175, s.a, s.b, start, end, "arc");
            }
            if (too_many_failures()) return;
        }
        check_page("arcs");
    }
}

TEST_F(EllipseReference, RandomArcsAnywhere) {
    std::uint32_t state = 8;
    const auto next = [&state](int range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
    };
    for (int i = 0; i < 20000 && !too_many_failures(); ++i) {
        const auto cx = static_cast<float>(next(1400) - 380) + 0.25f * static_cast<float>(next(4));
        const auto cy = static_cast<float>(next(900) - 275) + 0.25f * static_cast<float>(next(4));
        const long a = next(i % 4 == 0 ? 400 : 60), b = next(i % 4 == 1 ? 300 : 60);
        const float start = static_cast<float>(next(4000) - 1000) / 200.0f;
        const float end = static_cast<float>(next(4000) - 1000) / 200.0f;
        arc_both_ways(cx, cy, a, b, start, i % 7 == 0 ? start : end, "random arc");
        if (i % 100 == 99) check_page("random arcs");
    }
}

TEST_F(EllipseReference, KeptOutlinesDrawTheSameWhenShapesComeBack) {
    // More sizes than outlines are kept, cycled, so each comes back both kept and dropped, at a
    // new place each time, whole and as arcs.
    for (int round = 0; round < 6 && !too_many_failures(); ++round) {
        for (long size = 1; size <= 24; ++size) {
            const long a = round % 2 == 0 ? size : 25 - size, b = (size * 7) % 40;
            const auto cx = static_cast<float>(60 + 23 * size + round);
            const auto cy = static_cast<float>(60 + 9 * size + 3 * round);
            ellipse_both_ways(cx, cy, a, b, "outline drawn again");
            arc_both_ways(cx, cy, a, b, 0.5f, 4.5f, "arc on an outline drawn again");
        }
        check_page("outlines drawn again");
    }
}

TEST_F(EllipseReference, CirclesOfFractionalRadiiAndCentres) {
    // draw_circle's own vertical radius rounds on its own: every quarter pixel up to 60.
    for (int q = 0; q <= 240 && !too_many_failures(); ++q) {
        const float r = static_cast<float>(q) / 4;
        for (const float cx : {2.5f, 40.25f, 320.5f, 637.75f}) {
            draw_circle(cx, 175.5f, r, ink);
            reference_ellipse(expected_, cx, 175.5f, r, r * circle_aspect, ink, std::nullopt);
            check_rows(176, static_cast<long>(r) + 1, "circle");
        }
        check_page("circles");
    }
}

}  // namespace
}  // namespace korvane::testing

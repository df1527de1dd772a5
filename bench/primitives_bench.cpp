// The drawing primitives against Allegro 4 and SDL2_gfx: the same shapes at the same fixed
// pseudo-random places on a 640x350 page, each library in its own benchmark of the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_machine.h"
#include "peers.h"
#include "platform/platform.h"

namespace korvane::bench {

namespace {

// The flood-fill region: 100x60 pixels inside a white outline.
constexpr int fill_left = 270, fill_top = 145, fill_width = 100, fill_height = 60;
constexpr int fill_border = 15;

struct Shape {
    int x1, y1, x2, y2, radius, colour;
};

// Lines span the page; boxes reach up to a quarter of it; circles have radii 5 to 50.
Shape shape_at(int i) {
    // Point i gives the first corner or centre, and its successor gives both the second corner and
    // the radius. Both indexes wrap at point_count, so i = 1023 pairs the last point with the
    // first. A successor with x = 639 gives radius 5 + 639 % 46 = 46. Colours run from 1 to 15, so
    // no shape is drawn in 0, the background.
    const auto& points = fixed_points();
    const Point a = points[i % point_count];
    const Point b = points[(i + 1) % point_count];
    return {a.x, a.y, b.x, b.y, 5 + b.x % 46, 1 + i % 15};
}

Shape box_at(int i) {
    Shape s = shape_at(i);
    // The second point becomes a size here: x = 400 makes the box 100 across. A first corner at
    // 600 then ends at 700, past the page's right edge, so clipping is part of the work.
    s.x2 = s.x1 + s.x2 / 4;
    s.y2 = s.y1 + s.y2 / 4;
    return s;
}

// The macro strings: a blind move to the point, then the 30 strokes.
std::vector<std::string> make_macros() {
    std::vector<std::string> macros;
    for (const Point& p : fixed_points()) {
        std::string text = "BM" + std::to_string(p.x) + "," + std::to_string(p.y);
        // Appends command and argument without a separator, so the first two moves add "R20D12".
        for (const Move& m : macro_moves) text += m.command + std::to_string(m.length);
        macros.push_back(text);
    }
    return macros;
}

const std::vector<std::string>& macros() {
    // Built on the first call and kept, so later calls cost only a lookup.
    static const std::vector<std::string> texts = make_macros();
    return texts;
}

// The peers draw the macro's strokes as the lines they are.
template <typename Page, typename Line>
void draw_strokes(Page* page, Line line, int i) {
    const Point start = fixed_points()[i % point_count];
    int x = start.x, y = start.y;
    for (const Move& m : macro_moves) {
        // Each stroke starts on the pixel where the last one ended. The colour depends on i alone,
        // so it stays the same through one macro.
        line(page, x, y, x + m.dx, y + m.dy, 1 + i % 15);
        x += m.dx;
        y += m.dy;
    }
}

struct Peers {
    AllegroPage* allegro = nullptr;
    GfxPage* gfx = nullptr;
};

// One shape with its drawing routine for each library. The iteration number i is the only input,
// so equal i means equal geometry in all of them.
struct PrimitiveCase {
    const char* name;
    void (*prepare)(Peers&);  // may be null
    void (*ours)(int i);
    void (*allegro)(AllegroPage*, int i);
    void (*gfx)(GfxPage*, int i);  // null: SDL2_gfx has no such primitive
};

void prepare_fill(Peers& peers) {
    // The outline lies outside the region: right is 270 + 100 + 1 = 371, leaving columns 271 to
    // 370, and bottom is 206, leaving rows 146 to 205.
    const int right = fill_left + fill_width + 1, bottom = fill_top + fill_height + 1;
    draw_box(fill_left, fill_top, right, bottom, fill_border);
    allegro_rect(peers.allegro, fill_left, fill_top, right, bottom, fill_border);
}

// Alternate paints, so every fill covers the whole region again.
int fill_paint(int i) {
    // Even i paints 1 and odd i paints 2. Repeating one paint would leave Allegro's fill nothing
    // to change, and neither value equals fill_border, so the outline survives every fill.
    return 1 + i % 2;
}

constexpr PrimitiveCase primitive_cases[] = {
    {"line", nullptr,
     [](int i) {
         const Shape s = shape_at(i);
         draw_line(s.x1, s.y1, s.x2, s.y2, s.colour);
     },
     [](AllegroPage* p, int i) {
         const Shape s = shape_at(i);
         allegro_line(p, s.x1, s.y1, s.x2, s.y2, s.colour);
     },
     [](GfxPage* p, int i) {
         const Shape s = shape_at(i);
         gfx_line(p, s.x1, s.y1, s.x2, s.y2, s.colour);
     }},
    {"box", nullptr,
     [](int i) {
         const Shape s = box_at(i);
         draw_box(s.x1, s.y1, s.x2, s.y2, s.colour);
     },
     [](AllegroPage* p, int i) {
         const Shape s = box_at(i);
         allegro_rect(p, s.x1, s.y1, s.x2, s.y2, s.colour);
     },
     [](GfxPage* p, int i) {
         const Shape s = box_at(i);
         gfx_rectangle(p, s.x1, s.y1, s.x2, s.y2, s.colour);
     }},
    {"filled_box", nullptr,
     [](int i) {
         const Shape s = box_at(i);
         fill_box(s.x1, s.y1, s.x2, s.y2, s.colour);
     },
     [](AllegroPage* p, int i) {
         const Shape s = box_at(i);
         allegro_rectfill(p, s.x1, s.y1, s.x2, s.y2, s.colour);
     },
     [](GfxPage* p, int i) {
         const Shape s = box_at(i);
         gfx_box(p, s.x1, s.y1, s.x2, s.y2, s.colour);
     }},
    {"circle", nullptr,
     [](int i) {
         const Shape s = shape_at(i);
         draw_circle(s.x1, s.y1, s.radius, s.colour);
     },
     [](AllegroPage* p, int i) {
         const Shape s = shape_at(i);
         allegro_circle(p, s.x1, s.y1, s.radius, s.colour);
     },
     [](GfxPage* p, int i) {
         const Shape s = shape_at(i);
         gfx_circle(p, s.x1, s.y1, s.radius, s.colour);
     }},
    {"flood_fill", prepare_fill,
     [](int i) { flood_fill(fill_left + 50, fill_top + 30, fill_paint(i), fill_border); },
     [](AllegroPage* p, int i) {
         // Allegro takes no border colour: it spreads over pixels that match the one at the start,
         // here (320, 175), and stops at the outline because that differs.
         allegro_floodfill(p, fill_left + 50, fill_top + 30, fill_paint(i));
     },
     nullptr},
    {"macro", nullptr, [](int i) { draw_macro(macros()[i % point_count]); },
     [](AllegroPage* p, int i) { draw_strokes(p, allegro_line, i); },
     [](GfxPage* p, int i) { draw_strokes(p, gfx_line, i); }},
};

enum class Library { korvane, allegro, sdl2_gfx };

void run_primitive(benchmark::State& state, const PrimitiveCase& c, Library library) {
    // Resets the game's page before prepare draws on it; the other order would wipe the outline.
    set_up_machine();
    Peers peers{open_allegro_page(), open_gfx_page()};
    // Builds the strings, and with them the fixed points, before timing starts, so the first
    // iteration isn't charged for it.
    macros();
    if (c.prepare != nullptr) c.prepare(peers);
    int i = 0;
    for (auto _ : state) {
        // The choice is made inside the timed loop, so each library's figure carries the same
        // small dispatch cost.
        switch (library) {
            case Library::korvane:
                c.ours(i);
                break;
            case Library::allegro:
                c.allegro(peers.allegro, i);
                break;
            case Library::sdl2_gfx:
                // Never null here, because register_primitives leaves out cases without a gfx
                // routine.
                c.gfx(peers.gfx, i);
                break;
        }
        ++i;
    }
    benchmark::DoNotOptimize(i);
    close_gfx_page(peers.gfx);
    close_allegro_page(peers.allegro);
}

int register_primitives() {
    // Names pair case and library, as in "line/korvane". Six cases with three libraries, less the
    // missing SDL2_gfx flood fill, make 17 benchmarks.
    for (const PrimitiveCase& c : primitive_cases) {
        const std::string name = c.name;
        benchmark::RegisterBenchmark((name + "/korvane").c_str(), run_primitive, c,
                                     Library::korvane);
        benchmark::RegisterBenchmark((name + "/allegro").c_str(), run_primitive, c,
                                     Library::allegro);
        if (c.gfx != nullptr) {
            benchmark::RegisterBenchmark((name + "/sdl2_gfx").c_str(), run_primitive, c,
                                         Library::sdl2_gfx);
        }
    }
    return 0;
}

// Exists for its initialiser, which registers the benchmarks during static initialisation, ahead
// of main. The returned 0 only gives it a value.
const int registered = register_primitives();

}  // namespace

}  // namespace korvane::bench

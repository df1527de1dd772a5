// The fills of the shipped pictures: every fill point lies inside a closed shape, and a vehicle
// cut by a screen edge is still filled wherever it shows.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <vector>

#include "mission/setup.h"
#include "mission_world.h"
#include "platform/platform.h"
#include "support/test_backend.h"

namespace korvane::testing {
namespace {

class FillPoints : public ::testing::Test {
  protected:
    void SetUp() override {
        install_test_backend();
        machine().files.data_directory = std::filesystem::path(KORVANE_SOURCE_DIR) / "data";
        world = start_values({"Defense", 1, 90, 200, 800});
        set_up_mission(world);
    }
    static const Page& page() { return machine().display.pages[1]; }
    static void clear() { fill_box(0, 0, 639, 349, 0); }
    MissionState world;
};

struct Fill {
    std::size_t start, end;  // the P command and its numbers in the macro text
    int paint, border;
};

// The P commands of a picture, with their colours (both are always given in the shipped data).
std::vector<Fill> fills_of(const std::string& macro) {
    std::vector<Fill> fills;
    for (std::size_t i = 0; i < macro.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(macro[i])) != 'P') continue;
        std::size_t end = i + 1;
        while (end < macro.size() &&
               (std::isdigit(static_cast<unsigned char>(macro[end])) || macro[end] == ',')) {
            ++end;
        }
        const std::string numbers = macro.substr(i + 1, end - i - 1);
        const std::size_t comma = numbers.find(',');
        fills.push_back(
            {i, end, std::stoi(numbers.substr(0, comma)), std::stoi(numbers.substr(comma + 1))});
    }
    return fills;
}

// The macro up to the fill `upto`, without the fills before it.
std::string outlines_before(const std::string& macro, const std::vector<Fill>& fills,
                            std::size_t upto) {
    std::string text;
    std::size_t from = 0;
    for (std::size_t i = 0; i < upto; ++i) {
        const Fill& f = fills[i];
        text += macro.substr(from, f.start - from);
        from = f.end;
    }
    return text + macro.substr(from, fills[upto].start - from);
}

struct Picture {
    std::string name;
    std::string macro;  // prefix and picture, as the mission draws it
};

std::vector<Picture> pictures(const MissionState& s) {
    std::set<int> units, posts = {8};
    for (const char* mode : mode_names) {
        MissionState m = start_values({mode, 1, 90, 200, 800});
        set_up_mission(m);
        for (float v : {m.unit_a.vehicle, m.unit_b.vehicle, m.unit_c.vehicle}) {
            if (v != 0) units.insert(round_int(v));
        }
        for (float v : {m.post1.vehicle, m.post2.vehicle, m.post3.vehicle, m.post4.vehicle}) {
            if (v != 0) posts.insert(round_int(v));
        }
    }
    std::vector<Picture> list;
    for (int v : units) {
        for (const char* turn : {"0", "-90", " 90"}) {
            list.push_back({"vehicle " + std::to_string(v) + " turned " + turn,
                            std::string("ta") + turn + "bm 320, 130" +
                                s.vehicle_lines[static_cast<std::size_t>(v)]});
        }
    }
    for (int v : posts) {
        list.push_back({"vehicle " + std::to_string(v) + " as a post",
                        "ta0bm 320, 249" + s.vehicle_lines[static_cast<std::size_t>(v)]});
    }
    const std::size_t count = static_cast<std::size_t>(round_int(s.stage_count));
    for (std::size_t n = 1; n <= count; ++n) {
        list.push_back({"stage " + std::to_string(n),
                        "s4ta0bm 320, 249" + s.stage_lines[n] + s.stage_lines[n + count]});
    }
    return list;
}

bool touches_page_edge(const Page& page, int colour) {
    for (int x = 0; x < page_width; ++x) {
        if (page[x] == colour || page[(page_height - 1) * page_width + x] == colour) return true;
    }
    for (int y = 0; y < page_height; ++y) {
        if (page[y * page_width] == colour || page[y * page_width + page_width - 1] == colour) {
            return true;
        }
    }
    return false;
}

int count_of(const Page& page, int colour) {
    int count = 0;
    for (const std::uint8_t p : page) count += p == colour;
    return count;
}

// Each fill point is tried on the picture's outlines alone, drawn up to that point: it must not
// sit on the border, and what it fills must be closed in, away from the page's edges.
TEST_F(FillPoints, EveryFillPointLiesInsideAClosedShape) {
    int checked = 0;
    for (const Picture& picture : pictures(world)) {
        const std::vector<Fill> fills = fills_of(picture.macro);
        for (std::size_t i = 0; i < fills.size(); ++i) {
            SCOPED_TRACE(picture.name + ", fill " + std::to_string(i + 1));
            const Fill& f = fills[i];
            clear();
            draw_macro(outlines_before(picture.macro, fills, i));
            const int px = round_int(machine().display.last_x);
            const int py = round_int(machine().display.last_y);
            ASSERT_TRUE(px >= 0 && px < page_width && py >= 0 && py < page_height);
            EXPECT_NE(page()[py * page_width + px], f.border)
                << "on the outline at " << px << "," << py;
            const int before = count_of(page(), f.paint);
            flood_fill(static_cast<float>(px), static_cast<float>(py), f.paint, f.border);
            EXPECT_GT(count_of(page(), f.paint), before)
                << "nothing to fill at " << px << "," << py;
            EXPECT_FALSE(touches_page_edge(page(), f.paint))
                << "the fill at " << px << "," << py << " leaks out of its shape";
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
}

// Units and posts are drawn while their anchor is on the screen, however much of the picture is
// past the edge: at every anchor near either edge the picture is the whole one slid and cut.
TEST_F(FillPoints, VehiclesCutByAScreenEdgeAreStillFilled) {
    for (const Picture& picture : pictures(world)) {
        if (picture.name.rfind("stage", 0) == 0) continue;
        const bool post = picture.name.find("post") != std::string::npos;
        const std::string prefix = picture.macro.substr(0, picture.macro.find("bm"));
        const std::string shape =
            picture.macro.substr(picture.macro.find(post ? "249" : "130") + 3);
        const std::string y = post ? " 249" : " 130";
        clear();
        draw_macro(prefix + "bm 320," + y + shape);
        const Page whole = page();
        for (int x = 0; x < page_width; ++x) {
            if (x > 45 && x < page_width - 45) continue;
            clear();
            draw_macro(prefix + "bm " + std::to_string(x) + "," + y + shape);
            int differing = 0;
            for (int row = 0; row < page_height; ++row) {
                for (int column = 0; column < page_width; ++column) {
                    const int from = column - x + 320;
                    const std::uint8_t expected = from >= 0 && from < page_width
                                                      ? whole[row * page_width + from]
                                                      : std::uint8_t{0};
                    differing += page()[row * page_width + column] != expected;
                }
            }
            EXPECT_EQ(differing, 0) << picture.name << " anchored at x " << x;
        }
    }
}

}  // namespace
}  // namespace korvane::testing

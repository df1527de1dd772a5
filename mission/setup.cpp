// Mission set-up: start values, the mode record, the counts and the pictures of the data files.
#include "mission/setup.h"

#include <cmath>
#include <initializer_list>

#include "platform/platform.h"

namespace korvane {

namespace {

std::string shown_number(float value) {
    std::string text = to_text(value);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

// A count that sizes a picture table must be a number of lines the table can hold.
void check_count(const char* file, const char* name, float count, float limit) {
    if (!(count >= 0 && count <= limit)) {
        fail(file, std::string(name) + " is " + shown_number(count) +
                       "; it must lie between 0 and " + shown_number(limit));
    }
}

// A picture line that would make every frame slow is a broken file, not a picture.
void check_picture_line(const char* file, float line_number, const std::string& line) {
    const std::string at = "line " + shown_number(line_number);
    if (line.size() > longest_picture_line) {
        fail(file, at + " is " + std::to_string(line.size()) +
                       " bytes long; a picture line may be at most " +
                       std::to_string(longest_picture_line));
    }
    const MacroCost cost = macro_cost(line);
    if (cost.strokes > most_picture_strokes) {
        fail(file, at + " draws " + std::to_string(cost.strokes) +
                       " strokes; a picture line may draw at most " +
                       std::to_string(most_picture_strokes));
    }
    if (cost.fills > most_picture_fills) {
        fail(file, at + " has " + std::to_string(cost.fills) +
                       " fills; a picture line may have at most " +
                       std::to_string(most_picture_fills));
    }
}

// The lines 1 ... count of the open file into the table, whose element 0 stays empty.
void read_picture_lines(const char* file, std::vector<std::string>& lines, float count) {
    for (float i = 1; i <= count; i = i + 1) {
        std::string& line = lines[static_cast<std::size_t>(round_int(i))];
        line = read_line();
        check_picture_line(file, i, line);
    }
}

}  // namespace

const std::string& picture_at(const std::vector<std::string>& lines, float index) {
    static const std::string empty;
    if (!(index > -1 && index < static_cast<float>(lines.size()))) return empty;
    const int i = round_int(index);
    if (i < 0 || static_cast<std::size_t>(i) >= lines.size()) return empty;
    return lines[static_cast<std::size_t>(i)];
}

MissionState start_values(const MissionInputs& inputs) {
    MissionState s;
    static_cast<MissionInputs&>(s) = inputs;
    s.aim_x = 320;
    s.aim_y = 130;
    s.ship_x = 320;
    s.horizon_y = 250;
    s.view_heading = 0;
    s.deg_to_rad = 0.0174533f;
    s.unit_a = {.angle = 0, .step = -0.1f, .range = 600, .height = 150, .health = 100};
    s.unit_b = {.angle = 180, .step = -0.1f, .range = 500, .height = 40, .health = 100};
    s.unit_c = {.angle = 220, .step = -0.1f, .range = 700, .height = 80, .health = 100};
    return s;
}

void read_mode_record(MissionState& s) {
    open_text("modes.kfs");
    const std::string key = lower_case(s.mode_name);
    // The search needs no end test of its own: at the end of the file read_line ends the program
    // with its message, so a mode the file lacks stops here.
    while (lower_case(read_line()) != key) {
    }
    s.unit_a.vehicle = read_number();
    s.unit_b.vehicle = read_number();
    s.unit_c.vehicle = read_number();
    for (Post* post : {&s.post1, &s.post2, &s.post3, &s.post4}) {
        post->vehicle = read_number();
        post->bearing = read_number();
    }
    s.scenery_bearing = read_number();
    s.kills_to_win = read_number();
    close_files();
    if (!(s.kills_to_win > 0)) {
        fail("modes.kfs", "kills to win of mode \"" + s.mode_name + "\" is " +
                              shown_number(s.kills_to_win) + "; it must be more than 0");
    }
}

void read_counts(MissionState& s) {
    open_text("options.kfs");
    s.stage_count = read_number();
    s.vehicle_count = read_number();
    close_files();
    check_count("options.kfs", "stage count", s.stage_count, most_picture_lines / 2);
    check_count("options.kfs", "vehicle count", s.vehicle_count, most_picture_lines);
    s.stage_lines.assign(static_cast<std::size_t>(round_int(s.stage_count * 2)) + 1, {});
    s.vehicle_lines.assign(static_cast<std::size_t>(round_int(s.vehicle_count)) + 1, {});
}

void read_stage_lines(MissionState& s) {
    open_text("escenari.kfs");
    read_picture_lines("escenari.kfs", s.stage_lines, s.stage_count * 2);
    close_files();
}

void read_vehicle_lines(MissionState& s) {
    open_text("vehic.kfs");
    read_picture_lines("vehic.kfs", s.vehicle_lines, s.vehicle_count);
    close_files();
}

void set_up_mission(MissionState& s) {
    set_color(15);
    read_mode_record(s);
    read_counts(s);
    read_stage_lines(s);
    read_vehicle_lines(s);
    seed_random(timer_seconds());
    set_screen(9, 1, 0);
    s.locked_health = s.unit_a.health;
}

}  // namespace korvane

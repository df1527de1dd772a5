// The turtle drawing language: moves from the pen, colours, unit length, turn and fills.
//
// Reading rules: letters in either case; anything that is not a command (blanks, punctuation,
// stray digits) is skipped. A number is an optional + or - followed by decimal digits; blanks may
// come before it. Without digits a command takes its default. Numbers saturate at number_limit,
// which keeps every later product finite.
//
//   U D L R E F G H [n]  move n units (default 1): up, down, left, right and the four diagonals
//   M x,y                move to (x, y); by (x, y) units when x is written with a sign
//   B, N                 prefixes of the next move: B moves without drawing, N returns the pen
//   C [n]                drawing colour n (default -1, the foreground)
//   S [n]                unit of n/4 pixels (default 4); a negative n is ignored
//   TA [a], A [n]        turn later moves a degrees (default 0) or n * 90 degrees
//   P [p][,b]            flood fill at the pen in p (default the drawing colour) up to b
//                        (default: the paint colour)
//
// An M without its comma is dropped, along with its prefixes.
//
// The pictures of a mission are hundreds of strokes a frame, so a string is read through a byte
// table, and its strokes go straight onto the page in one colour, the page and colour looked up
// once per string rather than once per stroke as draw_line would.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/raster.h"

namespace korvane {

namespace {

constexpr long number_limit = 1'000'000'000;

// The eight moves come first, in the order of `unit_steps`.
enum class Command : std::uint8_t {
    up,
    down,
    left,
    right,
    up_right,
    down_right,
    down_left,
    up_left,
    blind,
    return_pen,
    move_to,
    colour,
    unit,
    turn_prefix,
    quarter_turns,
    paint,
    none,
};

constexpr std::string_view command_letters = "udlrefghbnmcstap";  // in the order of Command

struct Step {
    float dx, dy;  // screen units per step, y downwards
};

constexpr std::array<Step, 8> unit_steps = {
    {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}}};

constexpr std::array<Command, 256> command_table = [] {
    std::array<Command, 256> table{};
    table.fill(Command::none);
    for (std::size_t i = 0; i < command_letters.size(); ++i) {
        const auto lower = static_cast<unsigned char>(command_letters[i]);
        table[lower] = static_cast<Command>(i);
        table[lower - 'a' + 'A'] = static_cast<Command>(i);
    }
    return table;
}();

char lowered(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_digit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

struct Number {
    long value = 0;
    bool present = false;  // digits were written
    bool has_sign = false;
};

class MacroReader {
  public:
    explicit MacroReader(std::string_view text)
        : next_(text.data()), end_(text.data() + text.size()) {}

    bool at_end() const { return next_ == end_; }
    Command next_command() { return command_table[static_cast<unsigned char>(*next_++)]; }

    // Consumes `c` (after blanks) when it comes next.
    bool take(char c) {
        skip_blanks();
        if (at_end() || lowered(*next_) != c) return false;
        ++next_;
        return true;
    }

    Number read_number() {
        skip_blanks();
        Number number;
        bool negative = false;
        if (!at_end() && (*next_ == '+' || *next_ == '-')) {
            number.has_sign = true;
            negative = *next_ == '-';
            ++next_;
        }
        const char* first_digit = next_;
        long value = 0;
        for (; !at_end() && is_digit(*next_); ++next_) {
            value = std::min(number_limit, value * 10 + (*next_ - '0'));
        }
        number.present = next_ != first_digit;
        number.value = negative ? -value : value;
        return number;
    }

    long read_value(long fallback) {
        const Number number = read_number();
        return number.present ? number.value : fallback;
    }

  private:
    void skip_blanks() {
        while (!at_end() && is_blank(*next_)) ++next_;
    }

    const char* next_;
    const char* end_;
};

struct Point {
    float x, y;
};

// A quarter turn keeps its cosine and sine, each 0, 1 or -1, as floats too: turning by them in
// single precision gives the very bits the double products give, zero signs included, since
// every product is exact and at most one term of each sum is not zero.
struct Rotation {
    double c, s;
    bool quarter;
    float quarter_c, quarter_s;
};

// Right angles turn exactly, so long runs of turned moves do not drift off their rows.
Rotation rotation_for(float degrees) {
    const double turn = std::fmod(static_cast<double>(degrees), 360.0);
    if (turn == std::floor(turn / 90) * 90) {
        constexpr std::array<Rotation, 4> quarter_turns = {
            {{1, 0, true, 1, 0}, {0, 1, true, 0, 1}, {-1, 0, true, -1, 0}, {0, -1, true, 0, -1}}};
        return quarter_turns[((static_cast<long>(turn) / 90) % 4 + 4) % 4];
    }
    const double radians = turn * std::numbers::pi / 180;
    return {std::cos(radians), std::sin(radians), false, 0, 0};
}

Point rotated(float dx, float dy, const Rotation& r) {
    if (r.quarter) {
        return {dx * r.quarter_c + dy * r.quarter_s, -dx * r.quarter_s + dy * r.quarter_c};
    }
    return {static_cast<float>(dx * r.c + dy * r.s), static_cast<float>(-dx * r.s + dy * r.c)};
}

class Turtle {
  public:
    explicit Turtle(DisplayState& display)
        : display_(display),
          pen_{display.last_x, display.last_y},
          colour_(resolve_colour(display.drawing_colour)) {}

    ~Turtle() {
        display_.last_x = pen_.x;
        display_.last_y = pen_.y;
    }

    void run(MacroReader& reader) {
        while (!reader.at_end()) command(reader.next_command(), reader);
    }

  private:
    void command(Command command, MacroReader& reader) {
        if (command < Command::blind) {
            const Step step = unit_steps[static_cast<std::size_t>(command)];
            const auto steps = static_cast<float>(reader.read_value(1));
            move_by(step.dx * steps, step.dy * steps);
            return;
        }
        switch (command) {
            case Command::blind:
                no_draw_ = true;
                break;
            case Command::return_pen:
                return_pen_ = true;
                break;
            case Command::move_to:
                move_command(reader);
                break;
            case Command::colour:
                set_colour(static_cast<int>(reader.read_value(-1)));
                break;
            case Command::unit:
                set_unit(reader.read_value(4));
                break;
            case Command::turn_prefix:
                if (reader.take('a'))
                    display_.macro_turn = static_cast<float>(reader.read_value(0));
                break;
            case Command::quarter_turns:
                display_.macro_turn = static_cast<float>(reader.read_value(0)) * 90;
                break;
            case Command::paint:
                fill_command(reader);
                break;
            default:
                break;
        }
    }

    void move_command(MacroReader& reader) {
        const Number x = reader.read_number();
        if (!reader.take(',')) {
            no_draw_ = return_pen_ = false;
            return;
        }
        const auto y = static_cast<float>(reader.read_value(0));
        if (x.has_sign) {
            move_by(static_cast<float>(x.value), y);
        } else {
            finish_move({static_cast<float>(x.value), y});
        }
    }

    // A move of (dx, dy) units on the screen, scaled and turned.
    void move_by(float dx, float dy) {
        const float unit = display_.macro_scale / 4;
        const Point step = rotated(dx * unit, dy * unit, rotation());
        finish_move({pen_.x + step.x, pen_.y + step.y});
    }

    // A picture turns all its moves by one angle: its cosine and sine are worked out once.
    const Rotation& rotation() {
        if (display_.macro_turn != rotation_turn_) {
            rotation_turn_ = display_.macro_turn;
            rotation_ = rotation_for(rotation_turn_);
        }
        return rotation_;
    }

    void finish_move(Point target) {
        if (!no_draw_) stroke(target);
        if (!return_pen_) pen_ = target;
        no_draw_ = return_pen_ = false;
    }

    // What draw_line would do from the pen: the colour becomes the drawing colour, the page counts
    // as changed, and the line is drawn in graphics mode only.
    void stroke(Point target) {
        display_.drawing_colour = colour_;
        if (Page* page = stroke_page()) {
            raster_stroke(*page, pen_.x, pen_.y, target.x, target.y,
                          static_cast<std::uint8_t>(colour_));
        }
    }

    Page* stroke_page() {
        if (!page_looked_up_) {
            page_looked_up_ = true;
            if (display_.mode == 9) {
                ++display_.changes;
                page_ = &display_.pages[display_.active_page];
            }
        }
        return page_;
    }

    void set_colour(int colour) {
        colour_ = resolve_colour(colour);
        display_.drawing_colour = colour_;
    }

    void set_unit(long quarters) {
        if (quarters >= 0) display_.macro_scale = static_cast<float>(quarters);
    }

    void fill_command(MacroReader& reader) {
        const auto paint = static_cast<int>(reader.read_value(colour_));
        const int border = reader.take(',') ? static_cast<int>(reader.read_value(-1)) : -1;
        flood_fill(pen_.x, pen_.y, paint, border);
    }

    DisplayState& display_;
    Point pen_;
    int colour_;
    bool no_draw_ = false;
    bool return_pen_ = false;
    float rotation_turn_ = 0;
    Rotation rotation_ = rotation_for(0);
    bool page_looked_up_ = false;
    Page* page_ = nullptr;
};

}  // namespace

void draw_macro(std::string_view text) {
    MacroReader reader(text);
    Turtle turtle(machine().display);
    turtle.run(reader);
}

}  // namespace korvane

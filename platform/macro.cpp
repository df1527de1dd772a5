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
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string_view>

#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/raster.h"

namespace korvane {

namespace {

constexpr long number_limit = 1'000'000'000;

struct Direction {
    char letter;
    int dx, dy;  // screen units per step, y downwards
};

constexpr std::array<Direction, 8> directions = {{{'u', 0, -1},
                                                  {'d', 0, 1},
                                                  {'l', -1, 0},
                                                  {'r', 1, 0},
                                                  {'e', 1, -1},
                                                  {'f', 1, 1},
                                                  {'g', -1, 1},
                                                  {'h', -1, -1}}};

const Direction* direction_for(char letter) {
    for (const Direction& direction : directions) {
        if (direction.letter == letter) return &direction;
    }
    return nullptr;
}

char lowered(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

struct Number {
    long value = 0;
    bool present = false;  // digits were written
    bool has_sign = false;
};

class MacroReader {
  public:
    explicit MacroReader(std::string_view text) : text_(text) {}

    bool at_end() const { return position_ >= text_.size(); }
    char next() { return lowered(text_[position_++]); }

    // Consumes `c` (after blanks) when it comes next.
    bool take(char c) {
        skip_blanks();
        if (at_end() || lowered(text_[position_]) != c) return false;
        ++position_;
        return true;
    }

    Number read_number() {
        skip_blanks();
        Number number;
        bool negative = false;
        if (!at_end() && (text_[position_] == '+' || text_[position_] == '-')) {
            number.has_sign = true;
            negative = text_[position_] == '-';
            ++position_;
        }
        while (!at_end() && is_digit(text_[position_])) {
            number.present = true;
            number.value = std::min(number_limit, number.value * 10 + (text_[position_] - '0'));
            ++position_;
        }
        if (negative) number.value = -number.value;
        return number;
    }

    long read_value(long fallback) {
        const Number number = read_number();
        return number.present ? number.value : fallback;
    }

  private:
    void skip_blanks() {
        while (!at_end() && is_blank(text_[position_])) ++position_;
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

struct Point {
    float x, y;
};

struct Rotation {
    double c, s;
};

// Right angles turn exactly, so long runs of turned moves do not drift off their rows.
Rotation rotation_for(float degrees) {
    const double turn = std::fmod(static_cast<double>(degrees), 360.0);
    if (turn == std::floor(turn / 90) * 90) {
        constexpr std::array<Rotation, 4> quarter_turns = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
        return quarter_turns[((static_cast<long>(turn) / 90) % 4 + 4) % 4];
    }
    const double radians = turn * std::numbers::pi / 180;
    return {std::cos(radians), std::sin(radians)};
}

Point rotated(float dx, float dy, Rotation r) {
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
        while (!reader.at_end()) command(reader.next(), reader);
    }

  private:
    void command(char letter, MacroReader& reader) {
        if (const Direction* direction = direction_for(letter)) {
            const auto steps = static_cast<float>(reader.read_value(1));
            move_by(direction->dx * steps, direction->dy * steps);
            return;
        }
        switch (letter) {
            case 'b':
                no_draw_ = true;
                break;
            case 'n':
                return_pen_ = true;
                break;
            case 'm':
                move_command(reader);
                break;
            case 'c':
                set_colour(static_cast<int>(reader.read_value(-1)));
                break;
            case 's':
                set_unit(reader.read_value(4));
                break;
            case 't':
                if (reader.take('a'))
                    display_.macro_turn = static_cast<float>(reader.read_value(0));
                break;
            case 'a':
                display_.macro_turn = static_cast<float>(reader.read_value(0)) * 90;
                break;
            case 'p':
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
    Rotation rotation() {
        if (display_.macro_turn != rotation_turn_) {
            rotation_turn_ = display_.macro_turn;
            rotation_ = rotation_for(rotation_turn_);
        }
        return rotation_;
    }

    void finish_move(Point target) {
        if (!no_draw_) draw_line(pen_.x, pen_.y, target.x, target.y, colour_);
        if (!return_pen_) pen_ = target;
        no_draw_ = return_pen_ = false;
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
    Rotation rotation_{1, 0};
};

}  // namespace

void draw_macro(std::string_view text) {
    MacroReader reader(text);
    Turtle turtle(machine().display);
    turtle.run(reader);
}

}  // namespace korvane

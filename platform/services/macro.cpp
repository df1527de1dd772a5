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
// Every stroke is the line draw_line draws from the pen and every P a flood_fill at it; the turtle
// itself keeps only the reading, the pen, the turn and the unit. The game draws the same long
// pictures every frame behind a position that changes: what follows a string's first M is read into
// commands once and kept, and the next string with that very tail replays them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/primitive.h"

namespace korvane {

namespace {

constexpr std::int32_t number_limit = 1'000'000'000;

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
    // Read commands only: an M by its signed x, and an M without its comma.
    move_by,
    move_dropped,
};

constexpr std::string_view command_letters = "udlrefghbnmcstap";  // in the order of Command

struct Step {
    int dx, dy;  // screen units per step, y downwards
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
    std::int32_t value = 0;
    bool present = false;  // digits were written
    bool has_sign = false;
};

// A command as the turtle takes it, its numbers read: moves carry their steps in `first`, M its x
// and y, C, S, TA and A their number; P its paint in `first` (when `present`) and its border.
// A B before it is carried as `blind`, so the many blind moves of a picture are one command each.
struct Token {
    std::int32_t first = 0, second = 0;
    std::uint8_t command = 0;
    bool present = false;
    bool blind = false;
};

Command command_of(const Token& token) {
    return static_cast<Command>(token.command);
}

// Reading depends on nothing but the bytes from where it stands, so a string's tail reads into
// the same commands on its own as it does behind any start.
class MacroReader {
  public:
    explicit MacroReader(std::string_view text)
        : next_(text.data()), end_(text.data() + text.size()) {}

    std::string_view rest() const { return {next_, static_cast<std::size_t>(end_ - next_)}; }

    // The next command that does anything, or false at the end of the text. A B only holds off
    // the next move's stroke, so one that no command follows does nothing.
    bool next(Token& token) {
        token.blind = false;
        while (next_ != end_) {
            const Command command = command_table[static_cast<unsigned char>(*next_++)];
            if (command == Command::blind) {
                token.blind = true;
            } else if (read_command(command, token)) {
                return true;
            }
        }
        return false;
    }

  private:
    bool read_command(Command command, Token& token) {
        token.command = static_cast<std::uint8_t>(command);
        if (command < Command::blind) {
            token.first = read_value(1);
            return true;
        }
        switch (command) {
            case Command::return_pen:
                return true;
            case Command::move_to:
                read_move(token);
                return true;
            case Command::colour:
                token.first = read_value(-1);
                return true;
            case Command::unit:
                token.first = read_value(4);
                return true;
            case Command::turn_prefix:
                if (!take('a')) return false;
                token.first = read_value(0);
                return true;
            case Command::quarter_turns:
                token.first = read_value(0);
                return true;
            case Command::paint: {
                const Number paint = read_number();
                token.present = paint.present;
                token.first = paint.value;
                token.second = take(',') ? read_value(-1) : -1;
                return true;
            }
            default:
                return false;
        }
    }

    void read_move(Token& token) {
        const Number x = read_number();
        if (!take(',')) {
            token.command = static_cast<std::uint8_t>(Command::move_dropped);
            return;
        }
        if (x.has_sign) token.command = static_cast<std::uint8_t>(Command::move_by);
        token.first = x.value;
        token.second = read_value(0);
    }

    bool at_end() const { return next_ == end_; }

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
        std::int32_t value = 0;
        // Saturating before the product keeps it inside 32 bits.
        for (; !at_end() && is_digit(*next_); ++next_) {
            value = value >= number_limit / 10
                        ? number_limit
                        : std::min(number_limit, value * 10 + (*next_ - '0'));
        }
        number.present = next_ != first_digit;
        number.value = negative ? -value : value;
        return number;
    }

    std::int32_t read_value(std::int32_t fallback) {
        const Number number = read_number();
        return number.present ? number.value : fallback;
    }

    void skip_blanks() {
        while (!at_end() && is_blank(*next_)) ++next_;
    }

    const char* next_;
    const char* end_;
};

struct Point {
    float x, y;
};

// A turn keeps its cosine and sine; a right angle's are each 0, 1 or -1, kept whole for the moves
// in whole pixels too.
struct Rotation {
    double c, s;
    bool quarter;
    std::int64_t whole_c, whole_s;
};

constexpr Rotation no_turn = {1, 0, true, 1, 0};

// Right angles turn exactly, so long runs of turned moves do not drift off their rows.
Rotation rotation_for(float degrees) {
    const double turn = std::fmod(static_cast<double>(degrees), 360.0);
    if (turn == std::floor(turn / 90) * 90) {
        constexpr std::array<Rotation, 4> quarter_turns = {
            {no_turn, {0, 1, true, 0, 1}, {-1, 0, true, -1, 0}, {0, -1, true, 0, -1}}};
        return quarter_turns[((static_cast<int>(turn) / 90) % 4 + 4) % 4];
    }
    const double radians = turn * std::numbers::pi / 180;
    return {std::cos(radians), std::sin(radians), false, 0, 0};
}

Point rotated(float dx, float dy, const Rotation& r) {
    return {static_cast<float>(dx * r.c + dy * r.s), static_cast<float>(-dx * r.s + dy * r.c)};
}

// Pens and steps in whole pixels up to this far: every float sum and product of such moves is
// exact, so the whole-pixel moves below give the very values the float moves give.
constexpr std::int64_t whole_limit = std::int64_t{1} << 22;

bool in_whole_range(std::int64_t v) {
    return v >= -whole_limit && v <= whole_limit;
}

// -0 is left to the float moves, which keep its sign. A round trip through the integer tells a
// whole number without a call to floor.
bool is_whole(float v, std::int64_t& whole) {
    if (!(std::fabs(v) <= static_cast<float>(whole_limit))) return false;
    whole = static_cast<std::int64_t>(v);
    return static_cast<float>(whole) == v && !(whole == 0 && std::signbit(v));
}

// The pixels a unit when the scale is a whole number of them, else -1.
std::int64_t whole_unit_of(float quarters) {
    std::int64_t q = 0;
    return is_whole(quarters, q) && q >= 0 && q % 4 == 0 ? q / 4 : -1;
}

class Turtle {
  public:
    explicit Turtle(DisplayState& display)
        : display_(display),
          pen_{display.last_x, display.last_y},
          colour_(resolve_colour(display.drawing_colour)),
          whole_unit_(whole_unit_of(display.macro_scale)) {
        turn_to(display.macro_turn);
    }

    ~Turtle() {
        display_.last_x = pen_.x;
        display_.last_y = pen_.y;
    }

    void take(const Token& token) {
        no_draw_ = no_draw_ || token.blind;
        const Command command = command_of(token);
        if (command < Command::blind) {
            const Step step = unit_steps[static_cast<std::size_t>(command)];
            const std::int64_t steps = token.first;
            if (whole_move_by(step.dx * steps, step.dy * steps)) return;
            const auto float_steps = static_cast<float>(steps);
            move_by(static_cast<float>(step.dx) * float_steps,
                    static_cast<float>(step.dy) * float_steps);
            return;
        }
        switch (command) {
            case Command::return_pen:
                return_pen_ = true;
                break;
            case Command::move_to:
                if (whole_pen_ && in_whole_range(token.first) && in_whole_range(token.second)) {
                    finish_whole_move(token.first, token.second);
                } else {
                    move_to({static_cast<float>(token.first), static_cast<float>(token.second)});
                }
                break;
            case Command::move_by:
                if (whole_move_by(token.first, token.second)) break;
                move_by(static_cast<float>(token.first), static_cast<float>(token.second));
                break;
            case Command::move_dropped:
                no_draw_ = return_pen_ = false;
                break;
            case Command::colour:
                colour_ = resolve_colour(token.first);
                display_.drawing_colour = colour_;
                // The strokes' preamble is done but for their colour.
                if (strokes_) strokes_->colour = static_cast<raster::Pixel>(colour_);
                break;
            case Command::unit:
                if (token.first < 0) break;
                display_.macro_scale = static_cast<float>(token.first);
                whole_unit_ = whole_unit_of(display_.macro_scale);
                if (!whole_pen_) note_pen();
                break;
            case Command::turn_prefix:
                turn_to(static_cast<float>(token.first));
                break;
            case Command::quarter_turns:
                turn_to(static_cast<float>(token.first) * 90);
                break;
            case Command::paint:
                flood_fill(pen_.x, pen_.y, token.present ? token.first : colour_, token.second);
                strokes_.reset();  // the fill's colour became the drawing colour
                break;
            default:
                break;
        }
    }

  private:
    // A move of (dx, dy) units on the screen, scaled and turned.
    void move_by(float dx, float dy) {
        const float unit = display_.macro_scale / 4;
        const Point step = rotated(dx * unit, dy * unit, rotation_);
        move_to({pen_.x + step.x, pen_.y + step.y});
    }

    void move_to(Point target) {
        if (!no_draw_ && begin_strokes(target.x, target.y)) {
            draw_stroke(*strokes_->page, strokes_->colour, pen_.x, pen_.y, target.x, target.y);
        }
        if (!return_pen_) {
            pen_ = target;
            note_pen();
        }
        no_draw_ = return_pen_ = false;
    }

    // The whole-pixel form of move_by, taken while the pen, the unit and the turn are whole and
    // the step is within whole_limit; move_by is its plain form, and the tests hold the two to
    // the same pixels and pen bits (the macro benchmark 650 to 533 ns, the Open Sea frame 16.5 to
    // 15.2 us). Steps are read saturated at number_limit and a whole unit is at most
    // whole_limit / 4, so the products cannot overflow.
    bool whole_move_by(std::int64_t dx, std::int64_t dy) {
        if (!whole_pen_ || whole_unit_ < 0 || !rotation_.quarter) return false;
        const std::int64_t ux = dx * whole_unit_, uy = dy * whole_unit_;
        if (!in_whole_range(ux) || !in_whole_range(uy)) return false;
        const Rotation& r = rotation_;
        finish_whole_move(whole_x_ + ux * r.whole_c + uy * r.whole_s,
                          whole_y_ - ux * r.whole_s + uy * r.whole_c);
        return true;
    }

    void finish_whole_move(std::int64_t x, std::int64_t y) {
        if (!no_draw_ && begin_strokes(static_cast<float>(x), static_cast<float>(y))) {
            strokes_->page->draw([&](const raster::View& view) {
                return raster::line(view, whole_x_, whole_y_, x, y, strokes_->colour);
            });
        }
        if (!return_pen_) {
            pen_ = {static_cast<float>(x), static_cast<float>(y)};
            whole_x_ = x;
            whole_y_ = y;
            whole_pen_ = in_whole_range(x) && in_whole_range(y);
        }
        no_draw_ = return_pen_ = false;
    }

    // Only a whole unit and turn move in whole pixels: without them the pen is not looked at, and
    // it is when they come.
    void note_pen() {
        whole_pen_ = whole_unit_ >= 0 && rotation_.quarter && is_whole(pen_.x, whole_x_) &&
                     is_whole(pen_.y, whole_y_);
    }

    // The strokes share one preamble, begun at the first of them and again after a fill, whose
    // colour became the drawing colour; false when they draw nothing.
    bool begin_strokes(float x, float y) {
        if (!strokes_) strokes_ = begin_primitive(colour_, x, y, {});
        return strokes_->page != nullptr;
    }

    // A picture turns all its moves by one angle: its cosine and sine are worked out once.
    void turn_to(float degrees) {
        display_.macro_turn = degrees;
        if (degrees != rotation_turn_) {
            rotation_turn_ = degrees;
            rotation_ = rotation_for(degrees);
        }
        if (!whole_pen_) note_pen();
    }

    DisplayState& display_;
    Point pen_;
    int colour_;
    bool no_draw_ = false;
    bool return_pen_ = false;
    float rotation_turn_ = 0;
    Rotation rotation_ = no_turn;
    std::optional<Primitive> strokes_;
    // The pen in whole pixels too, when whole_pen_ says it is one: the very values of pen_, kept
    // rather than converted from it at each move, which made the City frame 6 % slower.
    bool whole_pen_ = false;
    std::int64_t whole_x_ = 0, whole_y_ = 0;
    std::int64_t whole_unit_;
};

bool is_move_command(const Token& token) {
    const Command command = command_of(token);
    return command == Command::move_to || command == Command::move_by ||
           command == Command::move_dropped;
}

}  // namespace

// The tails drawn lately, the least recently used making room: at most kept_tails of them and
// macro_tail_budget bytes of text and commands in all, room for the longest stage and vehicle
// pictures a world may have, all kept at once. Tails shorter than shortest_kept_tail are read each
// time, as their reading costs less than keeping them, and so is a tail too big to keep. Reading
// every time is the plain form (the City frame 16.7 to 12.8 us).
struct MacroTails {
    static constexpr std::size_t kept_tails = 8;
    static constexpr std::size_t shortest_kept_tail = 64;
    struct Tail {
        std::string text;
        std::vector<Token> tokens;
        std::uint64_t last_use;

        std::size_t bytes() const { return text.capacity() + tokens.capacity() * sizeof(Token); }
    };
    std::vector<Tail> kept;
    std::uint64_t clock = 0;

    // The most a tail can hold, known before it is read: every command takes at least one byte.
    static std::size_t most_bytes(std::string_view tail) {
        return tail.size() * (1 + sizeof(Token));
    }

    std::size_t bytes() const {
        std::size_t held = 0;
        for (const Tail& entry : kept) held += entry.bytes();
        return held;
    }

    // The commands of `tail`, read now or kept from an earlier string with the very same tail;
    // null when the tail is not worth keeping or could not fit.
    const std::vector<Token>* commands_of(std::string_view tail) {
        if (tail.size() < shortest_kept_tail || most_bytes(tail) > macro_tail_budget) {
            return nullptr;
        }
        ++clock;
        for (Tail& entry : kept) {
            if (entry.text == tail) {
                entry.last_use = clock;
                return &entry.tokens;
            }
        }
        while (!kept.empty() &&
               (kept.size() >= kept_tails || bytes() + most_bytes(tail) > macro_tail_budget)) {
            kept.erase(std::min_element(kept.begin(), kept.end(), [](const Tail& a, const Tail& b) {
                return a.last_use < b.last_use;
            }));
        }
        Tail fresh{std::string(tail), {}, clock};
        MacroReader reader(tail);
        for (Token token; reader.next(token);) fresh.tokens.push_back(token);
        fresh.tokens.shrink_to_fit();
        kept.push_back(std::move(fresh));
        return &kept.back().tokens;
    }
};

std::size_t macro_tail_bytes() {
    return machine().display.macro_tails.get().bytes();
}

void destroy(MacroTails* tails) {
    delete tails;
}

void draw_macro(std::string_view text) {
    DisplayState& display = machine().display;
    MacroReader reader(text);
    Turtle turtle(display);
    Token token;
    while (reader.next(token)) {
        turtle.take(token);
        if (is_move_command(token)) break;
    }
    if (const auto* kept = display.macro_tails.get().commands_of(reader.rest())) {
        for (const Token& command : *kept) turtle.take(command);
        return;
    }
    while (reader.next(token)) turtle.take(token);
}

MacroCost macro_cost(std::string_view text) {
    MacroCost cost;
    MacroReader reader(text);
    bool blind = false;
    for (Token token; reader.next(token);) {
        const Command command = command_of(token);
        blind = blind || token.blind;
        if (command == Command::paint) ++cost.fills;
        if (command < Command::blind || command == Command::move_to ||
            command == Command::move_by) {
            if (!blind) ++cost.strokes;
            blind = false;
        }
        if (command == Command::move_dropped) blind = false;
    }
    return cost;
}

}  // namespace korvane

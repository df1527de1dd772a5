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
// once per string rather than once per stroke as draw_line would. The game draws the same long
// pictures every frame behind a position that changes: what follows a string's first M is read
// into commands once and kept, and the next string with that very tail replays them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <string_view>

#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/raster.h"

namespace korvane {

namespace {

constexpr std::int64_t number_limit = 1'000'000'000;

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
    std::int64_t value = 0;
    bool present = false;  // digits were written
    bool has_sign = false;
};

// A command as the turtle takes it, its numbers read: moves carry their steps in `first`, M its x
// and y, C, S, TA and A their number; P its paint in `first` (when `present`) and its border.
using Token = MacroToken;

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

    // The next command that does anything, or false at the end of the text.
    bool next(Token& token) {
        while (next_ != end_) {
            const Command command = command_table[static_cast<unsigned char>(*next_++)];
            if (read_command(command, token)) return true;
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
            case Command::blind:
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
                token.first = static_cast<std::int32_t>(paint.value);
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
        token.first = static_cast<std::int32_t>(x.value);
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
        std::int64_t value = 0;
        for (; !at_end() && is_digit(*next_); ++next_) {
            value = std::min<std::int64_t>(number_limit, value * 10 + (*next_ - '0'));
        }
        number.present = next_ != first_digit;
        number.value = static_cast<std::int64_t>(negative ? -value : value);
        return number;
    }

    // Numbers saturate well inside a token's 32 bits.
    std::int32_t read_value(std::int32_t fallback) {
        const Number number = read_number();
        return number.present ? static_cast<std::int32_t>(number.value) : fallback;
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

// A quarter turn keeps its cosine and sine, each 0, 1 or -1, as floats and as integers too:
// turning by them in single precision gives the very bits the double products give, zero signs
// included, since every product is exact and at most one term of each sum is not zero.
struct Rotation {
    double c, s;
    bool quarter;
    float quarter_c, quarter_s;
    std::int64_t whole_c, whole_s;
};

constexpr Rotation no_turn = {1, 0, true, 1, 0, 1, 0};

// Right angles turn exactly, so long runs of turned moves do not drift off their rows.
Rotation rotation_for(float degrees) {
    const double turn = std::fmod(static_cast<double>(degrees), 360.0);
    if (turn == std::floor(turn / 90) * 90) {
        constexpr std::array<Rotation, 4> quarter_turns = {{no_turn,
                                                            {0, 1, true, 0, 1, 0, 1},
                                                            {-1, 0, true, -1, 0, -1, 0},
                                                            {0, -1, true, 0, -1, 0, -1}}};
        return quarter_turns[((static_cast<std::int64_t>(turn) / 90) % 4 + 4) % 4];
    }
    const double radians = turn * std::numbers::pi / 180;
    return {std::cos(radians), std::sin(radians), false, 0, 0, 0, 0};
}

Point rotated(float dx, float dy, const Rotation& r) {
    if (r.quarter) {
        return {dx * r.quarter_c + dy * r.quarter_s, -dx * r.quarter_s + dy * r.quarter_c};
    }
    return {static_cast<float>(dx * r.c + dy * r.s), static_cast<float>(-dx * r.s + dy * r.c)};
}

// Pens, steps and units up to 2^22 pixels may be worked in integers: a float holds every whole
// number below 2^24, so each product and sum of the float reading is exact and lands on the very
// float the integers give. A zero pen counts only when it is +0, which no exact sum turns into -0.
constexpr std::int64_t whole_limit = std::int64_t{1} << 22;

bool is_whole(float v, std::int64_t& whole) {
    if (!(std::fabs(v) <= static_cast<float>(whole_limit))) return false;
    const auto truncated = static_cast<std::int64_t>(v);
    if (static_cast<float>(truncated) != v || (truncated == 0 && std::signbit(v))) return false;
    whole = truncated;
    return true;
}

// |v| <= whole_limit in one unsigned comparison: every move tests its steps and its pen so.
bool in_whole_range(std::int64_t v) {
    return static_cast<std::uint64_t>(v + whole_limit) <=
           static_cast<std::uint64_t>(2 * whole_limit);
}

static_assert(number_limit <= std::numeric_limits<std::int64_t>::max() / (whole_limit / 4),
              "a whole move's products stay in range");

// The whole pixels of a unit of `quarters` / 4, or -1 when it is not whole.
std::int64_t whole_unit_of(float quarters) {
    std::int64_t q = 0;
    return is_whole(quarters, q) && q >= 0 && q % 4 == 0 ? q / 4 : -1;
}

bool on_page(std::int64_t x, std::int64_t y) {
    return x >= 0 && x < page_width && y >= 0 && y < page_height;
}

// The first and last steps k of a walk v + k * direction (direction -1, 0 or 1) that stay in
// [0, size); first > last when none do.
void clip_walk(std::int64_t v, std::int64_t direction, std::int64_t size, std::int64_t& first,
               std::int64_t& last) {
    if (direction == 0) {
        if (v < 0 || v >= size) first = last + 1;
    } else if (direction > 0) {
        first = std::max(first, -v);
        last = std::min(last, size - 1 - v);
    } else {
        first = std::max(first, v - (size - 1));
        last = std::min(last, v);
    }
}

std::int64_t sign_of(std::int64_t v) {
    return (v > 0) - (v < 0);
}

// The box around every pixel a string's straight strokes drew, told to the page's rows once when
// the string ends: a skyline's hundreds of short strokes then cost the rows one update, not each.
struct DrawnBox {
    std::int64_t top = page_height, bottom = -1, left = page_width, right = -1;

    void add(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
        top = std::min({top, y1, y2});
        bottom = std::max({bottom, y1, y2});
        left = std::min({left, x1, x2});
        right = std::max({right, x1, x2});
    }

    void tell(Page& page) const {
        if (top <= bottom) page.note_drawn(top, bottom, left, right);
    }
};

// Strokes of a few pixels are most of a skyline: their pixels are stored one by one, which costs
// less than the call a memset would be.
constexpr std::int64_t short_stroke = 8;

// A level stroke of a few pixels wholly on the page, as draw_straight draws it, or false for
// draw_straight to take. Kept in line: a skyline's windows are strokes of a pixel or two, whose
// call and clipping would cost more than their pixels.
[[gnu::always_inline]] inline bool draw_short_level(Page& page, DrawnBox& drawn, std::int64_t x,
                                                    std::int64_t y, std::int64_t dx,
                                                    std::uint8_t colour) {
    const std::int64_t left = std::min(x, x + dx), right = std::max(x, x + dx);
    if (right - left >= short_stroke || left < 0 || right >= page_width || y < 0 ||
        y >= page_height) {
        return false;
    }
    drawn.add(left, y, right, y);
    std::uint8_t* row = &page[y * page_width];
    for (std::int64_t column = left; column <= right; ++column) row[column] = colour;
    return true;
}

// A row, a column or a 45-degree diagonal from (x, y) by (dx, dy): the pixels of the general line
// walk, which on such a line steps both ways at every step or never across, without its walk.
void draw_straight(Page& page, DrawnBox& drawn, std::int64_t x, std::int64_t y, std::int64_t dx,
                   std::int64_t dy, std::uint8_t colour) {
    const std::int64_t sx = sign_of(dx), sy = sign_of(dy);
    std::int64_t first = 0, last = std::max(std::abs(dx), std::abs(dy));
    if (!on_page(x, y) || !on_page(x + dx, y + dy)) {
        clip_walk(x, sx, page_width, first, last);
        clip_walk(y, sy, page_height, first, last);
        if (first > last) return;
    }
    const std::int64_t x1 = x + first * sx, y1 = y + first * sy;
    const std::int64_t x2 = x + last * sx, y2 = y + last * sy;
    drawn.add(x1, y1, x2, y2);
    std::uint8_t* pixel = &page[y1 * page_width + x1];
    const std::int64_t count = last - first + 1;
    if (sy == 0 && count > short_stroke) {
        std::memset(sx < 0 ? pixel - (count - 1) : pixel, colour, static_cast<std::size_t>(count));
        return;
    }
    const std::int64_t stride = sy * page_width + sx;
    for (std::int64_t k = 0; k < count; ++k, pixel += stride) *pixel = colour;
}

class Turtle {
  public:
    explicit Turtle(DisplayState& display)
        : display_(display),
          pen_{display.last_x, display.last_y},
          colour_(resolve_colour(display.drawing_colour)),
          whole_unit_(whole_unit_of(display.macro_scale)) {
        note_pen();
        turn_to(display.macro_turn);
    }

    ~Turtle() {
        if (page_ != nullptr) drawn_.tell(*page_);
        const Point last = pen();
        display_.last_x = last.x;
        display_.last_y = last.y;
    }

    // Kept in line: every command of a picture comes this way, read or replayed.
    [[gnu::always_inline]] void take(const Token& token) {
        const Command command = command_of(token);
        if (command < Command::blind) {
            const Step step = unit_steps[static_cast<std::size_t>(command)];
            const std::int64_t steps = token.first;
            if (whole_move_by(step.dx * steps, step.dy * steps)) return;
            const auto float_steps = static_cast<float>(steps);
            move_by(step.dx * float_steps, step.dy * float_steps);
            return;
        }
        // Signed Ms, most behind a B, are what a skyline is made of: they skip the switch, whose
        // jump the mix of commands keeps mispredicting.
        if (command == Command::move_by) {
            if (!whole_move_by(token.first, token.second)) {
                move_by(static_cast<float>(token.first), static_cast<float>(token.second));
            }
            return;
        }
        if (command == Command::blind) {
            no_draw_ = true;
            return;
        }
        switch (command) {
            case Command::return_pen:
                return_pen_ = true;
                break;
            case Command::move_to:
                move_to(token.first, token.second);
                break;
            case Command::move_dropped:
                no_draw_ = return_pen_ = false;
                break;
            case Command::colour:
                set_colour(token.first);
                break;
            case Command::unit:
                set_unit(token.first);
                break;
            case Command::turn_prefix:
                turn_to(static_cast<float>(token.first));
                break;
            case Command::quarter_turns:
                turn_to(static_cast<float>(token.first) * 90);
                break;
            case Command::paint:
                fill(token.present ? token.first : colour_, token.second);
                break;
            default:
                break;
        }
    }

  private:
    void move_to(std::int64_t x, std::int64_t y) {
        if (whole_pen_ && in_whole_range(x) && in_whole_range(y)) {
            finish_whole_move(x, y);
        } else {
            finish_move({static_cast<float>(x), static_cast<float>(y)});
        }
    }

    // A move of (dx, dy) units on the screen, scaled and turned.
    void move_by(float dx, float dy) {
        const float unit = display_.macro_scale / 4;
        const Point step = rotated(dx * unit, dy * unit, rotation_);
        const Point from = pen();
        finish_move({from.x + step.x, from.y + step.y});
    }

    // The same move in whole pixels, when the pen, the unit, the turn and the move allow it.
    // Moves are read saturated at number_limit and a whole unit is at most whole_limit / 4, so
    // the products cannot overflow and one check of them covers the move too.
    bool whole_move_by(std::int64_t dx, std::int64_t dy) {
        if (!whole_pen_ || !whole_steps_) return false;
        const std::int64_t wide_x = std::int64_t{dx} * whole_unit_;
        const std::int64_t wide_y = std::int64_t{dy} * whole_unit_;
        if (!in_whole_range(wide_x) || !in_whole_range(wide_y)) return false;
        const auto ux = static_cast<std::int64_t>(wide_x), uy = static_cast<std::int64_t>(wide_y);
        const Rotation& r = rotation_;
        finish_whole_move(whole_x_ + ux * r.whole_c + uy * r.whole_s,
                          whole_y_ - ux * r.whole_s + uy * r.whole_c);
        return true;
    }

    // A picture turns all its moves by one angle: its cosine and sine are worked out once.
    void turn_to(float degrees) {
        display_.macro_turn = degrees;
        if (degrees != rotation_turn_) {
            rotation_turn_ = degrees;
            rotation_ = rotation_for(degrees);
        }
        note_steps();
    }

    // Moves go in whole pixels while the unit is whole and the turn a right angle.
    void note_steps() { whole_steps_ = whole_unit_ >= 0 && rotation_.quarter; }

    void finish_move(Point target) {
        if (!no_draw_) stroke(target);
        if (!return_pen_) {
            pen_ = target;
            note_pen();
        }
        no_draw_ = return_pen_ = false;
    }

    // Kept in line: every move of a picture comes this way, and a call costs more than its body.
    [[gnu::always_inline]] void finish_whole_move(std::int64_t x, std::int64_t y) {
        if (!no_draw_) whole_stroke(x, y);
        if (!return_pen_) {
            whole_x_ = x;
            whole_y_ = y;
            whole_pen_ = in_whole_range(x) && in_whole_range(y);
            if (!whole_pen_) pen_ = {static_cast<float>(x), static_cast<float>(y)};
        }
        no_draw_ = return_pen_ = false;
    }

    void note_pen() { whole_pen_ = is_whole(pen_.x, whole_x_) && is_whole(pen_.y, whole_y_); }

    // While the pen is whole its float is left unwritten: it is the whole pixel's.
    Point pen() const {
        if (whole_pen_) return {static_cast<float>(whole_x_), static_cast<float>(whole_y_)};
        return pen_;
    }

    // What draw_line would do from the pen: the colour becomes the drawing colour, the page counts
    // as changed, and the line is drawn in graphics mode only.
    void stroke(Point target) {
        display_.drawing_colour = colour_;
        if (Page* page = stroke_page()) {
            const Point from = pen();
            raster_stroke(*page, from.x, from.y, target.x, target.y,
                          static_cast<std::uint8_t>(colour_));
        }
    }

    void whole_stroke(std::int64_t x, std::int64_t y) {
        display_.drawing_colour = colour_;
        Page* page = stroke_page();
        if (page == nullptr) return;
        const std::int64_t dx = x - whole_x_, dy = y - whole_y_;
        const auto colour = static_cast<std::uint8_t>(colour_);
        if (dy == 0 && draw_short_level(*page, drawn_, whole_x_, whole_y_, dx, colour)) return;
        if (dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy)) {
            draw_straight(*page, drawn_, whole_x_, whole_y_, dx, dy, colour);
        } else {
            raster_stroke(*page, static_cast<float>(whole_x_), static_cast<float>(whole_y_),
                          static_cast<float>(x), static_cast<float>(y), colour);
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

    void set_unit(std::int64_t quarters) {
        if (quarters < 0) return;
        display_.macro_scale = static_cast<float>(quarters);
        whole_unit_ = whole_unit_of(display_.macro_scale);
        note_steps();
    }

    void fill(int paint, int border) {
        const Point at = pen();
        flood_fill(at.x, at.y, paint, border);
    }

    DisplayState& display_;
    Point pen_;
    int colour_;
    bool no_draw_ = false;
    bool return_pen_ = false;
    float rotation_turn_ = 0;
    Rotation rotation_ = no_turn;
    bool page_looked_up_ = false;
    Page* page_ = nullptr;
    DrawnBox drawn_;
    // The pen in whole pixels, when whole_pen_ says it is one; pen_ holds it otherwise.
    bool whole_pen_ = false;
    std::int64_t whole_x_ = 0, whole_y_ = 0;
    std::int64_t whole_unit_;
    bool whole_steps_ = false;
};

// Tails shorter than this are read each time: their reading costs less than keeping them.
constexpr std::size_t shortest_kept_tail = 64;

// The bytes a kept tail holds: its text and its commands; an unused entry holds none.
std::size_t kept_bytes(const MacroTail& entry) {
    if (entry.text.empty()) return 0;
    return entry.text.capacity() + entry.tokens.capacity() * sizeof(Token);
}

// The most a tail can hold, known before it is read: every command takes at least one byte.
std::size_t most_kept_bytes(std::string_view tail) {
    return tail.size() * (1 + sizeof(Token));
}

void forget(MacroTails& kept, MacroTail& entry) {
    kept.bytes -= kept_bytes(entry);
    entry = MacroTail{};
}

// The commands of `tail`, read now or kept from an earlier string with the very same tail. The
// tails kept together never hold more than macro_tail_budget bytes: the least recently used go
// first to make room.
const std::vector<Token>& tail_commands(MacroTails& kept, std::string_view tail) {
    ++kept.clock;
    MacroTail* oldest = &kept.tails[0];
    for (MacroTail& entry : kept.tails) {
        if (entry.text == tail) {
            entry.last_use = kept.clock;
            return entry.tokens;
        }
        if (entry.last_use < oldest->last_use) oldest = &entry;
    }
    forget(kept, *oldest);
    while (kept.bytes + most_kept_bytes(tail) > macro_tail_budget) {
        MacroTail* next = nullptr;
        for (MacroTail& entry : kept.tails) {
            if (!entry.text.empty() && (next == nullptr || entry.last_use < next->last_use)) {
                next = &entry;
            }
        }
        if (next == nullptr) break;
        forget(kept, *next);
    }
    oldest->text.assign(tail);
    oldest->last_use = kept.clock;
    MacroReader reader(tail);
    for (Token token; reader.next(token);) oldest->tokens.push_back(token);
    oldest->tokens.shrink_to_fit();
    kept.bytes += kept_bytes(*oldest);
    return oldest->tokens;
}

bool is_move_command(const Token& token) {
    const Command command = command_of(token);
    return command == Command::move_to || command == Command::move_by ||
           command == Command::move_dropped;
}

}  // namespace

void draw_macro(std::string_view text) {
    DisplayState& display = machine().display;
    MacroReader reader(text);
    Turtle turtle(display);
    Token token;
    while (reader.next(token)) {
        turtle.take(token);
        if (is_move_command(token)) break;
    }
    // A tail too big to keep is read each time it is drawn.
    if (reader.rest().size() < shortest_kept_tail ||
        most_kept_bytes(reader.rest()) > macro_tail_budget) {
        while (reader.next(token)) turtle.take(token);
        return;
    }
    for (const Token& kept : tail_commands(display.macro_tails, reader.rest())) turtle.take(kept);
}

MacroCost macro_cost(std::string_view text) {
    MacroCost cost;
    MacroReader reader(text);
    bool blind = false;
    for (Token token; reader.next(token);) {
        const Command command = command_of(token);
        if (command == Command::blind) blind = true;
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

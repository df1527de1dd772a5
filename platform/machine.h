// The one machine object: everything the platform services keep between calls, and the backend
// that realises the window or headless runs. Only platform code and tests include this header.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

inline constexpr int page_width = 640;
inline constexpr int page_height = 350;
inline constexpr int text_columns = 80;
inline constexpr int text_rows = 25;
inline constexpr int cell_width = 8;
inline constexpr int cell_height = 14;

// One palette index a pixel, row after row, and what is known of each row: every pixel of row y
// outside columns row_first[y]..row_last[y] has the colour row_rest[y] (an empty range when first
// is past last). Clears and copies then touch only what was drawn. Whatever writes pixels into a
// page widens the ranges of the rows it wrote (note_drawn), or fills through fill, so a range
// never leaves out a pixel that may differ from its row's colour.
struct alignas(64) Page : std::array<std::uint8_t, page_width * page_height> {
    std::array<std::int16_t, page_height> row_first;
    std::array<std::int16_t, page_height> row_last;
    std::array<std::uint8_t, page_height> row_rest;

    Page() : std::array<std::uint8_t, page_width * page_height>{} {
        forget_rows(0, page_height, 0);
    }

    // Every pixel this colour, and every row knows it.
    void fill(std::uint8_t colour) {
        std::array<std::uint8_t, page_width * page_height>::fill(colour);
        forget_rows(0, page_height, colour);
    }

    // Rows top..bottom may now differ from their colour in columns left..right (all on the page).
    void note_drawn(long top, long bottom, long left, long right) {
        const auto l = static_cast<std::int16_t>(left), r = static_cast<std::int16_t>(right);
        long y = top;
        // Eight rows at a time, which the compiler turns into one vector step: a box's upright
        // edges and tall strokes would otherwise cost as much again as their pixels.
        for (; y + 8 <= bottom + 1; y += 8) {
            for (long k = 0; k < 8; ++k) {
                row_first[y + k] = std::min(row_first[y + k], l);
                row_last[y + k] = std::max(row_last[y + k], r);
            }
        }
        for (; y <= bottom; ++y) {
            row_first[y] = std::min(row_first[y], l);
            row_last[y] = std::max(row_last[y], r);
        }
    }

    // For pixels written by hand, as tests do: nothing is known of any row any more.
    void note_all_drawn() { note_drawn(0, page_height - 1, 0, page_width - 1); }

    // Rows from..to-1 now hold nothing but this colour.
    void forget_rows(long from, long to, std::uint8_t colour) {
        std::fill(row_first.begin() + from, row_first.begin() + to, std::int16_t{page_width});
        std::fill(row_last.begin() + from, row_last.begin() + to, std::int16_t{-1});
        std::fill(row_rest.begin() + from, row_rest.begin() + to, colour);
    }
};

// The 16 EGA colours as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> palette_rgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct TextCell {
    std::uint8_t character = ' ';  // code page 437
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
};

// What a flood fill works in, kept between fills so that a fill allocates and clears nothing up
// front; no fill reads what an earlier one left behind.
struct FillScratch {
    struct Seed {
        std::int16_t x, y;
    };
    std::vector<std::uint64_t> visited;                  // a bit a pixel, whole words a row
    std::array<std::uint32_t, page_height> row_stamp{};  // the fill that last cleared a row's bits
    std::uint32_t stamp = 0;                             // the fill under way
    std::vector<Seed> seeds;
    // A fill in the border's colour: a span filled on row y, whose row y + dy is still to search.
    struct Segment {
        std::int16_t y, left, right;
        std::int8_t dy;
    };
    std::vector<Segment> segments;
};

// A long picture text that strings draw again and again behind a changing position, kept as the
// commands draw_macro read from it, so the next string with the same tail skips the reading.
struct MacroToken {
    std::int32_t first = 0, second = 0;
    std::uint8_t command = 0;
    bool present = false;
};
struct MacroTail {
    std::string text;
    std::vector<MacroToken> tokens;
    std::uint64_t last_use = 0;  // the least recently used tail makes room for a new one
};
// What the kept tails may hold together, in bytes of text and commands: room for the longest
// stage and vehicle pictures a world may have, all kept at once.
inline constexpr std::size_t macro_tail_budget = 12 * 1024 * 1024;
struct MacroTails {
    std::array<MacroTail, 8> tails{};
    std::uint64_t clock = 0;
    std::size_t bytes = 0;  // held by the tails now
};

// The quarter outlines of the ellipses drawn lately, by their semi-axes: a frame draws the same
// sun, radar and puffs every time, and an outline's square roots cost more than its pixels.
struct Outline {
    long a = -1, b = -1;
    std::vector<std::array<std::int16_t, 2>> offsets;  // (x, y) for all four quarters, in order
    std::uint64_t last_use = 0;                        // the least recently used makes room
};
struct Outlines {
    std::array<Outline, 16> kept{};
    std::uint64_t clock = 0;
};

struct DisplayState {
    int mode = 0;  // 0 text, 9 graphics
    int active_page = 0;
    int visual_page = 0;
    std::array<Page, 2> pages{};
    std::array<TextCell, text_columns * text_rows> cells{};  // mode 0 screen
    int foreground = 7;
    int background = 0;
    int drawing_colour = 7;  // the colour a macro string draws in until its first C
    int cursor_row = 1;      // 1-25
    int cursor_column = 1;   // 1-80, 81 while a full row waits to move on
    float last_x = 320;      // the pen: where the latest primitive ended
    float last_y = 175;
    float macro_turn = 0;   // TA / A, degrees, persists between draw_macro calls
    float macro_scale = 4;  // S, in quarter pixels, persists between draw_macro calls
    // Counts changes to any page or cell, so a window can present lazily.
    std::uint64_t changes = 0;
    FillScratch fill_scratch;
    MacroTails macro_tails;
    Outlines outlines;
};

struct KeyboardState {
    std::deque<std::string> queue;   // key texts, as poll_key returns them
    std::vector<std::uint8_t> held;  // make codes of the keys down, oldest first
    std::uint8_t last_event = 0;     // scan code of the latest press or release
};

struct LocalTime {
    int year = 2000, month = 1, day = 1;
    double seconds = 12 * 3600.0;  // since midnight
};

struct FileState {
    std::filesystem::path data_directory = ".";
    std::string name;          // the file open now, for messages
    std::string contents;      // the whole file, read at open_text
    std::size_t position = 0;  // next byte to read
    int read_error = 0;        // the errno that cut the file short, or 0
    bool open = false;
    std::uint64_t opened = 0;  // data files opened since the program started
};

struct RandomState {
    std::uint64_t state = 0x853c49e6748fea9bULL;  // the unseeded start sequence
};

// What a window or a headless runner supplies. The services call these; game code never does.
class Backend {
  public:
    virtual ~Backend() = default;
    // Deliver pending input into machine().keyboard. Called at the start of every poll_key.
    virtual void poll_events() = 0;
    // poll_key found nothing queued: a window yields the processor for a moment here.
    virtual void idle() = 0;
    // A finished frame was copied onto the shown page (copy_page onto the visual page).
    virtual void frame_shown() = 0;
    // Sound the speaker at this frequency for ticks / 18.2 seconds, returning when it has played.
    virtual void tone(float frequency, float ticks) = 0;
    // Wait this long, ending early as soon as a key text is queued.
    virtual void sleep(double seconds) = 0;
    virtual LocalTime local_time() = 0;
    // After a fatal message: a window keeps it on screen until a key or the window is closed.
    virtual void hold_failure() = 0;
    // Release what the backend holds (window, audio) before the program ends.
    virtual void shut_down() = 0;
};

// Hears of everything a program takes from outside, in the order it comes in, to write it down as
// a key script that plays the session again (--record). Keys that come in during a keyboard
// poll's event delivery are the ones that poll sees; keys that come in between polls (during a
// frame's pacing, a tone or a sleep) are first seen by the next poll.
class Recorder {
  public:
    virtual ~Recorder() = default;
    virtual void poll_begins() = 0;  // poll_key, before the backend delivers its events
    virtual void poll_ends() = 0;    // poll_key, once they are delivered
    virtual void key_pressed(std::uint8_t make_code) = 0;
    virtual void key_released(std::uint8_t make_code) = 0;
    virtual void key_text(const std::string& text) = 0;  // a text the queue took
    virtual void clock_read(double seconds) = 0;         // timer_seconds, time_text
    virtual void date_read(int year, int month, int day) = 0;
    virtual void rom_read(int offset, std::uint8_t value) = 0;
    virtual void shot_saved(const std::string& name) = 0;
    // The program is ending: by itself, or made to (the window closed, Ctrl+Break).
    virtual void session_ends() = 0;
};

struct Machine {
    DisplayState display;
    KeyboardState keyboard;
    FileState files;
    RandomState random;
    std::array<std::uint8_t, 0x10000> rom{};  // segment F000
    std::string program_name = "kestrum";
    std::unique_ptr<Backend> backend;  // never null once a program or test has installed one
    std::unique_ptr<Recorder> recorder;  // null unless the session is being recorded
    int ending_status = -1;  // once the program is on its way out, the status it ends with
};

Machine& machine();

// Keyboard events from a backend.
void key_pressed(std::uint8_t make_code);
void key_released(std::uint8_t make_code);
void queue_key_text(std::string text);

// The virtual ROM as the machine's own firmware describes it (model byte, BIOS date, vendor line).
void fill_rom_from_firmware(std::array<std::uint8_t, 0x10000>& rom);
// The same from the firmware files of a DMI folder (normally /sys/class/dmi/id).
void fill_rom_from_firmware(std::array<std::uint8_t, 0x10000>& rom,
                            const std::filesystem::path& dmi_folder);

// What the display shows now (the visual page, or the text cells drawn with their glyphs) as
// palette indices, 640x350.
void render_shown(Page& out);
// Saves what the display shows as a 640x350 PNG; in text mode also FILE.txt beside it (UTF-8).
// Both are new files: when either name is taken, the shot goes to FILE-2.png (and FILE-2.txt),
// FILE-3.png, ... Returns the picture's path, or nothing with the reason in `error` and no file
// left behind when the shot cannot be written whole.
std::optional<std::filesystem::path> save_shot(const std::filesystem::path& png_path,
                                               std::string& error);
// The same for a picture already encoded as PNG (a screenshot scaled as the window shows it).
std::optional<std::filesystem::path> save_shot_files(const std::filesystem::path& png_path,
                                                    std::string png, std::string& error);

}  // namespace korvane

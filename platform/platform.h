// The services both programs stand on: the EGA-class display, keyboard, speaker, clock, random
// numbers, text files and the numeric helpers. Game code calls only these, never a backend.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// ---- Display -----------------------------------------------------------------------------------
// Mode 0: 80x25 text cells. Mode 9: 640x350 pixels, 16 colours, pages 0 and 1.
// Colours are palette indices 0-15; -1 means the foreground colour; other values wrap modulo 16.
// Coordinates are reals in pixels and are rounded with round_int by the primitives.

// A new mode clears everything, puts the cursor home and, with no page given, sets both pages to 0.
// The same mode only changes pages. An active page given without a visual page also shows it.
// Every call sets the drawing colour to the foreground colour.
void set_screen(int mode);
void set_screen(int mode, int active_page);
void set_screen(int mode, int active_page, int visual_page);

void clear_screen();  // the active page (or the text cells) to colour 0; cursor home
void set_color(int foreground);
void set_color(int foreground, int background);

// Text at the cursor, rows and columns counted from 1. In mode 9 a character paints its whole
// 8x14 cell (glyph in the foreground colour, the rest colour 0).
void locate(int row, int column);
void print_text(std::string_view text);
void print_line(std::string_view text = {});

void draw_line(float x1, float y1, float x2, float y2, int colour = -1);  // inclusive ends
void draw_box(float x1, float y1, float x2, float y2, int colour = -1);   // outline
void fill_box(float x1, float y1, float x2, float y2, int colour = -1);
void draw_circle(float cx, float cy, float r, int colour = -1);  // vertical radius r*4/3*350/640
// Radians, counter-clockwise from +x, from start to end (through 0 when start > end).
// aspect <= 1: vertical radius r * aspect; else horizontal radius r / aspect.
void draw_arc(float cx, float cy, float r, int colour, float start, float end, float aspect);
void flood_fill(float x, float y, int paint, int border = -1);  // border -1: the paint colour
void draw_macro(std::string_view text);                         // the turtle drawing language
// What a macro string costs to draw, read as draw_macro reads it: its moves that draw a stroke
// (every move not behind a B) and its fills.
struct MacroCost {
    std::size_t strokes = 0;
    std::size_t fills = 0;
};
MacroCost macro_cost(std::string_view text);
void copy_page(int source, int destination);

// ---- Keyboard ----------------------------------------------------------------------------------
// Returns at once: "" when nothing is queued, one character for an ordinary key, or character 0
// followed by the scan code for an extended key.
std::string poll_key();
// The PC set 1 scan code of the latest key event: the make code of the most recently pressed key
// still down, else the break code (make + 128) of the last key released, 0 before any key.
int read_scan_code();

// ---- Speaker, clock, ROM -----------------------------------------------------------------------
void play_tone(float frequency, float ticks);  // 18.2 ticks a second; returns when it has played
float timer_seconds();                         // seconds since midnight
void sleep_seconds(float seconds);             // ends early on a key press, leaving it queued
std::string date_text();                       // "MM-DD-YYYY"
std::string time_text();                       // "HH:MM:SS"
std::uint8_t read_rom_byte(int offset);        // a byte of the BIOS ROM segment F000

// ---- Random numbers ----------------------------------------------------------------------------
void seed_random(float seed);
float random_unit();  // uniform in [0, 1), never 1

// ---- Text files --------------------------------------------------------------------------------
// One input file at a time, from the data directory. A missing file ends the program with
// "File not found", reading past the end with "Input past end of file".
void open_text(std::string_view name);
std::string read_line();  // the next line without its end (LF or CR LF)
float read_number();      // skips blanks and line ends, reads up to a comma, blank or line end
void close_files();

// ---- Numbers and texts -------------------------------------------------------------------------
float floor(float x);
int round_int(float x);  // nearest integer, halves to even
// Shortest decimal form of the single-precision value, a blank before a value that is not
// negative: to_text(320) is " 320", to_text(-90) is "-90", to_text(0.5) is " .5".
std::string to_text(float x);
float to_number(std::string_view text);  // the leading number of the text, or 0
float sgn(float x);
std::string lower_case(std::string_view text);

// ---- Ending the program ------------------------------------------------------------------------
// The one fatal-error path: shows the message at the cursor, writes "program: subject: message"
// to standard error, with " (reason)" after it when a reason is given, and ends the program with
// status 1.
[[noreturn]] void fail(std::string_view subject, std::string_view message,
                       std::string_view reason = {});
// Ends the program at once with the given status (window closed, Ctrl+Break, the normal end).
[[noreturn]] void end_program(int status);

}  // namespace korvane

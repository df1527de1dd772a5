// The one machine object: everything the platform services keep between calls, and the backend
// that realises the window or headless runs. Only platform code and tests include this header.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font.h"
#include "platform/page.h"
#include "platform/private_cache.h"
#include "platform/raster.h"

namespace korvane {

inline constexpr int text_columns = 80;
inline constexpr int text_rows = 25;
inline constexpr int cell_width = glyph_width;
inline constexpr int cell_height = glyph_height;

// The 16 EGA colours as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> palette_rgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct TextCell {
    std::uint8_t character = ' ';  // code page 437
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
};

// The commands of the long picture texts drawn lately, kept by the turtle's own file.
struct MacroTails;
void destroy(MacroTails* tails);
// What the kept tails may hold together, in bytes of text and commands.
inline constexpr std::size_t macro_tail_budget = 12 * 1024 * 1024;
// What the display's kept tails hold now.
std::size_t macro_tail_bytes();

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
    // Of those, the changes to what the display shows (the visual page, or the cells in text
    // mode): a frame drawn on the hidden page gives a window nothing to look at until it is shown.
    std::uint64_t shown_changes = 0;
    // The services' own caches, each bounded in bytes where it is defined.
    PrivateCache<raster::FillScratch> fill_scratch;
    PrivateCache<raster::Outlines> outlines;
    PrivateCache<MacroTails> macro_tails;
};

// Counts a change to a page or the cells; `shown` when what the display shows changed with it.
inline void count_change(DisplayState& d, bool shown) {
    ++d.changes;
    if (shown) ++d.shown_changes;
}

// True when text or a clear, which go to the active page in graphics, change what is shown.
inline bool draws_on_shown(const DisplayState& d) {
    return d.mode == 0 || d.active_page == d.visual_page;
}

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

// The PC timer's ticks, in which tones are timed.
inline constexpr double ticks_a_second = 18.2;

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
    // Sound the speaker at this frequency for ticks / ticks_a_second seconds, returning when it
    // has played.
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
    // A data file is opened, `name` as the game names it: a new mission may be starting.
    virtual void data_file_opened(std::string_view name) = 0;
    // The recording stopped before the session did (the disk full): the program says so in its
    // exit status.
    virtual bool cut_short() const = 0;
};

// The exit status of a program that ran to its end while its recording could not be written
// whole; the others are 1 (a failure), 2 (a bad command line or script) and 3 (a stalled script).
inline constexpr int incomplete_recording_status = 4;

struct Machine {
    DisplayState display;
    KeyboardState keyboard;
    FileState files;
    RandomState random;
    std::array<std::uint8_t, 0x10000> rom{};  // segment F000
    std::string program_name = "kestrum";
    std::unique_ptr<Backend> backend;    // never null once a program or test has installed one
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
// The same without a copy of the visual page: the visual page itself in graphics mode, else the
// text cells drawn into `text_screen`, which is returned; good until the display next changes.
const Page& shown_page(Page& text_screen);

}  // namespace korvane

// The fuzz targets' machine: keys from the input, a virtual clock, runs that end by throwing.
#include "fuzz/fuzz_machine.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>

#include "mission/mission.h"
#include "platform/platform.h"
#include "platform/script/pc_keys.h"

namespace korvane::fuzzing {

namespace {

// Turns the bytes of one fuzz input into data files, menu settings and keys, and plays the keys
// back as keyboard events. split_world cuts the input, reset_machine puts in a new FuzzBackend,
// and install_files writes the files and sets the data directory. During the run poll_events
// spends at most one key byte a call, and frame_shown checks the colours and moves the virtual
// clock, until a poll or frame limit throws RunEnded. The file and key views point into the input,
// whose bytes must outlive the run.
constexpr std::string_view menu_modes[] = {"Defense", "Escort",  "Reconnaissance",
                                           "Attack",  "Landing", "Patrolling"};
constexpr float menu_ammunition[] = {10000, 800, 2000, 5000};
constexpr std::string_view piece_separator = "\n%%\n";
constexpr int esc_make_code = 1;

// The 64 keys a key byte can pick: every key the game reads, and a few it does not.
constexpr std::string_view fuzz_key_names[64] = {
    "esc",    "space",  "enter", "tab", "backspace", "up",  "down", "left", "right", "f1",
    "f2",     "f3",     "f4",    "f5",  "f6",        "f7",  "f8",   "f9",   "f10",   "f11",
    "f12",    "shift",  "ctrl",  "alt", "a",         "b",   "c",    "d",    "e",     "f",
    "g",      "h",      "i",     "j",   "k",         "l",   "m",    "n",    "o",     "p",
    "q",      "r",      "s",     "t",   "u",         "v",   "w",    "x",    "y",     "z",
    "0",      "1",      "2",     "9",   "kp2",       "kp4", "kp6",  "kp8",  "home",  "pageup",
    "insert", "delete", "minus", "end"};

// The table is built on the first call. A name with no entry in pc_keys aborts there, so a
// misspelt key cannot turn into a null pointer later.
const PcKey& fuzz_key(int choice) {
    static const std::array<const PcKey*, 64> keys = [] {
        std::array<const PcKey*, 64> found{};
        for (std::size_t i = 0; i < found.size(); ++i) {
            for (const PcKey& key : pc_keys) {
                if (key.name == fuzz_key_names[i]) found[i] = &key;
            }
            if (found[i] == nullptr) std::abort();
        }
        return found;
    }();
    return *keys[static_cast<std::size_t>(choice) % keys.size()];
}

// The order is part of the input format, as act casts a byte's low two bits to this type. Byte 6
// is binary 110: press (2) of key 1, space.
enum class KeyAction : std::uint8_t { wait, tap, press, release };

// A line "%*N:TEXT" of a data file stands for TEXT written N times, so that short inputs reach
// the picture limits and the file size limit. An expanded line is cut at most_expanded_line.
constexpr std::string_view repeat_mark = "%*";
constexpr std::size_t most_expanded_line = 256 * 1024;

std::string expanded_line(std::string_view line) {
    if (!line.starts_with(repeat_mark)) return std::string(line);
    const std::size_t colon = line.find(':');
    std::size_t count = 0;
    const std::string_view digits = line.substr(2, colon == std::string_view::npos ? 0 : colon - 2);
    // Seven digits keep count at 9,999,999 or less, so the sum below cannot overflow. A line
    // without a colon has no digits and stays as it is.
    if (digits.empty() || digits.size() > 7 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::string(line);
    }
    for (char c : digits) count = count * 10 + static_cast<std::size_t>(c - '0');
    const std::string_view text = line.substr(colon + 1);
    std::string out;
    // An empty text would otherwise loop up to 9,999,999 times for nothing. The size is tested
    // before each copy, so the last copy can overshoot and is cut below.
    for (std::size_t i = 0; i < count && !text.empty() && out.size() < most_expanded_line; ++i) {
        out += text;
    }
    if (out.size() > most_expanded_line) out.resize(most_expanded_line);
    return out;
}

std::string expanded(std::string_view file) {
    std::string out;
    while (!file.empty()) {
        const std::size_t end = file.find('\n');
        out += expanded_line(file.substr(0, end));
        if (end == std::string_view::npos) break;
        out += '\n';
        file.remove_prefix(end + 1);
    }
    return out;
}

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

// This process's own folder of data files, removed again when the fuzzer ends.
struct DataFolder {
    DataFolder()
        : path(std::filesystem::temp_directory_path() /
               ("korvane-fuzz-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~DataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

const std::filesystem::path& data_folder() {
    static const DataFolder folder;
    return folder.path;
}

}  // namespace

void FuzzBackend::poll_events() {
    // Counted before anything else, so waiting polls use up the budget too. A limit of 4000 lets
    // 4000 polls through and throws on the next.
    if (++polls_ > poll_limit_) throw RunEnded{};
    if (waiting_ > 0) {
        --waiting_;
        return;
    }
    if (keys_.empty()) {
        // polls_ counts from the start of the run, so the first Esc comes at the next multiple of
        // ten, not ten polls after the last key.
        if (polls_ % 10 == 0) {
            key_pressed(esc_make_code);
            queue_key_text("\x1b");
            key_released(esc_make_code);
        }
        return;
    }
    const std::uint8_t byte = keys_.front();
    keys_ = keys_.subspan(1);
    act(byte);
}

std::uint8_t FuzzBackend::modifiers() const {
    std::uint8_t held = 0;
    for (const PcKey& key : pc_keys) {
        if (down_[key.make]) held |= key.modifier;
    }
    return held;
}

// A tap runs both blocks below, a press only the first, a release only the second. A pressed key
// stays in down_ until a tap or release of the same key, so a held modifier counts for the text of
// later keys.
void FuzzBackend::act(std::uint8_t byte) {
    const auto action = static_cast<KeyAction>(byte & 3);
    const int choice = byte >> 2;
    if (action == KeyAction::wait) {
        waiting_ = choice;
        return;
    }
    const PcKey& key = fuzz_key(choice);
    if (action != KeyAction::release) {
        down_[key.make] = true;
        key_pressed(key.make);
        const std::string text = key_text(key, modifiers()).text();
        if (!text.empty()) queue_key_text(text);
    }
    if (action != KeyAction::press) {
        down_[key.make] = false;
        key_released(key.make);
    }
}

void FuzzBackend::frame_shown() {
    // Checked before the limit can throw, so that the last frame of a run is checked as well.
    check_colours(machine().display);
    clock_.advance_frames(1, 60);
    if (++frames_ >= frame_limit_) throw RunEnded{};
}

void FuzzBackend::tone(float, float ticks) {
    // The range test also drops NaN, which fails the comparison. At 18.2 ticks a second, 2 ticks
    // move the clock by about 0.11 seconds.
    if (ticks > 0 && ticks < 1e6f) clock_.advance(ticks / 18.2);
}

void reset_machine(std::span<const std::uint8_t> keys, int frame_limit, int poll_limit) {
    Machine& m = machine();
    m.display = DisplayState{};
    m.keyboard = KeyboardState{};
    m.random = RandomState{};
    m.ending_status = -1;
    close_files();
    m.backend = std::make_unique<FuzzBackend>(keys, frame_limit, poll_limit);
}

void check_colours(const DisplayState& display) {
    for (const Page& page : display.pages) {
        for (const std::uint8_t pixel : page) {
            if (pixel > 15) broken("a pixel outside the 16 colours");
        }
    }
    for (const TextCell& cell : display.cells) {
        if (cell.foreground > 15 || cell.background > 15) broken("a text cell colour outside 0-15");
    }
    if (display.drawing_colour < 0 || display.drawing_colour > 15) {
        broken("a drawing colour outside 0-15");
    }
}

bool page_is_blank(const Page& page) {
    return std::all_of(page.begin(), page.end(), [](std::uint8_t pixel) { return pixel == 0; });
}

// A piece that is present but empty is an empty file; a piece never reached stays nullopt, a
// missing file. "A\n%%\nB" gives two files and two missing ones, and with no bytes left each
// setting takes choice 0: Defense, stage 1, sun 45, hull 200, ammunition 10000.
World split_world(std::span<const std::uint8_t> input) {
    std::string_view rest(reinterpret_cast<const char*>(input.data()), input.size());
    World world;
    std::size_t piece = 0;
    for (; piece < world.files.size(); ++piece) {
        const std::size_t end = rest.find(piece_separator);
        if (end == std::string_view::npos) {
            // A last piece without its separator is still a file; nothing is left for settings.
            world.files[piece] = rest;
            rest = {};
            break;
        }
        world.files[piece] = rest.substr(0, end);
        rest.remove_prefix(end + piece_separator.size());
    }
    // Each call takes one byte, so the order of the statements below is part of the input format.
    // The remainder keeps the choice in range: a sun byte of 9 gives 9 % 8 = 1, a bearing of 90.
    auto setting = [&rest](std::size_t choices) {
        if (rest.empty()) return 0;
        const auto value = static_cast<unsigned char>(rest.front()) % choices;
        rest.remove_prefix(1);
        return static_cast<int>(value);
    };
    world.mode_name = menu_modes[setting(std::size(menu_modes))];
    world.stage_number = static_cast<float>(1 + setting(4));
    world.sun_bearing = static_cast<float>(45 * (1 + setting(8)));
    world.hull_strength = static_cast<float>(200 * (1 + setting(4)));
    world.ammo_supply = menu_ammunition[setting(std::size(menu_ammunition))];
    world.keys = {reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size()};
    return world;
}

void install_files(const World& world) {
    const std::filesystem::path& folder = data_folder();
    for (std::size_t i = 0; i < world.files.size(); ++i) {
        const std::filesystem::path path = folder / mission_data_files[i];
        if (!world.files[i]) {
            // The folder is shared by the runs of this process, so an earlier run's copy must go
            // for the file to be missing.
            std::filesystem::remove(path);
            continue;
        }
        const std::string contents = expanded(*world.files[i]);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        if (!out) broken("cannot write a data file for the run");
    }
    machine().files.data_directory = folder;
}

}  // namespace korvane::fuzzing

// The window backend: presenting the shown page, pacing, events, sound and the real clock.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/native_files.h"
#include "platform/platform.h"
#include "platform/present/screenshot.h"
#include "platform/present/seen_shot.h"
#include "platform/present/window.h"
#include "platform/script/virtual_clock.h"
#include "platform/sdl/controllers.h"
#include "platform/sdl/display_loss.h"
#include "platform/sdl/full_screen.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/speaker.h"
#include "platform/sdl/window_identity.h"
#include "platform/sdl/window_picture.h"
#include "platform/shots/shot.h"

namespace korvane {

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// An empty keyboard poll rests this long, about half a millisecond with the wake-up's own delay:
// a waiting screen then takes a few per cent of a core, and the title's sea, one stroke a poll,
// builds up at about 2000 strokes a second.
constexpr auto idle_rest = std::chrono::microseconds(440);
// A screen that has drawn nothing since the last empty poll (the menu, a pause, a message box)
// waits on the window's events for up to this long instead, so it uses next to no processor
// time, and a key still wakes it at once.
constexpr int still_rest_ms = 25;
// SDL ends a wait on the window's events early with a message to the window sent over a second X
// connection, which the server may handle only after the first connection's requests. Should the
// program end at once, that message could reach a window already gone, a fatal X error; so the
// window outlives the end of such a wait by this long.
constexpr auto wake_up_delivery = std::chrono::milliseconds(20);
// Room left below the window for its title bar when choosing the default size.
constexpr int title_bar_allowance = 40;
// Alt+minus and Alt+plus move the volume by this much of 100.
constexpr int volume_step = 10;
// A changed volume shows in the window's title for this long.
constexpr auto volume_shown_for = std::chrono::seconds(2);

LocalTime real_local_time() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::tm local = local_time(now.tv_sec);
    LocalTime time;
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec * 1e-9;
    return time;
}

class SdlBackend : public Backend, public ScriptHost {
  public:
    SdlBackend(const WindowSettings& settings, std::optional<Script> script,
               std::unique_ptr<SoundLog> sound_log)
        : settings_(settings),
          sound_log_(std::move(sound_log)),
          keys_(settings.keys),
          controllers_(settings.buttons),
          picture_(settings.square_pixels, settings.scaling) {
        if (script) runner_.emplace(std::move(*script));
        if (settings_.fps > 0) frame_period_ = Seconds(1.0 / settings_.fps);
    }
    ~SdlBackend() override { shut_down(); }

    bool open(std::string& error);

    void poll_events() override;
    void idle() override;
    void frame_shown() override;
    void tone(float frequency, float ticks) override;
    void sleep(double seconds) override;
    LocalTime local_time() override;
    void hold_failure() override;
    void shut_down() override;

    std::uint64_t frames_shown() const override { return frames_; }
    void set_time_of_day(double seconds) override;
    void set_date(int year, int month, int day) override;
    void pad_button(int button, bool down) override { controllers_.press_virtual(button, down); }
    void pad_stick(float x, float y) override { controllers_.move_virtual_stick(x, y); }

  private:
    void pump_events();
    // SDL's wait for the window's events; false when the time ran out first.
    bool wait_for_events(int milliseconds, SDL_Event* event = nullptr);
    // Rests until the deadline or the window's next event, whichever comes first.
    void rest_until(Clock::time_point deadline);
    bool speaker_ready();
    bool handle_window_key(const SDL_KeyboardEvent& key);
    void present();
    void present_if_changed();
    void wait_until(Clock::time_point deadline);
    void toggle_fullscreen();
    void change_volume(int step);
    void toggle_mute();
    void show_volume();
    void restore_title_in_time();
    void opening_size(int base_width, int base_height, int& width, int& height);
    void note_windowed_size();
    WindowChoices choices();
    void save_screenshot();
    void show_pointer_over(int x, int y);
    int fitting_scale(int base_width, int base_height);
    VirtualClock& scripted_clock();

    WindowSettings settings_;
    std::optional<ScriptRunner> runner_;
    std::unique_ptr<SoundLog> sound_log_;
    Speaker speaker_;
    bool speaker_tried_ = false;
    KeyTranslator keys_;
    SdlControllers controllers_;
    SDL_Window* window_ = nullptr;
    WindowPicture picture_;
    FullScreen full_screen_;
    std::uint64_t frames_ = 0;
    std::uint64_t changes_at_idle_ = ~std::uint64_t{0};
    Clock::time_point last_present_{};
    Clock::time_point woken_from_wait_{};
    Seconds display_period_{1.0 / 60};
    Seconds frame_period_{0};
    Clock::time_point next_frame_{};
    std::optional<VirtualClock> scripted_clock_;
    std::optional<Clock::time_point> scripted_from_;  // none until the program reads it
    bool open_ = false;
    int opened_width_ = 0, opened_height_ = 0;      // the window's size as it opened
    int windowed_width_ = 0, windowed_height_ = 0;  // and out of full screen, lately
    std::optional<Clock::time_point> title_until_;  // while the title shows the volume
};

// The scale asked for, or the largest whole multiple that fits the desktop, never larger.
int SdlBackend::fitting_scale(int base_width, int base_height) {
    SDL_Rect usable{0, 0, base_width, base_height + title_bar_allowance};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int fits = std::max(
        1, std::min(usable.w / base_width, (usable.h - title_bar_allowance) / base_height));
    if (settings_.scale == 0) return fits;
    if (settings_.scale > fits) {
        std::fprintf(stderr, "%s: --scale %d does not fit the %dx%d desktop; using --scale %d\n",
                     settings_.program_name.c_str(), settings_.scale, usable.w, usable.h, fits);
        return fits;
    }
    return settings_.scale;
}

// A size of the window's own, no larger than the desktop has room for, else the scale's.
void SdlBackend::opening_size(int base_width, int base_height, int& width, int& height) {
    if (settings_.width == 0) {
        const int scale = fitting_scale(base_width, base_height);
        width = base_width * scale;
        height = base_height * scale;
        return;
    }
    SDL_Rect usable{0, 0, settings_.width, settings_.height + title_bar_allowance};
    SDL_GetDisplayUsableBounds(0, &usable);
    width = std::clamp(usable.w, min_window_width, settings_.width);
    height = std::clamp(usable.h - title_bar_allowance, min_window_height, settings_.height);
}

bool SdlBackend::open(std::string& error) {
    name_windows_by_application_id();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    open_ = true;
    // With no display SDL falls back to an invisible off-screen window, which would leave the
    // game running unseen; only a driver asked for by name may be one of those.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        error = "no display (neither DISPLAY nor WAYLAND_DISPLAY leads to one)";
        return false;
    }
    // The picture is scaled here already; on X11 handing it straight to the server costs far less
    // than a GL texture, above all where GL is rendered in software.
    if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        end_at_once_when_the_display_is_lost(settings_.program_name);
    }
    const int base_width = 640;
    const int base_height = settings_.square_pixels ? 350 : 480;
    int width = 0, height = 0;
    opening_size(base_width, base_height, width, height);
    const Surface icon = window_icon();
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window_ == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, min_window_width, min_window_height);
    SDL_GetWindowSize(window_, &opened_width_, &opened_height_);
    windowed_width_ = opened_width_;
    windowed_height_ = opened_height_;
    if (icon) SDL_SetWindowIcon(window_, icon.get());
    if (settings_.fullscreen) full_screen_.set(window_, true);
    if (!picture_.attach(window_, error)) return false;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
        mode.refresh_rate > 0) {
        display_period_ = Seconds(1.0 / mode.refresh_rate);
    }
    SDL_StartTextInput();
    controllers_.open();
    if (runner_) runner_->start(*this);
    next_frame_ = Clock::now();
    // Nothing is shown yet: the program's first poll, frame or wait presents its first screen,
    // which is drawn by then, so the window's first frame is that screen and not an empty one.
    return true;
}

void SdlBackend::shut_down() {
    if (!open_) return;
    open_ = false;
    if (window_ != nullptr && settings_.at_end) settings_.at_end(choices());
    speaker_.close();
    controllers_.close();
    std::this_thread::sleep_until(woken_from_wait_ + wake_up_delivery);
    picture_.release();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
}

void SdlBackend::poll_events() {
    // A demo script feeds its keys first; when it has run out the player carries on.
    if (runner_ && !runner_->finished()) runner_->on_poll(*this);
    pump_events();
    present_if_changed();
}

void SdlBackend::idle() {
    const std::uint64_t changes = machine().display.changes;
    const bool still = changes == changes_at_idle_ && !picture_.has_news();
    changes_at_idle_ = changes;
    if (still) {
        wait_for_events(still_rest_ms);
    } else {
        std::this_thread::sleep_for(idle_rest);
    }
}

void SdlBackend::frame_shown() {
    ++frames_;
    present();
    pump_events();
    if (frame_period_.count() <= 0) return;
    const Clock::time_point now = Clock::now();
    next_frame_ += std::chrono::duration_cast<Clock::duration>(frame_period_);
    // After a stall (a slow frame, a dragged window) the game catches up by one frame, not all.
    if (next_frame_ < now) next_frame_ = now;
    wait_until(next_frame_);
}

// The audio device is opened when the program first sounds the speaker: the game's title and menu
// never do, so they neither wait for it at the start nor for its last buffers at the end.
bool SdlBackend::speaker_ready() {
    // Muted, the device stays shut, or silent when it is open already; tones keep their time.
    if (settings_.mute) return false;
    if (!speaker_tried_) {
        speaker_tried_ = true;
        std::string error;
        if (!speaker_.open(settings_.volume, error)) {
            std::fprintf(stderr, "%s: no sound: %s\n", settings_.program_name.c_str(),
                         error.c_str());
        }
    }
    return speaker_.is_open();
}

void SdlBackend::tone(float frequency, float ticks) {
    if (sound_log_) sound_log_->record(frequency, ticks);
    const bool audible = speaker_ready();
    const double seconds = ticks / ticks_a_second;
    const Clock::time_point start = Clock::now();
    const Clock::time_point end =
        start + std::chrono::duration_cast<Clock::duration>(Seconds(seconds));
    if (!audible) {
        wait_until(end);
        return;
    }
    speaker_.start(speaker_frequency(frequency), seconds);
    // A device that stops taking samples must not hold the game: the clock has the last word.
    const Clock::time_point give_up = end + std::chrono::milliseconds(250);
    while (speaker_.busy() && Clock::now() < give_up) {
        pump_events();
        present_if_changed();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void SdlBackend::sleep(double seconds) {
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(seconds));
    while (machine().keyboard.queue.empty()) {
        pump_events();
        present_if_changed();
        const Clock::time_point now = Clock::now();
        if (now >= end || !machine().keyboard.queue.empty()) return;
        rest_until(end);
    }
}

void SdlBackend::wait_until(Clock::time_point deadline) {
    while (true) {
        pump_events();
        present_if_changed();
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return;
        rest_until(deadline);
    }
}

// Waiting on the window's events, which a key ends at once, rather than waking every couple of
// milliseconds to look at them: those wake-ups were most of a mission's processor time. SDL's
// wait counts whole milliseconds, so the last fraction is slept. A change the display's refresh
// rate held back ends the rest when its turn to be shown comes, not at the end of a long sleep.
void SdlBackend::rest_until(Clock::time_point deadline) {
    const Clock::time_point turn =
        last_present_ + std::chrono::duration_cast<Clock::duration>(display_period_);
    // A window that could not present (no size, no surface) waits for the event that mends it.
    if (picture_.has_news() && turn > Clock::now()) deadline = std::min(deadline, turn);
    const auto whole =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (whole.count() > 0 && wait_for_events(static_cast<int>(whole.count()))) return;
    std::this_thread::sleep_until(deadline);
}

LocalTime SdlBackend::local_time() {
    if (!scripted_clock_) return real_local_time();
    if (!scripted_from_) scripted_from_ = Clock::now();
    VirtualClock clock = *scripted_clock_;
    clock.advance(Seconds(Clock::now() - *scripted_from_).count());
    return clock.now();
}

// A script's clock and date in a window run on in real time from the program's first reading
// after the script set them, which reads them exactly as set, as a recording's replay needs.
VirtualClock& SdlBackend::scripted_clock() {
    const LocalTime now = local_time();
    scripted_clock_.emplace();
    scripted_clock_->set_date(now.year, now.month, now.day);
    scripted_clock_->set_time_of_day(now.seconds);
    scripted_from_.reset();
    return *scripted_clock_;
}

void SdlBackend::set_time_of_day(double seconds) {
    scripted_clock().set_time_of_day(seconds);
}

void SdlBackend::set_date(int year, int month, int day) {
    scripted_clock().set_date(year, month, day);
}

void SdlBackend::hold_failure() {
    present();
    while (true) {
        SDL_Event event;
        if (!wait_for_events(100, &event)) continue;
        if (event.type == SDL_QUIT) return;
        if (event.type == SDL_KEYDOWN && !event.key.repeat) return;
        if (event.type == SDL_CONTROLLERBUTTONDOWN) return;
        if (event.type == SDL_WINDOWEVENT) {
            picture_.lay_out_again();
            present();
        }
    }
}

bool SdlBackend::wait_for_events(int milliseconds, SDL_Event* event) {
    if (SDL_WaitEventTimeout(event, milliseconds) == 0) return false;
    woken_from_wait_ = Clock::now();
    return true;
}

void SdlBackend::pump_events() {
    restore_title_in_time();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                end_program(0);
            case SDL_KEYDOWN:
                if (!handle_window_key(event.key)) {
                    keys_.key_down(event.key.keysym.scancode, event.key.keysym.mod);
                }
                break;
            case SDL_KEYUP:
                keys_.key_up(event.key.keysym.scancode);
                break;
            case SDL_TEXTINPUT:
                keys_.text_input(event.text.text, static_cast<Uint16>(SDL_GetModState()));
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        end_program(0);
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        picture_.lay_out_again();
                        note_windowed_size();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        picture_.show_again();
                        break;
                    case SDL_WINDOWEVENT_LEAVE:
                        SDL_ShowCursor(SDL_ENABLE);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEMOTION:
                show_pointer_over(event.motion.x, event.motion.y);
                break;
            default:
                controllers_.handle(event);
                break;
        }
    }
}

// The keys the window keeps for itself; true when this was one of them.
bool SdlBackend::handle_window_key(const SDL_KeyboardEvent& key) {
    const Uint16 mod = key.keysym.mod;
    const SDL_Scancode code = key.keysym.scancode;
    if ((mod & KMOD_CTRL) && (code == SDL_SCANCODE_PAUSE || code == SDL_SCANCODE_CANCEL)) {
        end_program(0);
    }
    if (!(mod & KMOD_ALT) || (mod & KMOD_CTRL)) return false;
    if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) {
        if (!key.repeat) toggle_fullscreen();
        return true;
    }
    if (code == SDL_SCANCODE_S) {
        if (!key.repeat) save_screenshot();
        return true;
    }
    // The game reads no Alt combination but Alt+F10, so these are free for the sound.
    if (code == SDL_SCANCODE_MINUS || code == SDL_SCANCODE_KP_MINUS) {
        change_volume(-volume_step);
        return true;
    }
    if (code == SDL_SCANCODE_EQUALS || code == SDL_SCANCODE_KP_PLUS) {
        change_volume(volume_step);
        return true;
    }
    if (code == SDL_SCANCODE_M) {
        if (!key.repeat) toggle_mute();
        return true;
    }
    return false;
}

// A volume key also ends the mute: the player wants to hear the new level.
void SdlBackend::change_volume(int step) {
    settings_.volume = std::clamp(settings_.volume + step, 0, 100);
    settings_.mute = false;
    speaker_.set_volume(settings_.volume);
    show_volume();
}

void SdlBackend::toggle_mute() {
    settings_.mute = !settings_.mute;
    speaker_.set_volume(settings_.mute ? 0 : settings_.volume);
    show_volume();
}

// Outside the game's picture, which is the game's alone.
void SdlBackend::show_volume() {
    const std::string shown = settings_.mute
                                  ? std::string(" (sound off)")
                                  : " (volume " + std::to_string(settings_.volume) + "%)";
    SDL_SetWindowTitle(window_, (settings_.title + shown).c_str());
    title_until_ = Clock::now() + volume_shown_for;
}

void SdlBackend::restore_title_in_time() {
    if (!title_until_ || Clock::now() < *title_until_) return;
    title_until_.reset();
    SDL_SetWindowTitle(window_, settings_.title.c_str());
}

// The size a player gives the window is remembered; the full screen's is not theirs.
void SdlBackend::note_windowed_size() {
    if (full_screen_.on() || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) return;
    SDL_GetWindowSize(window_, &windowed_width_, &windowed_height_);
}

WindowChoices SdlBackend::choices() {
    note_windowed_size();
    WindowChoices now{.width = 0,
                      .height = 0,
                      .fullscreen = full_screen_.on(),
                      .volume = settings_.volume,
                      .mute = settings_.mute};
    if (windowed_width_ != opened_width_ || windowed_height_ != opened_height_) {
        now.width = windowed_width_;
        now.height = windowed_height_;
    }
    return now;
}

// The pointer would hide a pixel of the picture; over the letterbox, or off the window, it shows.
void SdlBackend::show_pointer_over(int x, int y) {
    int window_width = 0, window_height = 0, pixel_width = 0, pixel_height = 0;
    SDL_GetWindowSize(window_, &window_width, &window_height);
    SDL_GetWindowSizeInPixels(window_, &pixel_width, &pixel_height);
    if (window_width > 0 && window_height > 0) {
        x = x * pixel_width / window_width;
        y = y * pixel_height / window_height;
    }
    const Viewport& v = picture_.viewport();
    const bool over = x >= v.x && x < v.x + v.width && y >= v.y && y < v.y + v.height;
    SDL_ShowCursor(over ? SDL_DISABLE : SDL_ENABLE);
}

void SdlBackend::toggle_fullscreen() {
    full_screen_.set(window_, !full_screen_.on());
    picture_.lay_out_again();
}

void SdlBackend::save_screenshot() {
    const std::filesystem::path folder = pictures_folder().value_or(".");
    const std::filesystem::path path =
        screenshot_path(folder, settings_.program_name, std::time(nullptr));
    std::string error;
    std::optional<std::filesystem::path> saved;
    if (settings_.raw_screenshots) {
        saved = save_shot(path, error);
    } else {
        int width = 0, height = 0;
        SDL_GetWindowSizeInPixels(window_, &width, &height);
        saved = save_seen_shot(
            path, seen_picture(width, height, settings_.square_pixels, settings_.scaling), error);
    }
    if (saved) {
        std::fprintf(stderr, "%s: screenshot saved as %s\n", settings_.program_name.c_str(),
                     utf8_text(*saved).c_str());
        // A recording's replay saves the same picture under the same name, in its own folder.
        if (machine().recorder) machine().recorder->shot_saved(utf8_text(saved->filename()));
    } else {
        std::fprintf(stderr, "%s: no screenshot: %s\n", settings_.program_name.c_str(),
                     error.c_str());
    }
}

void SdlBackend::present_if_changed() {
    if (!picture_.has_news()) return;
    if (Clock::now() - last_present_ < display_period_) return;
    present();
}

// The picture is scaled here rather than by SDL, so every video driver shows the very same pixels
// and a window can be compared with a scaled shot.
void SdlBackend::present() {
    if (picture_.present(window_)) last_present_ = Clock::now();
}

}  // namespace

std::unique_ptr<Backend> open_window(const WindowSettings& settings, std::optional<Script> script,
                                     std::unique_ptr<SoundLog> sound_log, std::string& error) {
    auto backend = std::make_unique<SdlBackend>(settings, std::move(script), std::move(sound_log));
    if (!backend->open(error)) return nullptr;
    return backend;
}

}  // namespace korvane

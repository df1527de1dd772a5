// The PC speaker as a square wave through SDL audio, each tone placed at the sample where the one
// before it ended.
#pragma once

#include <SDL_audio.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

namespace korvane {

inline constexpr double timer_clock_hz = 1193180;
// Above this the output cannot carry the tone; it plays as silence of the same length.
inline constexpr double highest_audible_hz = 20000;
// The buffer the speaker asks for, about 5 ms.
inline constexpr int wanted_buffer_samples = 256;

// The frequency the speaker's timer really makes: its clock over the nearest whole divisor.
double speaker_frequency(double requested);

class Speaker {
  public:
    Speaker() = default;
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;
    ~Speaker() { close(); }

    // False (and no sound, but the same timing) when there is no audio device. `volume` is
    // 0-100, 100 the speaker's usual level. The device may grant another buffer size than the
    // one asked for; `buffer_samples` tells what it granted.
    bool open(int volume, std::string& error, int buffer = wanted_buffer_samples);
    // A new volume, 0-100, for what plays from now on: the level glides there over a ramp's
    // length, so a change in the middle of a tone does not click.
    void set_volume(int volume);
    // Plays out what is queued, ramped to silence soon, then closes the device.
    void close();
    bool is_open() const { return device_ != 0; }

    // Queues a tone of this many seconds (silence when it cannot be heard): from the sample where
    // the tone before it ends, or, when the speaker has fallen silent, from now.
    void start(double frequency, double seconds);
    // The rest of the latest tone is longer than the device's next buffer and the ramp that ends
    // a tone. Once it is not, the next tone must be queued now: the fill after next would begin
    // the latest tone's fade, so a tone queued then would follow it through a dip.
    bool busy();
    // Samples handed to the device so far, and the sample the latest tone starts at.
    std::int64_t samples_handed_over();
    std::int64_t latest_start();
    int rate() const { return rate_; }
    int buffer_samples() const { return buffer_; }

  private:
    struct Tone {
        std::int64_t start = 0, end = 0;
        double step = 0;       // period fraction a sample; 0 for silence
        bool ramp_in = true;   // false when it carries on a sounding tone without a break
    };
    static void fill(void* self, Uint8* stream, int bytes);
    void fill_samples(float* out, int count);
    float sample_of(const Tone& tone, std::int64_t n, bool followed);

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 48000;
    int buffer_ = wanted_buffer_samples;
    float level_ = 0.2f;
    float target_level_ = 0.2f;  // where set_volume sends level_, under the device lock
    std::int64_t ramp_ = 72;
    // Shared with the audio thread, under the device lock.
    std::deque<Tone> tones_;
    double phase_ = 0;  // 0-1 through the square wave's period
    std::int64_t handed_over_ = 0;
    std::int64_t queued_end_ = 0;  // where the latest tone ends
    std::chrono::steady_clock::time_point last_fill_{};
};

}  // namespace korvane

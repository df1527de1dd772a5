// The PC speaker as a square wave through SDL audio.
#pragma once

#include <SDL_audio.h>

#include <cstdint>
#include <string>

namespace korvane {

inline constexpr double timer_clock_hz = 1193180;
// Above this the output cannot carry the tone; it plays as silence of the same length.
inline constexpr double highest_audible_hz = 20000;

// The frequency the speaker's timer really makes: its clock over the nearest whole divisor.
double speaker_frequency(double requested);

class Speaker {
  public:
    Speaker() = default;
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;
    ~Speaker() { close(); }

    // False (and no sound, but the same timing) when there is no audio device.
    bool open(std::string& error);
    void close();
    bool is_open() const { return device_ != 0; }

    // Starts a tone of this many seconds (silence when it cannot be heard).
    void start(double frequency, double seconds);
    // The latest tone has not been played out yet.
    bool busy();

  private:
    static void fill(void* self, Uint8* stream, int bytes);
    void fill_samples(float* out, int count);

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 48000;
    // Shared with the audio thread, under the device lock.
    double phase_ = 0;  // 0-1 through the square wave's period
    double step_ = 0;   // period fraction a sample; 0 for silence
    std::int64_t played_ = 0;
    std::int64_t length_ = 0;
};

}  // namespace korvane

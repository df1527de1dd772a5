// Band-limited square waves with short ramps, so tones neither click nor alias, laid end to end
// in the device's stream so that one tone follows another to the sample.
#include "platform/sdl/speaker.h"

#include <SDL.h>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <thread>

namespace korvane {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int wanted_rate = 48000;
constexpr float full_level = 0.2f;  // a moderate volume, well below full scale
constexpr double ramp_seconds = 0.0015;

// Rounds off the square wave's jumps (PolyBLEP), which would otherwise fold back as whines.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

class DeviceLock {
  public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

  private:
    SDL_AudioDeviceID device_;
};

float level_of(int volume) {
    return full_level * static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
}

#ifdef _WIN32
// Windows' sound drivers write nothing of their own to standard error.
struct QuietStandardError {
    QuietStandardError() {}
};
#else
// The sound libraries under SDL write their own lines to standard error while they look for a
// device (ALSA writes eight when there is no card); the game says in one line that there is no
// sound and why, so they are kept off it while the device opens.
class QuietStandardError {
  public:
    QuietStandardError() : saved_(dup(STDERR_FILENO)) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_;
};
#endif

}  // namespace

double speaker_frequency(double requested) {
    const double divisor = std::clamp(std::round(timer_clock_hz / requested), 1.0, 65535.0);
    return timer_clock_hz / divisor;
}

bool Speaker::open(int volume, std::string& error, int buffer) {
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = wanted_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(buffer);
    want.callback = &Speaker::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts the rate and format where the device differs; the buffer it may enlarge.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    rate_ = have.freq;
    buffer_ = have.samples;
    ramp_ = std::max<std::int64_t>(1, std::llround(ramp_seconds * rate_));
    level_ = level_of(volume);
    target_level_ = level_;
    last_fill_ = Clock::now();
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Speaker::set_volume(int volume) {
    if (device_ == 0) return;
    const DeviceLock lock(device_);
    target_level_ = level_of(volume);
}

void Speaker::close() {
    if (device_ == 0) return;
    std::int64_t last = 0;
    bool recent = false;
    {
        // A tone still sounding (the program ends in its middle) stops soon, ramped.
        const DeviceLock lock(device_);
        const std::int64_t limit = handed_over_ + buffer_ + ramp_;
        while (!tones_.empty() && tones_.back().start >= limit) tones_.pop_back();
        if (!tones_.empty()) tones_.back().end = std::min(tones_.back().end, limit);
        last = std::min(queued_end_, limit);
        recent = last + 3 * buffer_ > handed_over_;
    }
    // Once a whole buffer has been asked for after the last sample, the device has that sample;
    // two buffers more of waiting cover its own queue.
    const std::int64_t wanted = last + buffer_;
    const auto give_up =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                           static_cast<double>(wanted - samples_handed_over() + 4 * buffer_) / rate_ +
                           0.1));
    while (samples_handed_over() < wanted && Clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (recent) {
        std::this_thread::sleep_for(std::chrono::duration<double>(2.0 * buffer_ / rate_));
    }
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Speaker::start(double frequency, double seconds) {
    const DeviceLock lock(device_);
    Tone tone;
    tone.step = frequency > highest_audible_hz ? 0 : frequency / rate_;
    if (!tones_.empty() && tones_.back().end >= handed_over_) {
        const Tone& before = tones_.back();
        tone.start = before.end;
        // Joined to a sounding tone whose end has not begun to fade, it carries on at full level.
        tone.ramp_in = before.step == 0 || before.end - handed_over_ < ramp_;
    } else {
        // The next buffer begins where the stream stood at the latest fill; it is now that much
        // later, so the tone starts that far into the buffer and every tone is equally late.
        const double since = std::chrono::duration<double>(Clock::now() - last_fill_).count();
        tone.start = handed_over_ +
                     std::clamp<std::int64_t>(std::llround(since * rate_), 0, buffer_ - 1);
    }
    tone.end = tone.start + std::max<std::int64_t>(0, std::llround(seconds * rate_));
    tones_.push_back(tone);
    queued_end_ = tone.end;
}

bool Speaker::busy() {
    const DeviceLock lock(device_);
    return !tones_.empty() && tones_.back().end > handed_over_ + buffer_ + ramp_;
}

std::int64_t Speaker::samples_handed_over() {
    const DeviceLock lock(device_);
    return handed_over_;
}

std::int64_t Speaker::latest_start() {
    const DeviceLock lock(device_);
    return tones_.empty() ? -1 : tones_.back().start;
}

void Speaker::fill(void* self, Uint8* stream, int bytes) {
    static_cast<Speaker*>(self)->fill_samples(reinterpret_cast<float*>(stream),
                                              bytes / static_cast<int>(sizeof(float)));
}

float Speaker::sample_of(const Tone& tone, std::int64_t n, bool followed) {
    if (tone.step == 0) return 0;
    if (n == tone.start && tone.ramp_in) phase_ = 0;
    double wave = phase_ < 0.5 ? 1 : -1;
    wave += blep(phase_, tone.step);
    wave -= blep(std::fmod(phase_ + 0.5, 1.0), tone.step);
    phase_ += tone.step;
    if (phase_ >= 1) phase_ -= 1;
    const double ramp = static_cast<double>(ramp_);
    double envelope = 1;
    if (tone.ramp_in) envelope = std::min(envelope, (n - tone.start + 0.5) / ramp);
    if (!followed) envelope = std::min(envelope, (tone.end - n - 0.5) / ramp);
    return static_cast<float>(wave * envelope) * level_;
}

void Speaker::fill_samples(float* out, int count) {
    last_fill_ = Clock::now();
    const float glide = full_level / static_cast<float>(ramp_);
    for (int i = 0; i < count; ++i) {
        level_ += std::clamp(target_level_ - level_, -glide, glide);
        const std::int64_t n = handed_over_ + i;
        while (!tones_.empty() && tones_.front().end <= n) tones_.pop_front();
        if (tones_.empty() || tones_.front().start > n) {
            out[i] = 0;
            continue;
        }
        const Tone& tone = tones_.front();
        const bool followed = tones_.size() > 1 && tones_[1].start == tone.end &&
                              tones_[1].step > 0 && !tones_[1].ramp_in;
        out[i] = sample_of(tone, n, followed);
    }
    handed_over_ += count;
}

}  // namespace korvane

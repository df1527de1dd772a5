// Band-limited square waves with short ramps, so tones neither click nor alias.
#include "platform/sdl/speaker.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

constexpr int wanted_rate = 48000;
constexpr int buffer_samples = 512;  // about 11 ms: a chime is not late
constexpr float level = 0.2f;        // a moderate volume, well below full scale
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

}  // namespace

double speaker_frequency(double requested) {
    const double divisor = std::clamp(std::round(timer_clock_hz / requested), 1.0, 65535.0);
    return timer_clock_hz / divisor;
}

bool Speaker::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = wanted_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = buffer_samples;
    want.callback = &Speaker::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    rate_ = have.freq;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Speaker::close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Speaker::start(double frequency, double seconds) {
    SDL_LockAudioDevice(device_);
    phase_ = 0;
    step_ = frequency > highest_audible_hz ? 0 : frequency / rate_;
    played_ = 0;
    length_ = std::llround(seconds * rate_);
    SDL_UnlockAudioDevice(device_);
}

bool Speaker::busy() {
    SDL_LockAudioDevice(device_);
    const bool result = played_ < length_;
    SDL_UnlockAudioDevice(device_);
    return result;
}

void Speaker::fill(void* self, Uint8* stream, int bytes) {
    static_cast<Speaker*>(self)->fill_samples(reinterpret_cast<float*>(stream),
                                              bytes / static_cast<int>(sizeof(float)));
}

void Speaker::fill_samples(float* out, int count) {
    const double ramp = std::max(1.0, ramp_seconds * rate_);
    for (int i = 0; i < count; ++i) {
        if (played_ >= length_) {
            out[i] = 0;
            continue;
        }
        float sample = 0;
        if (step_ > 0) {
            double wave = phase_ < 0.5 ? 1 : -1;
            wave += blep(phase_, step_);
            wave -= blep(std::fmod(phase_ + 0.5, 1.0), step_);
            const double envelope =
                std::min({1.0, (played_ + 0.5) / ramp, (length_ - played_ - 0.5) / ramp});
            sample = static_cast<float>(wave * envelope) * level;
            phase_ += step_;
            if (phase_ >= 1) phase_ -= 1;
        }
        out[i] = sample;
        ++played_;
    }
}

}  // namespace korvane

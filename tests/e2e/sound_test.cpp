// The speaker through SDL's disk audio driver: an 800 Hz tone of 2 ticks is about 110 ms of
// square wave at the timer's 800 Hz, a 30000 Hz tone the same length of silence, tones follow one
// another to the sample, the last plays out whole before the program ends, and no device at all
// keeps the same timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/programs.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

constexpr double rate = 48000;  // the speaker asks for this and the disk driver keeps it

struct Stretch {
    std::size_t first = 0, last = 0;  // sounding samples, inclusive
    double milliseconds() const { return (last - first + 1) * 1000 / rate; }
};

// The sounding stretches, split where at least 5 ms are silent.
std::vector<Stretch> sounding(const std::vector<float>& samples) {
    std::vector<Stretch> stretches;
    const std::size_t gap = static_cast<std::size_t>(rate / 200);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0) continue;
        if (stretches.empty() || i - stretches.back().last > gap) stretches.push_back({i, i});
        stretches.back().last = i;
    }
    return stretches;
}

// The frequency from the spacing of the first and last sign changes.
double frequency(const std::vector<float>& s, const Stretch& t) {
    std::size_t first = 0, last = 0, changes = 0;
    for (std::size_t i = t.first + 1; i <= t.last; ++i) {
        if ((s[i - 1] < 0) == (s[i] < 0)) continue;
        if (changes == 0) first = i;
        last = i;
        ++changes;
    }
    if (changes < 2) return 0;
    return rate * (changes - 1) / 2.0 / static_cast<double>(last - first);
}

double mean(const std::vector<float>& s, const Stretch& t) {
    double sum = 0;
    for (std::size_t i = t.first; i <= t.last; ++i) sum += s[i];
    return sum / static_cast<double>(t.last - t.first + 1);
}

float peak(const std::vector<float>& s, std::size_t first, std::size_t last) {
    float p = 0;
    for (std::size_t i = first; i <= last; ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

std::string fixture_command(const std::string& audio, const std::string& body = "tones",
                            const std::string& options = "") {
    return "cd '" + test_folder().string() + "' && SDL_VIDEODRIVER=dummy " + audio +
           " KORVANE_FIXTURE=" + body + " '" +
           (fs::path(KORVANE_BUILD_DIR) / "program_fixture").string() + "' --scale 1 " + options;
}

// The samples the fixture's body sent to the speaker.
std::vector<float> recorded(const std::string& body, const std::string& options = "") {
    const fs::path raw = test_folder() / (body + ".raw");
    fs::remove(raw);
    const RunResult run = run_command(fixture_command(
        "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw.string() + "'", body, options));
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string bytes = read_text_file(raw);
    std::vector<float> s(bytes.size() / sizeof(float));
    std::memcpy(s.data(), bytes.data(), s.size() * sizeof(float));
    return s;
}

// A tone's length in samples, as the speaker rounds it.
std::size_t samples_of(double ticks) {
    return static_cast<std::size_t>(std::llround(ticks / 18.2 * rate));
}

TEST(Sound, TonesComeOutAsSquareWavesOfTheTimersFrequencyAndLength) {
    const fs::path raw = test_folder() / "speaker.raw";
    fs::remove(raw);
    // The fixture plays 800 Hz for 2 ticks, 30000 Hz for 2 ticks, 1200 Hz for 1.5 ticks.
    const RunResult run = run_command(
        fixture_command("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw.string() + "'"));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = read_text_file(raw);
    std::vector<float> s(bytes.size() / sizeof(float));
    std::memcpy(s.data(), bytes.data(), s.size() * sizeof(float));
    const std::vector<Stretch> tones = sounding(s);
    ASSERT_EQ(tones.size(), 2u) << "the 30000 Hz tone is silence, never an aliased whine";

    struct Expected {
        double milliseconds;
        double hertz;  // 1193180 over the nearest whole divisor
    };
    const Expected expected[] = {{2 / 18.2 * 1000, 1193180.0 / 1491},
                                 {1.5 / 18.2 * 1000, 1193180.0 / 994}};
    for (std::size_t i = 0; i < 2; ++i) {
        const Stretch& t = tones[i];
        EXPECT_NEAR(t.milliseconds(), expected[i].milliseconds, 0.1) << i;
        EXPECT_NEAR(frequency(s, t), expected[i].hertz, 1.0) << i;
        EXPECT_LT(std::abs(mean(s, t)), 0.002) << i << ": no DC offset";
        const float level = peak(s, t.first, t.last);
        EXPECT_GT(level, 0.1f) << i;
        EXPECT_LT(level, 0.5f) << i << ": a moderate level";
        // Ramps of a millisecond or two at each end, no jump from or to silence.
        EXPECT_LT(std::abs(s[t.first]), 0.02f * level / 0.2f) << i;
        EXPECT_LT(std::abs(s[t.last]), 0.02f * level / 0.2f) << i;
        EXPECT_LT(peak(s, t.first, t.first + 24), level * 0.5f) << i << ": still ramping at 0.5 ms";
        EXPECT_EQ(peak(s, t.first + 120, t.first + 240), level) << i << ": full level by 2.5 ms";
    }
    // The square wave's first sample is 0 (it starts on its jump), so the second tone's first
    // sounding sample is one after its start.
    EXPECT_EQ(tones[1].first - tones[0].first, 2 * samples_of(2))
        << "the silent tone lasts its ticks to the sample, and the tones follow it at once";
}

TEST(Sound, TheChimesTwoNotesJoinWithoutAGapAndPlayOutWholeAtTheEnd) {
    // The fixture plays 800 Hz for 2 ticks and 1200 Hz for 1.5, and ends at once.
    const std::vector<float> s = recorded("chime");
    const std::vector<Stretch> tones = sounding(s);
    ASSERT_EQ(tones.size(), 1u) << "one sound, the two notes joined";
    const Stretch& t = tones[0];
    const std::size_t second = t.first - 1 + samples_of(2);
    EXPECT_EQ(t.last + 1 - (t.first - 1), samples_of(2) + samples_of(1.5))
        << "3.5 ticks to the sample, the last note whole";
    EXPECT_NEAR(frequency(s, {t.first, second - 1}), 1193180.0 / 1491, 1.0);
    EXPECT_NEAR(frequency(s, {second, t.last}), 1193180.0 / 994, 1.0);
    const float level = peak(s, t.first, t.last);
    EXPECT_EQ(peak(s, second - 48, second + 47), level) << "full level across the join";
    EXPECT_LT(std::abs(s[t.last]), 0.02f * level / 0.2f) << "the end ramps to silence, uncut";
    EXPECT_GE(s.size(), t.last + 256) << "the device went on after the last sample";
}

TEST(Sound, TwentyExplosionsLastFortyTicksToTheMillisecond) {
    // A marker tone of one tick, twenty silent tones of two with drawing between them, a marker.
    // The speaker is real time: a program held off the processor for longer than the buffer it
    // has queued (a machine busy with other builds, the sanitizers) leaves a gap, as it would on
    // any sound card. So the run is made up to three times; a speaker that starts tones late does
    // so every time.
    double seconds = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::vector<float> s = recorded("explosions");
        const std::vector<Stretch> tones = sounding(s);
        ASSERT_EQ(tones.size(), 2u);
        seconds =
            static_cast<double>(tones[1].first - 1 - samples_of(1) - (tones[0].first - 1)) / rate;
        if (std::abs(seconds - 20 * 2 / 18.2) <= 0.001) break;
    }
    EXPECT_NEAR(seconds, 20 * 2 / 18.2, 0.001);
}

TEST(Sound, VolumeScalesTheLevelAndMuteOpensNoDevice) {
    const std::vector<float> full = recorded("chime");
    const std::vector<float> half = recorded("chime", "--volume 50");
    const std::vector<float> none = recorded("chime", "--volume 0");
    const float level = peak(full, 0, full.size() - 1);
    EXPECT_NEAR(peak(half, 0, half.size() - 1), level / 2, 1e-6);
    EXPECT_FALSE(none.empty()) << "the device is open";
    EXPECT_EQ(peak(none, 0, none.size() - 1), 0.0f);

    const fs::path raw = test_folder() / "muted.raw";
    fs::remove(raw);
    const auto start = std::chrono::steady_clock::now();
    const RunResult run = run_command(fixture_command(
        "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw.string() + "'", "chime", "--mute"));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(raw)) << "muted, the audio device is never opened";
    EXPECT_EQ(run.err.find("no sound"), std::string::npos) << run.err;
    EXPECT_GE(seconds, 3.5 / 18.2) << "the tones still take their time";
}

TEST(Sound, WithoutAnAudioDeviceTheGameRunsSilentlyWithTheSameTiming) {
    const auto start = std::chrono::steady_clock::now();
    const RunResult run = run_command(fixture_command("SDL_AUDIODRIVER=none_such"));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("program_fixture: no sound: "), std::string::npos) << run.err;
    EXPECT_GE(seconds, 5.5 / 18.2) << "the three tones still take their time";
}

TEST(Sound, NoSoundDeviceIsOneLineOnStandardError) {
    struct Case {
        const char* name;
        const char* audio;
    };
    // A driver that does not exist, and ALSA without its configuration (as on a machine with no
    // card, where the library itself writes a line for each step it fails).
    const Case cases[] = {
        {"no such driver", "SDL_AUDIODRIVER=none_such"},
        {"ALSA without a device", "SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=/nonexistent/alsa.conf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult run = run_command(fixture_command(c.audio));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.rfind("program_fixture: no sound: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_GT(run.err.size(), std::string("program_fixture: no sound: \n").size())
            << "the line says why";
    }
}

}  // namespace
}  // namespace korvane::testing

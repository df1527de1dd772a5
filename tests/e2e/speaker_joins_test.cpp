// Tones laid end to end at every buffer size a device may grant: the game queues the next tone
// as soon as the speaker stops being busy, and that must always be early enough for the two to
// join at full level, with no fade and ramp between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/speaker.h"
#include "support/programs.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

struct Tone {
    double hertz = 0;
    std::int64_t samples = 0;
};

// Tones that alternate between the chime's two notes, each a little longer than the one before,
// so that their ends fall at every point of the device's buffer and of the ramp.
std::vector<Tone> staggered_tones(int buffer) {
    std::vector<Tone> tones;
    const int count = buffer / 29 + 6;
    for (int k = 0; k < count; ++k) {
        tones.push_back({k % 2 == 0 ? 1193180.0 / 1491 : 1193180.0 / 994, 2 * buffer + 29 * k});
    }
    return tones;
}

// What the speaker sent to the disk driver for these tones, each started as the backend starts
// it: at once when the one before stops keeping the speaker busy. `granted` is the buffer size.
std::vector<float> played(const std::vector<Tone>& tones, int buffer, int& granted,
                          int& first_start) {
    const fs::path raw = test_folder() / ("joins" + std::to_string(buffer) + ".raw");
    fs::remove(raw);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    Speaker speaker;
    std::string error;
    EXPECT_TRUE(speaker.open(100, error, buffer)) << error;
    granted = speaker.buffer_samples();
    first_start = -1;
    for (const Tone& tone : tones) {
        speaker.start(speaker_frequency(tone.hertz),
                      static_cast<double>(tone.samples) / speaker.rate());
        if (first_start < 0) first_start = static_cast<int>(speaker.latest_start());
        while (speaker.busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    speaker.close();
    const std::string bytes = read_text_file(raw);
    std::vector<float> s(bytes.size() / sizeof(float));
    std::memcpy(s.data(), bytes.data(), s.size() * sizeof(float));
    return s;
}

float peak(const std::vector<float>& s, std::int64_t first, std::int64_t last) {
    float p = 0;
    for (std::int64_t i = std::max<std::int64_t>(0, first);
         i <= last && i < static_cast<std::int64_t>(s.size()); ++i) {
        p = std::max(p, std::abs(s[static_cast<std::size_t>(i)]));
    }
    return p;
}

// The joins whose neighbourhood is not at full level.
int dipped_joins(const std::vector<float>& s, const std::vector<Tone>& tones, int first_start) {
    const float level = peak(s, 0, static_cast<std::int64_t>(s.size()) - 1);
    int dips = 0;
    std::int64_t join = first_start;
    for (std::size_t k = 0; k + 1 < tones.size(); ++k) {
        join += tones[k].samples;
        // 96 samples hold a whole half period of either note; a fade of 72 samples to the join
        // and a ramp of 72 from it keep the whole window below full level.
        dips += peak(s, join - 48, join + 47) < level;
    }
    return dips;
}

TEST(SpeakerJoins, EveryToneFollowsTheOneBeforeAtFullLevelAtEveryBufferSize) {
#ifdef KORVANE_NO_REAL_TIME_TESTS
    GTEST_SKIP() << "the speaker plays in real time, timed only in an optimized build";
#endif
    for (const int buffer : {128, 256, 512, 1024}) {
        SCOPED_TRACE("buffer " + std::to_string(buffer));
        const std::vector<Tone> tones = staggered_tones(buffer);
        // The speaker is real time: a test held off the processor for longer than a buffer (a
        // machine busy with other builds) queues a tone late, as any program would. So the run
        // is made up to three times; a speaker that returns too late does so every time.
        int dips = 0;
        for (int attempt = 0; attempt < 3; ++attempt) {
            int granted = 0, first_start = 0;
            const std::vector<float> s = played(tones, buffer, granted, first_start);
            ASSERT_EQ(granted, buffer) << "the disk driver keeps the buffer asked for";
            ASSERT_FALSE(s.empty());
            dips = dipped_joins(s, tones, first_start);
            if (dips == 0) break;
        }
        EXPECT_EQ(dips, 0) << "of " << tones.size() - 1 << " joins";
    }
}

}  // namespace
}  // namespace korvane::testing

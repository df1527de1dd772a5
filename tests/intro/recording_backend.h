// A test backend that keeps what the intro showed: each frame's logo extents, pages at pauses.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/machine.h"
#include "support/test_backend.h"

namespace korvane::testing {

// Where the colours of a page lie, over the animation's band (y 0 to 250).
struct LogoExtent {
    int white_count = 0, white_min_x = 9999, white_max_x = -1;
    int red_count = 0, red_min_x = 9999, red_max_x = -1;
    int other_count = 0;  // pixels neither black, white nor red
    int min_y = 9999, max_y = -1;
};

inline LogoExtent measure_logo(const Page& page) {
    LogoExtent e;
    for (int y = 0; y <= 250; ++y) {
        for (int x = 0; x < page_width; ++x) {
            const int c = page[static_cast<std::size_t>(y) * page_width + x];
            if (c == 0) continue;
            if (c == 15) {
                ++e.white_count;
                e.white_min_x = std::min(e.white_min_x, x);
                e.white_max_x = std::max(e.white_max_x, x);
            } else if (c == 12) {
                ++e.red_count;
                e.red_min_x = std::min(e.red_min_x, x);
                e.red_max_x = std::max(e.red_max_x, x);
            } else {
                ++e.other_count;
            }
            e.min_y = std::min(e.min_y, y);
            e.max_y = std::max(e.max_y, y);
        }
    }
    return e;
}

inline bool page_is_black(const Page& page) {
    for (std::uint8_t c : page) {
        if (c != 0) return false;
    }
    return true;
}

class RecordingBackend : public TestBackend {
  public:
    struct Pause {
        double seconds;
        int frames_before;  // frames shown when the pause began
        Page shown;         // page 0 during the pause
        Page hidden;        // page 1 during the pause
    };

    void frame_shown() override {
        TestBackend::frame_shown();
        shown.push_back(measure_logo(machine().display.pages[0]));
    }
    void sleep(double seconds) override {
        pauses.push_back({seconds, frames, machine().display.pages[0], machine().display.pages[1]});
        TestBackend::sleep(seconds);
    }
    void tone(float frequency, float ticks) override {
        const DisplayState& d = machine().display;
        tone_over_black.push_back(page_is_black(d.pages[d.visual_page]));
        TestBackend::tone(frequency, ticks);
    }

    std::vector<LogoExtent> shown;
    std::vector<Pause> pauses;
    std::vector<bool> tone_over_black;
};

// Resets the machine like install_test_backend, with a RecordingBackend in place.
inline RecordingBackend& install_recording_backend() {
    install_test_backend();
    auto backend = std::make_unique<RecordingBackend>();
    RecordingBackend& result = *backend;
    machine().backend = std::move(backend);
    return result;
}

}  // namespace korvane::testing

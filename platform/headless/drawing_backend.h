// A backend for tools that only draw (the sketch tool, the icon maker, the benchmarks): no window,
// keys, sound or clock; every service does nothing.
#pragma once

#include "platform/machine.h"

namespace korvane {

class DrawingOnlyBackend : public Backend {
  public:
    void poll_events() override {}
    void idle() override {}
    void frame_shown() override {}
    void tone(float, float) override {}
    void sleep(double) override {}
    LocalTime local_time() override { return {}; }
    void hold_failure() override {}
    void shut_down() override {}
};

}  // namespace korvane

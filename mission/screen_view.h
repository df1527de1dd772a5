// What the mission screen shows of a frame, in the screen's own terms, for whoever watches it:
// where the shapes stand, the aim, the lock box, the radar's blips and view lines, the bars.
#pragma once

#include <array>

#include "mission/state.h"

namespace korvane {

// A point of the page as drawn: a shape's anchor, a blip's centre, a line's end.
struct SeenPoint {
    bool drawn = false;  // false: nothing is there, and x and y are 0
    int x = 0;
    int y = 0;
};

struct ScreenView {
    std::array<SeenPoint, 3> units;  // the shapes of units A, B and C, where drawn
    std::array<SeenPoint, 4> posts;  // the shapes of posts 1 to 4, where drawn
    std::array<SeenPoint, 3> unit_blips;
    std::array<SeenPoint, 2> view_line_ends;  // the radar's two lines of the field of view
    int aim_x = 0;
    int aim_y = 0;
    bool lock_box = false;
    // The right-hand ends of the four bars.
    int hull_bar = 0;
    int ammo_bar = 0;
    int target_bar = 0;
    int progress_bar = 0;
};

// The view of the frame drawn from this state, before the keys act on it.
ScreenView screen_view(const MissionState& s);

// Called once a frame, when the frame is drawn and before the keys are read.
class FrameObserver {
  public:
    virtual ~FrameObserver() = default;
    virtual void frame_drawn(const ScreenView& view) = 0;
};

}  // namespace korvane

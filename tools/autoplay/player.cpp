// The reference player's rules: where it expects the units to be, where it brings the aim, when
// it fires and which way it turns the view.
#include "tools/autoplay/player.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvane {

namespace {

constexpr double degrees = std::numbers::pi / 180;
// A shot hits within 15 pixels on both axes; the player leaves itself a little for its guesses.
constexpr double firing_margin = 12;
// A unit never moves more than 1.2 degrees a frame along its circle: more is a fresh unit.
constexpr double largest_step = 1.3;
// It judges a unit's motion from up to this many frames of the shape's path.
constexpr int motion_frames = 4;
// It turns the view until a unit's blip lies this close to the middle of the field of view.
constexpr double turn_until = 12;

// Where the aim stands after a key, by the aim's own limits.
void move_aim(PlayerKey key, int& x, int& y) {
    if (key == PlayerKey::up && y > 20) y -= 10;
    if (key == PlayerKey::left && x > 20) x -= 10;
    if (key == PlayerKey::right && x < 620) x += 10;
    if (key == PlayerKey::down && 250 - 15 > y) y += 10;
}

double turn_of(PlayerKey key) {
    if (key == PlayerKey::turn_left) return -4;
    if (key == PlayerKey::turn_right) return 4;
    return 0;
}

// A shape on the screen lies on the far side of its circle, where the sine is negative.
double direction_of(const SeenPoint& shape) {
    return 360 - std::acos((shape.x - 320) / 640.0) / degrees;
}

double within_half_turn(double angle) {
    return std::remainder(angle, 360.0);
}

// The aim moves in steps of 10 from its start at (320, 130).
int aim_step_towards(double target, int start, int low, int high) {
    const int steps = static_cast<int>(std::lround((target - start) / 10));
    return std::clamp(start + 10 * steps, low, high);
}

}  // namespace

int make_code_of(PlayerKey key) {
    switch (key) {
        case PlayerKey::up:
            return 0x48;
        case PlayerKey::down:
            return 0x50;
        case PlayerKey::left:
            return 0x4B;
        case PlayerKey::right:
            return 0x4D;
        case PlayerKey::space:
            return 0x39;
        case PlayerKey::turn_left:
            return 0x2C;
        case PlayerKey::turn_right:
            return 0x2E;
        case PlayerKey::none:
            break;
    }
    return 0;
}

// A unit as the player follows it: its direction in the frame the key acts on, its motion a
// frame and its height, all read off the shape's places on the screen.
struct ReferencePlayer::Track {
    double direction = 0;
    double motion = 0;
    double height = 0;

    double x_after(int frames) const {
        return 320 + 640 * std::cos((direction + motion * frames) * degrees);
    }
    double y_after(int frames) const {
        return 250 + height * std::sin((direction + motion * frames) * degrees);
    }
};

ReferencePlayer::ReferencePlayer(const PlayerSettings& settings)
    : settings_(settings), random_state_(settings.seed) {
    delay_ = 1 + static_cast<int>(std::lround(settings.reaction_seconds * settings.fps));
    // A key changes only once the hold time has passed: in whole frames, rounded up (less a
    // hair, so that 0.1 s at 10 frames a second is one frame).
    hold_ = std::max(1, static_cast<int>(std::ceil(settings.hold_seconds * settings.fps - 1e-3f)));
    foresight_ =
        std::max(1, static_cast<int>(std::lround(settings.foresight_seconds * settings.fps)));
}

void ReferencePlayer::see(const ScreenView& view) {
    views_.push_back(view);
}

PlayerKey ReferencePlayer::choose_key() {
    judge_new_sightings();
    const PlayerKey wanted = plan();
    const bool must_hold = !keys_.empty() && held_for_ < hold_;
    const PlayerKey key = must_hold ? keys_.back() : wanted;
    held_for_ = (!keys_.empty() && key == keys_.back()) ? held_for_ + 1 : 1;
    keys_.push_back(key);
    return key;
}

// Whether the shape of this slot in the view of frame j moves on from frame j - 1 as one unit
// can, and by how much along its circle.
bool ReferencePlayer::shape_moves_on(int j, std::size_t slot, double& step) const {
    if (j < 1) return false;
    const SeenPoint& later = views_[j].units[slot];
    const SeenPoint& earlier = views_[j - 1].units[slot];
    if (!later.drawn || !earlier.drawn) return false;
    // The view of frame j already shows the turn of the key held in frame j - 1.
    step = within_half_turn(direction_of(later) - direction_of(earlier) - turn_of(keys_[j - 1]));
    return std::fabs(step) <= largest_step;
}

// A unit newly in sight: how fast the player takes it to be is its own judgement, off by a share
// drawn afresh for every sighting.
void ReferencePlayer::judge_new_sightings() {
    const int seen = static_cast<int>(views_.size()) - 1 - delay_;
    for (std::size_t slot = 0; slot < 3; ++slot) {
        double step = 0;
        if (seen >= 0 && views_[seen].units[slot].drawn && !shape_moves_on(seen, slot, step)) {
            speed_judgement_[slot] = 1 + settings_.speed_error * normal_draw();
        }
    }
}

// A normal draw from the player's own generator (splitmix64 and Box-Muller), the same for a seed.
double ReferencePlayer::normal_draw() {
    auto uniform = [this] {
        std::uint64_t z = (random_state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        return (static_cast<double>(z >> 11) + 0.5) / 9007199254740992.0;
    };
    const double u = uniform(), v = uniform();
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * v);
}

// Follows the unit's shape back from the newest view it may use, while it stays on the screen
// and moves as one unit can; needs two views to see how it moves.
bool ReferencePlayer::unit_track(std::size_t slot, Track& track) const {
    const int now = static_cast<int>(views_.size()) - 1;
    const int seen = now - delay_;
    if (seen < 1 || !views_[seen].units[slot].drawn) return false;
    double moved = 0;
    int frames = 0;
    for (int j = seen; j > seen - motion_frames; --j) {
        double step = 0;
        if (!shape_moves_on(j, slot, step)) break;
        moved += step;
        ++frames;
    }
    if (frames == 0) return false;
    const SeenPoint& shape = views_[seen].units[slot];
    // A player who does not lead the units aims at them where it saw them.
    track.motion = settings_.leads ? moved / frames * speed_judgement_[slot] : 0;
    double turned = 0;
    for (int j = seen; j < now; ++j) turned += turn_of(keys_[j]);
    const double direction = direction_of(shape);
    track.height = (shape.y - 250) / std::sin(direction * degrees);
    track.direction = direction + track.motion * delay_ + turned;
    return true;
}

// The place on one axis, of the steps of 10 the aim can stand on, where a shot would hit the unit
// at `target`, and which the aim reaches soonest with key presses a hand can make: a fresh press
// moves the aim for at least the hold time, unless the key is down already or the aim stops at
// its limit. -1 when there is none.
int ReferencePlayer::aim_meeting(double target, int aim, int start, int low, int high,
                                 PlayerKey lower, PlayerKey higher) const {
    const int nearest = aim_step_towards(target, start, low, high);
    int best = -1;
    for (const int place : {nearest, nearest - 10, nearest + 10}) {
        if (place < low || place > high || std::fabs(target - place) >= firing_margin) continue;
        const int steps = std::abs(place - aim) / 10;
        const PlayerKey key = place < aim ? lower : higher;
        const bool held = !keys_.empty() && keys_.back() == key;
        const bool pressable =
            steps == 0 || steps >= hold_ || held || place == low || place == high;
        if (pressable && (best < 0 || steps < std::abs(best - aim) / 10)) best = place;
    }
    return best;
}

PlayerKey ReferencePlayer::plan() const {
    const int now = static_cast<int>(views_.size()) - 1;
    const int seen = now - delay_;
    if (seen < 0) return PlayerKey::none;
    int aim_x = views_[seen].aim_x;
    int aim_y = views_[seen].aim_y;
    for (int j = seen; j < now; ++j) move_aim(keys_[j], aim_x, aim_y);

    // The unit it can meet soonest, and where the aim meets it.
    int best_time = foresight_ + 1;
    int goal_x = aim_x, goal_y = aim_y;
    bool any_track = false;
    double nearest = 1e9;
    int near_x = aim_x, near_y = aim_y;
    for (std::size_t slot = 0; slot < 3; ++slot) {
        Track track;
        if (!unit_track(slot, track)) continue;
        any_track = true;
        for (int t = 0; t <= foresight_ && t < best_time; ++t) {
            const double x = track.x_after(t), y = track.y_after(t);
            if (x <= 0 || x >= 640 || y >= 250) break;
            const int gx = aim_meeting(x, aim_x, 320, 20, 620, PlayerKey::left, PlayerKey::right);
            const int gy = aim_meeting(y, aim_y, 130, 20, 240, PlayerKey::up, PlayerKey::down);
            if (gx < 0 || gy < 0) continue;
            const int moves = (std::abs(gx - aim_x) + std::abs(gy - aim_y)) / 10;
            if (moves <= t) {
                best_time = t;
                goal_x = gx;
                goal_y = gy;
                break;
            }
        }
        const double distance =
            std::hypot(track.x_after(delay_) - aim_x, track.y_after(delay_) - aim_y);
        if (distance < nearest) {
            nearest = distance;
            near_x = aim_step_towards(track.x_after(delay_), 320, 20, 620);
            near_y = aim_step_towards(track.y_after(delay_), 130, 20, 240);
        }
    }
    if (!settings_.leads && views_[seen].lock_box) return PlayerKey::space;
    if (settings_.leads && best_time == 0) return PlayerKey::space;
    if (best_time > foresight_) {
        if (!any_track) {
            const auto& units = views_[seen].units;
            const bool shape_seen =
                std::any_of(units.begin(), units.end(), [](const SeenPoint& p) { return p.drawn; });
            // A shape just come into sight: wait a frame to see which way it goes.
            return shape_seen ? PlayerKey::none : turn_towards_blips();
        }
        goal_x = near_x;
        goal_y = near_y;
    }
    const int dx = goal_x - aim_x, dy = goal_y - aim_y;
    if (dx == 0 && dy == 0) return PlayerKey::none;
    if (std::abs(dx) >= std::abs(dy)) return dx > 0 ? PlayerKey::right : PlayerKey::left;
    return dy > 0 ? PlayerKey::down : PlayerKey::up;
}

// Nothing to aim at: turn the view towards the blip nearest the field of view, reading the view's
// heading off the radar's two view lines.
PlayerKey ReferencePlayer::turn_towards_blips() const {
    const int now = static_cast<int>(views_.size()) - 1;
    const ScreenView& view = views_[now - delay_];
    double cx = 0, cy = 0;
    const double bearing_at_heading_0[] = {120, 60};  // of the two view lines
    for (std::size_t i = 0; i < 2; ++i) {
        const SeenPoint& end = view.view_line_ends[i];
        const double bearing = std::atan2(-(end.y - 40) / 33.0, -(end.x - 50) / 45.0) / degrees;
        const double heading = bearing_at_heading_0[i] - bearing;
        cx += std::cos(heading * degrees);
        cy += std::sin(heading * degrees);
    }
    double heading = std::atan2(cy, cx) / degrees;
    for (int j = now - delay_; j < now; ++j) heading += turn_of(keys_[j]);
    double best = 1e9;
    for (const SeenPoint& blip : view.unit_blips) {
        if (!blip.drawn) continue;
        const double angle = std::atan2((blip.y - 40) * 80 / 3.0, (blip.x - 50) * 20.0) / degrees;
        const double off = within_half_turn(270 - (angle + heading));
        if (std::fabs(off) < std::fabs(best)) best = off;
    }
    if (std::fabs(best) < turn_until || best > 1e8) return PlayerKey::none;
    return best > 0 ? PlayerKey::turn_right : PlayerKey::turn_left;
}

}  // namespace korvane

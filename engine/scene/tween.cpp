/*
 * Builds a tween as a list of step groups and plays it forward by frame time. The adding methods
 * go through add_step, which opens a new group or joins the last one; advance then works through
 * the groups in order, spending dt on the current one and carrying what is left into the next. An
 * animated step turns its elapsed time into progress, bends that with curve_value and passes it to
 * its setter. Finishing and killing both end the tween for good, but only finishing emits done.
 */
#include "engine/scene/tween.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/scene/node.h"

namespace eng {
namespace {
float curve_in(CurveShape t, float x) {
    switch (t) {
        case CurveShape::Linear: return x;
        case CurveShape::Sine: return 1.0f - std::cos(x * PI * 0.5f);
        case CurveShape::Quad: return x * x;
        case CurveShape::Cubic: return x * x * x;
        case CurveShape::Quart: return x * x * x * x;
        case CurveShape::Quint: return x * x * x * x * x;
        // 2^-10 is about 0.001 rather than 0, so the start is pinned to keep 0 mapping to 0.
        case CurveShape::Expo: return x <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (x - 1.0f));
        case CurveShape::Circ: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - x * x));
        case CurveShape::Back: {
            const float c = 1.70158f;
            // Dips below 0 before it rises: x = 0.5 gives 0.25 * (1.351 - 1.702), about -0.088, so
            // setters must accept values outside their range.
            return x * x * ((c + 1.0f) * x - c);
        }
        case CurveShape::Elastic: {
            if (x <= 0.0f || x >= 1.0f) return x;
            return -std::pow(2.0f, 10.0f * (x - 1.0f)) * std::sin((x - 1.075f) * TAU / 0.3f);
        }
        case CurveShape::Bounce: {
            float y = 1.0f - x;
            float r;
            if (y < 1.0f / 2.75f) r = 7.5625f * y * y;
            else if (y < 2.0f / 2.75f) { y -= 1.5f / 2.75f; r = 7.5625f * y * y + 0.75f; }
            else if (y < 2.5f / 2.75f) { y -= 2.25f / 2.75f; r = 7.5625f * y * y + 0.9375f; }
            else { y -= 2.625f / 2.75f; r = 7.5625f * y * y + 0.984375f; }
            return 1.0f - r;
        }
    }
    return x;
}
}  // namespace

float curve_value(CurveShape t, CurveEnds e, float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    switch (e) {
        case CurveEnds::In: return curve_in(t, x);
        // Out is In turned half round: Quad at 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
        case CurveEnds::Out: return 1.0f - curve_in(t, 1.0f - x);
        case CurveEnds::InOut:
            return x < 0.5f ? curve_in(t, x * 2.0f) * 0.5f : 1.0f - curve_in(t, (1.0f - x) * 2.0f) * 0.5f;
        case CurveEnds::OutIn:
            return x < 0.5f ? (1.0f - curve_in(t, 1.0f - x * 2.0f)) * 0.5f : 0.5f + curve_in(t, x * 2.0f - 1.0f) * 0.5f;
    }
    return x;
}

Tween::Tween(Node* owner) : owner_(owner ? owner->id() : 0) {}

Tween::Step& Tween::add_step(double duration) {
    // The first step opens a group even after parallel(). Adding A, parallel(), B, C gives the
    // groups {A, B} and {C}, because next_parallel_ lasts for one step.
    bool join = (next_parallel_ || all_parallel_) && !groups_.empty();
    next_parallel_ = false;
    if (!join) groups_.emplace_back();
    auto step = std::make_unique<Step>();
    step->duration = duration < 0 ? 0 : duration;
    // Steps are held by pointer, so the reference handed out stays valid while the groups grow.
    groups_.back().push_back(std::move(step));
    return *groups_.back().back();
}

Tween::Step& Tween::interval(double seconds) { return add_step(seconds); }

Tween::Step& Tween::callback(std::function<void()> fn) {
    Step& s = add_step(0.0);
    s.call = std::move(fn);
    return s;
}

Tween& Tween::parallel() {
    next_parallel_ = true;
    return *this;
}

Tween& Tween::set_parallel(bool on) {
    all_parallel_ = on;
    return *this;
}

Tween& Tween::set_keep_running_when_paused(bool on) {
    keep_running_ = on;
    return *this;
}

void Tween::kill() { killed_ = true; }

bool Tween::advance(double dt) {
    if (killed_ || finished_) return false;
    // Checked before any step runs, so setters that reach into the owner are not called once it is
    // gone.
    if (owner_ != 0 && !is_alive(owner_)) {
        killed_ = true;
        return false;
    }
    auto self = shared_from_this();  // a callback may drop the last outside reference
    double remaining = dt;
    while (current_ < groups_.size()) {
        auto& group = groups_[current_];
        bool all_done = true;
        double leftover = remaining;
        for (auto& sp : group) {
            Step& s = *sp;
            if (s.done) continue;
            double t = remaining;
            if (s.delay > 0) {
                double used = std::min(s.delay, t);
                s.delay -= used;
                t -= used;
                if (s.delay > 0) {
                    all_done = false;
                    leftover = 0;
                    continue;
                }
            }
            // Waits for the delay and for earlier groups, so a chained step reads the value the
            // previous one left behind.
            if (!s.started) {
                s.started = true;
                if (s.begin) s.begin();
            }
            s.elapsed += t;
            if (s.call) {
                s.call();
                s.done = true;
                if (killed_) return false;
                continue;
            }
            float p = s.duration <= 0 ? 1.0f : static_cast<float>(std::min(1.0, s.elapsed / s.duration));
            if (s.apply) s.apply(curve_value(s.shape, s.ends, p));
            if (killed_) return false;
            if (s.elapsed >= s.duration) {
                s.done = true;
                // The slowest step decides what carries over: with 0.95 s elapsed of 1.0 and dt =
                // 0.1, 0.05 s goes to the next group.
                leftover = std::min(leftover, s.elapsed - s.duration);
            } else {
                all_done = false;
                leftover = 0;
            }
        }
        if (!all_done) return true;
        ++current_;
        remaining = std::max(0.0, leftover);
    }
    // Set before the signal, so listeners already see finished() as true.
    finished_ = true;
    done.emit();
    return false;
}

}  // namespace eng

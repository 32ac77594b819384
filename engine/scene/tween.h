#pragma once
// Tweens bound to a node: property steps through setters along a curve, chained or parallel,
// intervals and callbacks. They pause with their owner unless set to keep running.
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace eng {

class Node;

// The shape of a step's progress curve.
enum class CurveShape { Linear, Sine, Quad, Cubic, Quart, Quint, Expo, Circ, Back, Elastic, Bounce };
// Where the curve bends: slow start (In), slow finish (Out), both, or fast at both ends (OutIn).
enum class CurveEnds { In, Out, InOut, OutIn };

// Progress x in 0..1 along the curve; 0 and 1 map to 0 and 1.
float curve_value(CurveShape shape, CurveEnds ends, float x);

class Tween : public std::enable_shared_from_this<Tween> {
public:
    struct Step {
        double duration = 0.0;
        double delay = 0.0;
        CurveShape shape = CurveShape::Linear;
        CurveEnds ends = CurveEnds::InOut;
        std::function<void()> begin;        // reads the start value when the step starts
        std::function<void(float)> apply;   // curved progress 0..1
        std::function<void()> call;         // callback steps
        bool started = false;
        bool done = false;
        double elapsed = 0.0;

        // How progress bends over the step: the curve, and which of its ends it is applied at.
        Step& set_curve(CurveShape s, CurveEnds e = CurveEnds::InOut) {
            shape = s;
            ends = e;
            return *this;
        }
        Step& set_delay(double d) { delay = d; return *this; }
    };

    explicit Tween(Node* owner);

    // Animates through a setter from the value `get` reads when the step starts to `to`.
    template <class T>
    Step& animate(std::function<T()> get, std::function<void(T)> set, T to, double duration) {
        auto from = std::make_shared<T>();
        Step& s = add_step(duration);
        s.begin = [get, from] { *from = get(); };
        s.apply = [set, from, to](float p) { set(*from + (to - *from) * p); };
        return s;
    }
    // Animates through a setter between two given values.
    template <class T>
    Step& animate_from(std::function<void(T)> set, T from, T to, double duration) {
        Step& s = add_step(duration);
        s.apply = [set, from, to](float p) { set(from + (to - from) * p); };
        return s;
    }
    Step& interval(double seconds);
    Step& callback(std::function<void()> fn);

    // The next step added runs alongside the previous one.
    Tween& parallel();
    // Every step added runs alongside the previous ones until switched off.
    Tween& set_parallel(bool on);
    // Keep running while the tree is paused, whatever the owner does.
    Tween& set_keep_running_when_paused(bool on);

    void kill();
    bool is_running() const { return !killed_ && !finished_; }
    bool finished() const { return finished_; }
    Signal<> done;

    // Advances by dt; returns false once finished or killed.
    bool advance(double dt);
    ObjectId owner_id() const { return owner_; }
    bool keeps_running_when_paused() const { return keep_running_; }

private:
    Step& add_step(double duration);
    ObjectId owner_;
    // Groups of steps that run together; groups run one after another.
    std::vector<std::vector<std::unique_ptr<Step>>> groups_;
    size_t current_ = 0;
    bool next_parallel_ = false;
    bool all_parallel_ = false;
    bool keep_running_ = false;
    bool killed_ = false;
    bool finished_ = false;
};

using TweenRef = std::shared_ptr<Tween>;

}  // namespace eng

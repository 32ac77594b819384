#pragma once
// One-shot timers counted by the tree's frame steps.
#include <memory>

#include "engine/core/signal.h"

namespace eng {

class OneShotTimer {
public:
    OneShotTimer(double seconds, bool keep_running_when_paused)
        : time_left_(seconds), keep_running_when_paused_(keep_running_when_paused) {}

    Signal<> timed_out;

    double time_left() const { return time_left_; }
    bool keeps_running_when_paused() const { return keep_running_when_paused_; }
    bool finished() const { return finished_; }
    // Stops the timer without firing.
    void cancel() { finished_ = true; }

private:
    friend class NodeTree;
    double time_left_;
    bool keep_running_when_paused_;
    bool finished_ = false;
};

using TimerRef = std::shared_ptr<OneShotTimer>;

}  // namespace eng

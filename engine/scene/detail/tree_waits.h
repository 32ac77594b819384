#pragma once
// Awaiters behind NodeTree::wait_seconds, next_frame and next_tick. Not for direct use: co_await
// what those calls return.
#include <coroutine>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/scene/task.h"
#include "engine/scene/timer.h"

namespace eng::detail {

// The node a suspended coroutine belongs to (0 when it was not started by a node).
template <class P>
ObjectId owner_of(std::coroutine_handle<P> h) {
    if constexpr (std::is_base_of_v<TaskPromiseBase, P>) return h.promise().owner;
    else return 0;
}

// One coroutine waiting for a frame or tick; cancelled when its awaiter dies with the task.
struct StepWaiter {
    std::coroutine_handle<> handle;
    ObjectId owner = 0;
    bool cancelled = false;
};
using StepQueue = std::vector<std::shared_ptr<StepWaiter>>;

class StepAwaiter {
public:
    explicit StepAwaiter(StepQueue* queue) : queue_(queue) {}
    StepAwaiter(StepAwaiter&& o) noexcept : queue_(o.queue_), waiter_(std::move(o.waiter_)) {}
    ~StepAwaiter() {
        if (waiter_) waiter_->cancelled = true;
    }

    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        waiter_ = std::make_shared<StepWaiter>(StepWaiter{h, owner_of(h)});
        queue_->push_back(waiter_);
    }
    void await_resume() noexcept {}

private:
    StepQueue* queue_;
    std::shared_ptr<StepWaiter> waiter_;
};

class SecondsAwaiter {
public:
    explicit SecondsAwaiter(TimerRef timer) : timer_(std::move(timer)) {}
    SecondsAwaiter(SecondsAwaiter&& o) noexcept : timer_(std::move(o.timer_)) {}
    ~SecondsAwaiter() {
        connection_.disconnect();
        if (timer_ && !timer_->finished()) timer_->cancel();
    }

    bool await_ready() const noexcept { return !timer_; }
    void await_suspend(std::coroutine_handle<> h) {
        connection_ = timer_->timed_out.connect([h] { h.resume(); });
    }
    void await_resume() noexcept {}

private:
    TimerRef timer_;
    Connection connection_;
};

}  // namespace eng::detail

#pragma once
// Coroutines: Task<T> is a lazily started coroutine that can co_await timers, signals, frames and
// other tasks. A task started with Node::run belongs to that node and is destroyed with it; the
// awaiters it is suspended on unregister themselves, so nothing resumes a dead task.
#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/core/object.h"

namespace eng {

template <class T = void>
class Task;

namespace detail {

struct TaskPromiseBase {
    std::coroutine_handle<> continuation;
    // The node that runs this task (set by Node::run, passed on to awaited tasks); frame and tick
    // waits follow its pause.
    ObjectId owner = 0;
    bool finished = false;

    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            h.promise().finished = true;
            if (auto c = h.promise().continuation) return c;
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    // Game code throws nothing; an escaped exception is a bug.
    void unhandled_exception() noexcept { std::terminate(); }
};

template <class T>
struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
};

// What co_await on a task waits with; it also hands the task its parent's owner.
template <class T>
struct TaskAwaiter {
    std::coroutine_handle<TaskPromise<T>> h;
    bool await_ready() const noexcept { return !h || h.promise().finished; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        h.promise().continuation = parent;
        if constexpr (std::is_base_of_v<TaskPromiseBase, P>) h.promise().owner = parent.promise().owner;
        return h;
    }
    T await_resume() {
        if constexpr (!std::is_void_v<T>) {
            if (!h || !h.promise().value) return T{};
            return std::move(*h.promise().value);
        }
    }
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.promise().finished; }
    // Starts a task that nobody awaits (Node::run does this).
    void start() {
        if (h_ && !h_.promise().finished) h_.resume();
    }
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle handle() const { return h_; }

    // Awaiting a task starts it and resumes the awaiting coroutine with its result.
    auto operator co_await() && noexcept { return detail::TaskAwaiter<T>{h_}; }

private:
    Handle h_;
};

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}
}  // namespace detail

}  // namespace eng

#pragma once
// Signals: connect callbacks, optionally tied to an owner object (the connection dies with it),
// emit, disconnect, and co_await from coroutines.
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/core/object.h"

namespace eng {

namespace detail {
struct SlotBase {
    bool alive = true;
};
}  // namespace detail

// Handle to one connection; disconnecting an expired one does nothing.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::SlotBase> slot) : slot_(std::move(slot)) {}
    void disconnect() {
        if (auto s = slot_.lock()) s->alive = false;
        slot_.reset();
    }
    bool connected() const {
        auto s = slot_.lock();
        return s && s->alive;
    }

private:
    std::weak_ptr<detail::SlotBase> slot_;
};

// Disconnects when it goes out of scope.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : c_(std::move(c)) {}
    ScopedConnection(ScopedConnection&& o) noexcept : c_(std::move(o.c_)) { o.c_ = Connection(); }
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            c_.disconnect();
            c_ = std::move(o.c_);
            o.c_ = Connection();
        }
        return *this;
    }
    ~ScopedConnection() { c_.disconnect(); }

private:
    Connection c_;
};

template <class... Args>
class Signal {
    struct Slot : detail::SlotBase {
        ObjectId owner = 0;  // 0: no owner
        bool once = false;
        std::function<void(Args...)> fn;
    };
    struct State {
        std::vector<std::shared_ptr<Slot>> slots;
        int emitting = 0;       // emits in progress (handlers may emit again)
        bool has_dead = false;  // slots wait to be dropped once no emit is walking the list
    };

public:
    Signal() : state_(std::make_shared<State>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() {
        for (auto& s : state_->slots) s->alive = false;
    }

    Connection connect(std::function<void(Args...)> fn) { return add(0, false, std::move(fn)); }

    // The connection lasts while `owner` exists.
    Connection connect_to(const Object* owner, std::function<void(Args...)> fn) {
        return add(owner ? owner->id() : 0, false, std::move(fn));
    }

    // Runs once, then disconnects itself.
    Connection connect_once(const Object* owner, std::function<void(Args...)> fn) {
        return add(owner ? owner->id() : 0, true, std::move(fn));
    }

    // Binds extra trailing arguments, as in connect(fn, extra...).
    template <class Fn, class... Extra>
    Connection connect_bound(const Object* owner, Fn fn, Extra... extra) {
        return connect_to(owner, [fn = std::move(fn), extra...](Args... args) { fn(args..., extra...); });
    }

    void disconnect(Connection& c) { c.disconnect(); }
    void disconnect_all() {
        for (auto& s : state_->slots) s->alive = false;
        if (state_->emitting) state_->has_dead = true;
        else state_->slots.clear();
    }

    size_t connection_count() const {
        size_t n = 0;
        for (const auto& s : state_->slots) n += s->alive && (s->owner == 0 || is_alive(s->owner));
        return n;
    }

    // Handlers connected during an emit run from the next emit; handlers may destroy the signal.
    // The list is walked in place: slots only join at its end and leave once no emit is running.
    void emit(Args... args) {
        std::shared_ptr<State> st = state_;
        const size_t count = st->slots.size();
        if (count == 0) return;
        EmitScope scope(*st);
        for (size_t i = 0; i < count; ++i) {
            Slot& slot = *st->slots[i];  // slots live on the heap: growth of the list keeps them put
            if (!slot.alive) {
                st->has_dead = true;
                continue;
            }
            if (slot.owner != 0 && !is_alive(slot.owner)) {
                slot.alive = false;
                st->has_dead = true;
                continue;
            }
            if (slot.once) {
                slot.alive = false;
                st->has_dead = true;
            }
            slot.fn(args...);
        }
    }

    // co_await signal: resumes on the next emit with the arguments (a tuple when several).
    auto operator co_await() { return Awaiter{this}; }

private:
    Connection add(ObjectId owner, bool once, std::function<void(Args...)> fn) {
        auto slot = std::make_shared<Slot>();
        slot->owner = owner;
        slot->once = once;
        slot->fn = std::move(fn);
        if (!state_->emitting && state_->slots.size() >= 8 && state_->slots.size() % 8 == 0) compact(*state_);
        state_->slots.push_back(slot);
        return Connection(slot);
    }

    struct EmitScope {
        State& st;
        explicit EmitScope(State& s) : st(s) { ++st.emitting; }
        ~EmitScope() {
            if (--st.emitting == 0 && st.has_dead) compact(st);
        }
    };

    static void compact(State& st) {
        std::erase_if(st.slots, [](const std::shared_ptr<Slot>& s) {
            return !s->alive || (s->owner != 0 && !is_alive(s->owner));
        });
        st.has_dead = false;
    }

    struct Awaiter {
        Signal* signal;
        std::optional<std::tuple<std::decay_t<Args>...>> values;
        Connection connection;

        Awaiter(Signal* s) : signal(s) {}
        Awaiter(Awaiter&& o) noexcept : signal(o.signal), values(std::move(o.values)) {}
        ~Awaiter() { connection.disconnect(); }

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) {
            connection = signal->add(0, true, [this, h](Args... args) {
                values.emplace(args...);
                h.resume();
            });
        }
        auto await_resume() {
            if constexpr (sizeof...(Args) == 0) {
                return;
            } else if constexpr (sizeof...(Args) == 1) {
                return std::get<0>(std::move(*values));
            } else {
                return std::move(*values);
            }
        }
    };

    std::shared_ptr<State> state_;
};

}  // namespace eng

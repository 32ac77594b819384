/*
 * Checks how a signal delivers to its handlers and when it lets go of them. A connection can end
 * through its handle, with its target, after one call or by clearing the signal. Several tests do
 * this from inside a handler, so emit has to cope with its list changing under it.
 */
#include <gtest/gtest.h>

#include "engine/core/signal.h"

namespace {
struct Target : eng::Object {};
}  // namespace

TEST(Signal, EmitsToConnectionsWithBoundArguments) {
    eng::Signal<int> s;
    std::vector<std::string> seen;
    s.connect([&](int v) { seen.push_back(std::string("a").append(std::to_string(v))); });
    // A null target ties the handler to no object; the bound value arrives after the emitted one.
    s.connect_bound(nullptr, [&](int v, std::string tag) { seen.push_back(tag.append(std::to_string(v))); }, std::string("b"));
    s.emit(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"a3", "b3"}));
}

TEST(Signal, ConnectionDiesWithItsTarget) {
    eng::Signal<> s;
    int calls = 0;
    auto t = std::make_unique<Target>();
    s.connect_to(t.get(), [&] { ++calls; });
    s.emit();
    t.reset();
    s.emit();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(s.connection_count(), 0u);
}

TEST(Signal, DisconnectAndOnceAndChangesDuringEmit) {
    eng::Signal<> s;
    int a = 0, b = 0, once = 0, late = 0;
    eng::Connection ca = s.connect([&] { ++a; });
    eng::Connection cb;
    cb = s.connect([&] {
        ++b;
        cb.disconnect();                       // disconnecting itself mid-emit
        s.connect([&] { ++late; });            // runs from the next emit only
    });
    s.connect_once(nullptr, [&] { ++once; });
    s.emit();
    ca.disconnect();
    s.emit();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(once, 1);
    // Added during the first emit, it is skipped there and runs in the second, which makes one
    // call.
    EXPECT_EQ(late, 1);
}

TEST(Signal, HandlerMayDestroyTheSignal) {
    auto s = std::make_unique<eng::Signal<>>();
    int after = 0;
    // This handler frees the signal whose emit is still running, so emit may not touch the
    // signal's members once the call returns.
    s->connect([&] { s.reset(); });
    s->connect([&] { ++after; });  // the dead signal delivers no further
    s->emit();
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(after, 0);
}

TEST(Signal, ManyDeadConnectionsAreCompacted) {
    eng::Signal<> s;
    // Every stored handler holds a share of the token: dropped handlers give theirs back.
    auto token = std::make_shared<int>(0);
    for (int i = 0; i < 1000; ++i) {
        auto t = std::make_unique<Target>();
        // The target dies at the end of each pass and leaves behind a connection that can no
        // longer fire.
        s.connect_to(t.get(), [token] {});
    }
    eng::Connection c = s.connect([token] {});
    c.disconnect();
    s.connect_once(nullptr, [token] {});
    // Only a lower bound, since dead handlers may already have been dropped while others were
    // connecting.
    EXPECT_GT(token.use_count(), 1);
    s.emit();
    EXPECT_EQ(s.connection_count(), 0u);
    EXPECT_EQ(token.use_count(), 1);
    // Handlers dropped by a handler mid-emit go once the emit is over.
    s.connect([&s, token] { s.disconnect_all(); });
    s.connect([token] {});
    s.emit();
    EXPECT_EQ(token.use_count(), 1);
}

/*
 * Drives coroutine tasks owned by scene nodes and checks what resumes them, what holds them back
 * and what drops them. A task starts through `run` on an owner node; after that, steps of the tree
 * or an emitted signal move it past each co_await. The tasks report through pointers to locals of
 * the test, such as a log, counters or flags, so those locals must live as long as the task can
 * still write to them.
 */
#include <gtest/gtest.h>

#include "probe.h"

using namespace scene_test;

namespace {

eng::Task<bool> spawn_one(eng::NodeTree* tree, std::vector<std::string>* log) {
    co_await tree->wait_seconds(0.1);
    log->push_back("spawned");
    co_return true;
}

eng::Task<> run_level(eng::NodeTree* tree, std::vector<std::string>* log, eng::Signal<int>* go) {
    log->push_back("start");
    co_await tree->next_frame();
    log->push_back("after frame");
    int v = co_await *go;
    log->push_back("signal " + std::to_string(v));
    bool ok = co_await spawn_one(tree, log);
    log->push_back(ok ? "ok" : "failed");
    co_await tree->next_tick();
    log->push_back("after tick");
}

// Its destructor runs when the coroutine frame goes, whether the body finished or was dropped at a
// co_await. Thus `destroyed` can turn true while `resumed` stays false.
struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
};

eng::Task<> wait_long(eng::NodeTree* tree, bool* destroyed, bool* resumed, bool keep) {
    Guard g{destroyed};
    co_await tree->wait_seconds(1.0, keep);
    *resumed = true;
}

}  // namespace

TEST(Tasks, ResumedByFramesSignalsTimersAndOtherTasks) {
    eng::NodeTree tree;
    auto* owner = tree.root()->make_child<eng::Node>("stage");
    std::vector<std::string> log;
    eng::Signal<int> go;
    owner->run(run_level(&tree, &log, &go));
    // `run` carries the body up to its first co_await before it returns.
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    tree.step(FRAME);
    EXPECT_EQ(log.back(), "after frame");
    // `emit` resumes the waiting task before it returns, so the next log entry is there without a
    // step.
    go.emit(7);
    EXPECT_EQ(log.back(), "signal 7");
    // Eight frames of 1/60 s make about 0.13 s: enough for the 0.1 s wait in spawn_one and for the
    // tick wait after it.
    for (int i = 0; i < 8; ++i) tree.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "after frame", "signal 7", "spawned", "ok", "after tick"}));
    EXPECT_EQ(owner->running_task_count(), 0u);
}

TEST(Tasks, DroppedWithTheirOwnerAndNeverResumed) {
    eng::NodeTree tree;
    auto* owner = tree.root()->make_child<eng::Node>("enemy");
    bool destroyed = false, resumed = false;
    owner->run(wait_long(&tree, &destroyed, &resumed, true));
    tree.step(0.5);
    owner->destroy_later();
    tree.step(FRAME);
    EXPECT_TRUE(destroyed);
    // Half a second of the wait was left; 80 frames are about 1.3 s, so a task that outlived its
    // owner would have shown itself.
    for (int i = 0; i < 80; ++i) tree.step(FRAME);
    EXPECT_FALSE(resumed);
}

TEST(Tasks, TimersCountDuringPauseOnlyWhenAsked) {
    eng::NodeTree tree;
    auto* owner = tree.root()->make_child<eng::Node>("n");
    owner->set_pause_mode(eng::PauseMode::Always);  // the owner's exemption does not carry over to timers
    bool d1 = false, r1 = false, d2 = false, r2 = false, d3 = false, r3 = false;
    owner->run(wait_long(&tree, &d1, &r1, false));
    owner->run(wait_long(&tree, &d2, &r2, true));
    uint64_t cancelled = owner->run(wait_long(&tree, &d3, &r3, false));
    owner->cancel_task(cancelled);
    EXPECT_TRUE(d3);
    tree.set_paused(true);
    // Seventy frames are about 1.17 s, past the 1 s wait. Only the timer that was asked to count
    // in pause may end here.
    for (int i = 0; i < 70; ++i) tree.step(FRAME);
    EXPECT_FALSE(r1);
    EXPECT_TRUE(r2);
    tree.set_paused(false);
    for (int i = 0; i < 70; ++i) tree.step(FRAME);
    EXPECT_TRUE(r1);
    EXPECT_FALSE(r3);
}

namespace {
// Never returns: it ends when its owner is destroyed. The two waits alternate, so `frames` is
// equal to `ticks` or one ahead.
eng::Task<> count_steps(eng::NodeTree* tree, int* frames, int* ticks) {
    for (;;) {
        co_await tree->next_frame();
        ++*frames;
        co_await tree->next_tick();
        ++*ticks;
    }
}
eng::Task<> count_steps_nested(eng::NodeTree* tree, int* frames, int* ticks) {
    co_await count_steps(tree, frames, ticks);  // the inner task belongs to the same node
}
}  // namespace

TEST(Tasks, FrameAndTickWaitsHoldWhileTheOwnerIsPaused) {
    struct Case {
        eng::PauseMode mode;
        bool nested;
        bool moves_while_paused;
    };
    const Case cases[] = {{eng::PauseMode::Inherit, false, false},
                          {eng::PauseMode::Pausable, true, false},
                          {eng::PauseMode::Always, false, true},
                          {eng::PauseMode::Always, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode) * 2 + c.nested);
        eng::NodeTree tree;
        auto* owner = tree.root()->make_child<eng::Node>("unit");
        owner->set_pause_mode(c.mode);
        int frames = 0, ticks = 0;
        owner->run(c.nested ? count_steps_nested(&tree, &frames, &ticks) : count_steps(&tree, &frames, &ticks));
        tree.step(FRAME);
        ASSERT_EQ(frames, 1);
        ASSERT_EQ(ticks, 0);  // this frame's tick ran before the frame wait resumed
        tree.set_paused(true);
        for (int i = 0; i < 5; ++i) tree.step(FRAME);
        if (c.moves_while_paused) {
            EXPECT_GT(frames, 1);
            EXPECT_GT(ticks, 0);
        } else {
            EXPECT_EQ(frames, 1);
            EXPECT_EQ(ticks, 0);
        }
        tree.set_paused(false);
        int frames_before = frames, ticks_before = ticks;
        for (int i = 0; i < 3; ++i) tree.step(FRAME);
        EXPECT_GT(frames, frames_before);
        EXPECT_GT(ticks, ticks_before);
    }
}

TEST(Tasks, SignalWaitEndsWhenTheSignalDies) {
    eng::NodeTree tree;
    auto* owner = tree.root()->make_child<eng::Node>("n");
    auto sig = std::make_unique<eng::Signal<>>();
    bool resumed = false;
    // The lambda takes pointers instead of capturing: parameters are copied into the coroutine
    // frame, while captures stay in the lambda object.
    auto body = [](eng::Signal<>* s, bool* r) -> eng::Task<> {
        co_await *s;
        *r = true;
    };
    owner->run(body(sig.get(), &resumed));
    sig.reset();  // the awaiter must not touch the dead signal when the task is dropped
    owner->destroy_now();
    EXPECT_FALSE(resumed);
}

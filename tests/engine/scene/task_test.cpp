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
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    tree.step(FRAME);
    EXPECT_EQ(log.back(), "after frame");
    go.emit(7);
    EXPECT_EQ(log.back(), "signal 7");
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
    for (int i = 0; i < 80; ++i) tree.step(FRAME);
    EXPECT_FALSE(resumed);
}

TEST(Tasks, CancelAndPauseAwareWaits) {
    eng::NodeTree tree;
    auto* owner = tree.root()->make_child<eng::Node>("n");
    bool d1 = false, r1 = false, d2 = false, r2 = false;
    uint64_t id = owner->run(wait_long(&tree, &d1, &r1, false));
    owner->run(wait_long(&tree, &d2, &r2, true));
    owner->cancel_task(id);
    EXPECT_TRUE(d1);
    tree.set_paused(true);
    for (int i = 0; i < 70; ++i) tree.step(FRAME);
    EXPECT_FALSE(r1);
    EXPECT_TRUE(r2);  // keeps counting while paused
}

TEST(Tasks, SignalWaitEndsWhenTheSignalDies) {
    eng::NodeTree tree;
    auto* owner = tree.root()->make_child<eng::Node>("n");
    auto sig = std::make_unique<eng::Signal<>>();
    bool resumed = false;
    auto body = [](eng::Signal<>* s, bool* r) -> eng::Task<> {
        co_await *s;
        *r = true;
    };
    owner->run(body(sig.get(), &resumed));
    sig.reset();  // the awaiter must not touch the dead signal when the task is dropped
    owner->destroy_now();
    EXPECT_FALSE(resumed);
}

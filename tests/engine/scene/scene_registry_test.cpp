/*
 * Exercises scene switching and background loading through the registry and NodeTree. Scenes are
 * registered under a path with a factory and, for background loads, a prepare function that runs
 * on a worker thread. Tests hold that worker on an atomic flag to look at states that would
 * otherwise pass too quickly, and step the tree to let scene changes and load callbacks through.
 * The registry is reached through eng::system rather than built by each test, so the tests use
 * different paths.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "engine/core/log.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/tree.h"

TEST(SceneRegistry, SwitchAndReloadScenes) {
    auto& reg = eng::system<eng::SceneRegistry>();
    int made = 0;
    reg.register_scene("scenes/test_a", [&] { ++made; return std::make_unique<eng::Node>("A"); }, {{"max_health", 100}});
    reg.register_scene("scenes/test_b", [] { return std::make_unique<eng::Node>("B"); });
    eng::NodeTree tree;
    EXPECT_TRUE(tree.switch_scene("scenes/test_a"));
    // The new scene is looked at only after a step, as with each switch and reload below.
    tree.step(0.016);
    ASSERT_NE(tree.current_scene(), nullptr);
    EXPECT_EQ(tree.current_scene()->name(), "A");
    EXPECT_TRUE(tree.reload_scene());
    tree.step(0.016);
    // Counts factory calls: one for the switch and one for the reload, so a reload builds a new
    // node.
    EXPECT_EQ(made, 2);
    // The replaced scene must have left the root, not just stopped being current.
    EXPECT_EQ(tree.root()->child_count(), 1u);
    EXPECT_TRUE(tree.switch_scene("scenes/test_b"));
    tree.step(0.016);
    EXPECT_EQ(tree.current_scene()->name(), "B");
    // Stored values belong to the registration, so they can be read while another scene is
    // current.
    EXPECT_EQ(reg.stored_values("scenes/test_a").at("max_health").as_int(), 100);
    eng::LogCapture log;
    EXPECT_FALSE(tree.switch_scene("scenes/none"));
    EXPECT_TRUE(reg.stored_values("scenes/none").empty());
}

TEST(SceneRegistry, BackgroundLoadReportsProgress) {
    auto& reg = eng::system<eng::SceneRegistry>();
    // Holds the loader at half progress, so the InProgress check below cannot race with its end.
    // It is atomic because the worker reads it while the test thread writes it.
    std::atomic<bool> release{false};
    reg.register_scene("scenes/test_slow", [] { return std::make_unique<eng::Node>("Slow"); }, {},
                       [&](const std::function<void(float)>& progress) {
                           progress(0.5f);
                           while (!release) std::this_thread::yield();
                           return true;
                       });
    // The prepare function returning false is what makes this load fail.
    reg.register_scene("scenes/test_bad", [] { return nullptr; }, {}, [](const auto&) { return false; });
    ASSERT_TRUE(reg.request_load("scenes/test_slow"));
    while (reg.load_progress("scenes/test_slow") < 0.5f) std::this_thread::yield();
    EXPECT_EQ(reg.load_status("scenes/test_slow"), eng::LoadStatus::InProgress);
    release = true;
    while (reg.load_status("scenes/test_slow") == eng::LoadStatus::InProgress) std::this_thread::yield();
    EXPECT_EQ(reg.load_status("scenes/test_slow"), eng::LoadStatus::Loaded);
    EXPECT_FLOAT_EQ(reg.load_progress("scenes/test_slow"), 1.0f);
    reg.finish_load("scenes/test_slow");
    ASSERT_TRUE(reg.request_load("scenes/test_bad"));
    while (reg.load_status("scenes/test_bad") == eng::LoadStatus::InProgress) std::this_thread::yield();
    EXPECT_EQ(reg.load_status("scenes/test_bad"), eng::LoadStatus::Failed);
    reg.wait_all();
    EXPECT_FALSE(reg.request_load("scenes/unknown"));
}

// Loads share one worker thread and run one at a time; a second request for a scene in progress
// joins the first; callbacks come on the main thread at the next frame.
TEST(SceneRegistry, LoadsQueueOnOneWorkerAndJoinPendingRequests) {
    auto& reg = eng::system<eng::SceneRegistry>();
    // Guards the set of thread ids, which the worker fills; the counters are atomic and need no
    // lock.
    std::mutex m;
    std::set<std::thread::id> threads;
    std::atomic<int> running{0}, overlap{0}, prepared{0};
    std::atomic<bool> release{false};
    auto prepare = [&](const std::function<void(float)>&) {
        // fetch_add returns the earlier value: 0 for a load running alone, 1 or more if another is
        // still inside.
        if (running.fetch_add(1) > 0) ++overlap;
        {
            std::lock_guard lock(m);
            threads.insert(std::this_thread::get_id());
        }
        while (!release) std::this_thread::yield();
        ++prepared;
        running.fetch_sub(1);
        return true;
    };
    const std::vector<std::string> paths{"scenes/test_q1", "scenes/test_q2", "scenes/test_q3"};
    for (const auto& p : paths) reg.register_scene(p, [] { return std::make_unique<eng::Node>("Q"); }, {}, prepare);
    eng::NodeTree tree;
    const auto main_thread = std::this_thread::get_id();
    std::vector<std::string> heard;
    for (const auto& p : paths)
        ASSERT_TRUE(reg.request_load(p, [&, p](eng::LoadStatus s) {
            EXPECT_EQ(std::this_thread::get_id(), main_thread);
            heard.push_back(p + (s == eng::LoadStatus::Loaded ? " loaded" : " failed"));
        }));
    // The first load cannot have finished, as release is still false, so this request has to join
    // it.
    ASSERT_TRUE(reg.request_load(paths[0], [&](eng::LoadStatus) { heard.push_back("joined"); }));
    // Gives a second worker, if there were one, a chance to start and be counted as overlap.
    for (int i = 0; i < 50; ++i) std::this_thread::yield();
    // Loads run in order, so once the last one is done the first two are as well. The locals
    // captured by prepare are then no longer in use.
    release = true;
    while (reg.load_status(paths[2]) == eng::LoadStatus::InProgress) std::this_thread::yield();
    EXPECT_TRUE(heard.empty());  // nothing is called from the worker
    // Delivers the waiting callbacks on this thread.
    tree.step(0.016);
    // Both callbacks of the first path come together in the order requested, ahead of the second
    // path, though "joined" was asked for last.
    EXPECT_EQ(heard, (std::vector<std::string>{paths[0] + " loaded", "joined", paths[1] + " loaded", paths[2] + " loaded"}));
    // Four requests but three runs: joining does not prepare the scene again.
    EXPECT_EQ(prepared.load(), 3);
    EXPECT_EQ(overlap.load(), 0);
    EXPECT_EQ(threads.size(), 1u);
    // Puts each path back to NotRequested, so no finished load stays behind in the registry.
    for (const auto& p : paths) reg.finish_load(p);
    EXPECT_EQ(reg.load_status(paths[0]), eng::LoadStatus::NotRequested);
}

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/log.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/tree.h"

TEST(SceneRegistry, SwitchAndReloadScenes) {
    auto& reg = eng::SceneRegistry::instance();
    int made = 0;
    reg.register_scene("scenes/test_a", [&] { ++made; return std::make_unique<eng::Node>("A"); }, {{"max_health", 100}});
    reg.register_scene("scenes/test_b", [] { return std::make_unique<eng::Node>("B"); });
    eng::NodeTree tree;
    EXPECT_TRUE(tree.switch_scene("scenes/test_a"));
    tree.step(0.016);
    ASSERT_NE(tree.current_scene(), nullptr);
    EXPECT_EQ(tree.current_scene()->name(), "A");
    EXPECT_TRUE(tree.reload_scene());
    tree.step(0.016);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(tree.root()->child_count(), 1u);
    EXPECT_TRUE(tree.switch_scene("scenes/test_b"));
    tree.step(0.016);
    EXPECT_EQ(tree.current_scene()->name(), "B");
    EXPECT_EQ(reg.stored_values("scenes/test_a").at("max_health").as_int(), 100);
    eng::LogCapture log;
    EXPECT_FALSE(tree.switch_scene("scenes/none"));
    EXPECT_TRUE(reg.stored_values("scenes/none").empty());
}

TEST(SceneRegistry, BackgroundLoadReportsProgress) {
    auto& reg = eng::SceneRegistry::instance();
    std::atomic<bool> release{false};
    reg.register_scene("scenes/test_slow", [] { return std::make_unique<eng::Node>("Slow"); }, {},
                       [&](const std::function<void(float)>& progress) {
                           progress(0.5f);
                           while (!release) std::this_thread::yield();
                           return true;
                       });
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

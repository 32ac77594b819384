#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "probe.h"

using namespace scene_test;

TEST(NodeTree, EnterParentFirstReadyChildrenFirstExitChildrenFirst) {
    Journal j;
    eng::NodeTree tree;
    auto a = std::make_unique<Probe>("A", &j);
    a->make_child<Probe>("B", &j)->make_child<Probe>("C", &j);
    a->make_child<Probe>("D", &j);
    eng::Node* raw = tree.root()->add_child(std::move(a));
    EXPECT_EQ(j.lines, (std::vector<std::string>{"enter A", "enter B", "enter C", "enter D", "ready C", "ready B",
                                                  "ready D", "ready A"}));
    j.lines.clear();
    raw->destroy_now();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"exit D", "exit C", "exit B", "exit A"}));
}

TEST(NodeTree, PriorityThenTreeOrderWithinATick) {
    Journal j;
    eng::NodeTree tree;
    auto* enemies = tree.root()->make_child<Probe>("enemy1", &j);
    auto* enemy2 = tree.root()->make_child<Probe>("enemy2", &j);
    auto* crowd = tree.root()->make_child<Probe>("crowd", &j);
    for (Probe* p : {enemies, enemy2, crowd}) p->set_tick_enabled(true);
    crowd->set_priority(-50);
    j.lines.clear();
    tree.step(FRAME);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"tick crowd", "tick enemy1", "tick enemy2"}));
}

TEST(NodeTree, FixedTicksCatchUpWithALimit) {
    Journal j;
    eng::NodeTree tree;
    tree.root()->make_child<Probe>("p", &j)->set_tick_enabled(true);
    j.lines.clear();
    tree.step(0.5 / 60.0);
    EXPECT_EQ(tree.tick_count(), 0u);
    tree.step(0.5 / 60.0);
    EXPECT_EQ(tree.tick_count(), 1u);
    tree.step(3.0 / 60.0);
    EXPECT_EQ(tree.tick_count(), 4u);
    tree.step(10.0);  // a long stall runs at most the catch-up limit
    EXPECT_EQ(tree.tick_count(), 4u + eng::NodeTree::MAX_TICKS_PER_FRAME);
}

TEST(NodeTree, GroupsKeepJoinOrder) {
    Journal j;
    eng::NodeTree tree;
    auto* a = tree.root()->make_child<Probe>("a", &j);
    auto* b = tree.root()->make_child<Probe>("b", &j);
    auto* c = tree.root()->make_child<Probe>("c", &j);
    c->join_group("enemy");
    a->join_group("enemy");
    b->join_group("enemy");
    EXPECT_EQ(tree.group_members("enemy"), (std::vector<eng::Node*>{c, a, b}));
    EXPECT_EQ(tree.first_in_group("enemy"), c);
    a->leave_group("enemy");
    EXPECT_EQ(tree.group_size("enemy"), 2u);
    b->destroy_now();
    EXPECT_EQ(tree.group_members("enemy"), (std::vector<eng::Node*>{c}));
    // A node that joined outside the tree is listed once it enters.
    auto outside = std::make_unique<Probe>("d", &j);
    outside->join_group("enemy");
    EXPECT_EQ(tree.group_size("enemy"), 1u);
    tree.root()->add_child(std::move(outside));
    EXPECT_EQ(tree.group_size("enemy"), 2u);
}

TEST(NodeTree, DeferredCallsAndFreesRunAtFrameEnd) {
    Journal j;
    eng::NodeTree tree;
    auto* a = tree.root()->make_child<Probe>("a", &j);
    auto* b = tree.root()->make_child<Probe>("b", &j);
    a->set_frame_enabled(true);
    b->set_frame_enabled(true);
    eng::ObjectId a_id = a->id();
    a->on_frame_fn = [&](Probe* self) {
        self->defer([&] { j.add("deferred 1"); });
        tree.defer([&] { j.add("deferred 2"); });
        self->destroy_later();  // freed during its own callback: safe
        self->destroy_later();  // twice is harmless
    };
    b->on_frame_fn = [&](Probe*) { j.add(eng::is_alive(a_id) ? "a still alive" : "a gone"); };
    j.lines.clear();
    tree.step(FRAME);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"frame a", "frame b", "a still alive", "deferred 1", "deferred 2", "exit a"}));
    EXPECT_FALSE(eng::is_alive(a_id));
}

TEST(NodeTree, NodeFreedByASiblingMidFrameIsSkipped) {
    Journal j;
    eng::NodeTree tree;
    auto* a = tree.root()->make_child<Probe>("a", &j);
    auto* b = tree.root()->make_child<Probe>("b", &j);
    a->set_frame_enabled(true);
    b->set_frame_enabled(true);
    a->on_frame_fn = [&](Probe*) { b->destroy_now(); };
    j.lines.clear();
    tree.step(FRAME);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"frame a", "exit b"}));
}

TEST(NodeTree, PauseStopsPausableNodesAndInheritsFromParents) {
    Journal j;
    eng::NodeTree tree;
    auto* stage = tree.root()->make_child<Probe>("stage", &j);
    auto* panel = stage->make_child<Probe>("panel", &j);
    auto* label = panel->make_child<Probe>("label", &j);
    for (Probe* p : {stage, panel, label}) p->set_frame_enabled(true);
    panel->set_pause_mode(eng::PauseMode::Always);
    tree.set_paused(true);
    j.lines.clear();
    tree.step(FRAME);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"frame panel", "frame label"}));
    label->set_pause_mode(eng::PauseMode::Pausable);
    j.lines.clear();
    tree.step(FRAME);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"frame panel"}));
}

TEST(NodeTree, FindByPathNameAndClass) {
    Journal j;  // outlives the tree
    eng::NodeTree tree;
    auto* stage = tree.root()->make_child<eng::Node>("Stage");
    auto* visual = stage->make_child<eng::Node>("Visual");
    auto* model = visual->make_child<Probe>("Model", &j);
    EXPECT_EQ(stage->find_path("Visual/Model"), model);
    EXPECT_EQ(model->find_path("../.."), stage);
    EXPECT_EQ(stage->find_path("Visual/Nope"), nullptr);
    EXPECT_EQ(stage->find_descendant("Model"), model);
    EXPECT_EQ(stage->find_descendant_of<Probe>(), model);
    EXPECT_EQ(tree.root()->find_child("Stage"), stage);
}

TEST(NodeTree, SimulatedClockAdvancesWithFrameSteps) {
    eng::clock::use_simulated(true);
    eng::clock::set_simulated_usec(1000000);
    eng::NodeTree tree;
    tree.set_paused(true);  // the millisecond clock runs on during pause
    for (int i = 0; i < 60; ++i) tree.step(FRAME);
    EXPECT_EQ(eng::clock::ticks_msec(), 2000u);
    eng::clock::use_simulated(false);
}

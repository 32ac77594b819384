/*
 * Checks in which order and at what moment a tree calls its nodes: entering and leaving, ticks,
 * frames, deferred calls and frees. Probe nodes write lines into a shared Journal for the
 * callbacks they get, and a test can clear the journal after its setup so that only the steps
 * under test are compared. The largest test applies random changes and compares the result with an
 * order worked out from the tree itself. Groups, lookups, pausing and the simulated clock are
 * checked by shorter tests.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "probe.h"

using namespace scene_test;

TEST(NodeTree, EnterParentFirstReadyChildrenFirstExitChildrenFirst) {
    Journal j;
    eng::NodeTree tree;
    auto a = std::make_unique<Probe>("A", &j);
    a->make_child<Probe>("B", &j)->make_child<Probe>("C", &j);
    a->make_child<Probe>("D", &j);
    // The subtree is built outside the tree, so nothing is journalled until this call, when all
    // four nodes enter together. Ownership moves to the tree; `raw` is how the test still reaches
    // the node.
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
    // Runs first although it was added last. The other two have equal priority and keep their tree
    // order.
    crowd->set_priority(-50);
    j.lines.clear();
    tree.step(FRAME);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"tick crowd", "tick enemy1", "tick enemy2"}));
}

namespace {
// The frame order a fresh listing of the tree gives: depth-first, then stably by priority.
std::vector<std::string> expected_frame_order(eng::Node* root) {
    // An explicit stack replaces recursion. Children are pushed last to first, so the first child
    // is popped next: for a root with children a (holding b) and c, the visit goes root, a, b, c.
    std::vector<eng::Node*> order, stack{root};
    while (!stack.empty()) {
        eng::Node* n = stack.back();
        stack.pop_back();
        if (n->frame_enabled()) order.push_back(n);
        for (size_t i = n->child_count(); i-- > 0;) stack.push_back(n->child(i));
    }
    // Has to be stable: nodes of equal priority must keep the depth-first order found above.
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->priority() < b->priority(); });
    std::vector<std::string> names;
    for (auto* n : order) names.push_back("frame " + n->name());
    return names;
}
}  // namespace

// Switching, spawning, freeing, re-prioritising and moving nodes between frames keeps the
// callbacks in the order a full listing of the tree would give.
TEST(NodeTree, RunOrderSurvivesEveryKindOfChange) {
    Journal j;
    eng::NodeTree tree;
    // A fixed seed repeats the same changes on each run, so a failure can be reproduced.
    eng::RandomGenerator rng(5);
    // Ids instead of pointers: nodes are freed along the way, and the id of a freed node looks up
    // as null.
    std::vector<eng::ObjectId> made;
    int next_name = 0;
    // Draws until it meets a live node and gives up with null after 20 misses. The cast holds
    // because only Probe ids enter `made`, which must not be empty when this is called.
    auto pick = [&]() -> Probe* {
        for (int tries = 0; tries < 20; ++tries) {
            auto* n = static_cast<Probe*>(eng::object_from_id(made[rng.index(made.size())]));
            if (n) return n;
        }
        return nullptr;
    };
    auto spawn = [&](eng::Node* parent) {
        auto* p = parent->make_child<Probe>("n" + std::to_string(next_name++), &j);
        p->set_frame_enabled(rng.randi_range(0, 1) == 1);
        made.push_back(p->id());
    };
    // The first five go under the root, so `made` has entries before the first pick. Nothing has
    // been freed yet, so a pick finds a node at once; the two picks here may be different nodes.
    for (int i = 0; i < 30; ++i) spawn(i < 5 ? tree.root() : pick() ? static_cast<eng::Node*>(pick()) : tree.root());
    for (int frame = 0; frame < 200; ++frame) {
        for (int change = 0; change < 3; ++change) {
            Probe* n = pick();
            if (!n) {
                spawn(tree.root());
                continue;
            }
            switch (rng.randi_range(0, 5)) {
                case 0: n->set_frame_enabled(!n->frame_enabled()); break;
                case 1: spawn(n); break;
                case 2: n->set_priority(int(rng.randi_range(-2, 2))); break;
                case 3: if (n->child_count() == 0) n->destroy_later(); break;
                case 4: if (n->parent() && n->parent()->child_count() > 1) n->parent()->move_child(n, 0); break;
                // On, off and on again between two frames must leave the node listed once, neither
                // doubled nor lost.
                case 5: n->set_frame_enabled(true); n->set_frame_enabled(false); n->set_frame_enabled(true); break;
            }
        }
        tree.step(0.0);  // frees from the last frame are done: the listing sees the same tree
        j.lines.clear();
        tree.step(0.0);
        std::erase_if(j.lines, [](const std::string& l) { return l.rfind("frame ", 0) != 0; });
        ASSERT_EQ(j.lines, expected_frame_order(tree.root())) << "frame " << frame;
    }
}

TEST(NodeTree, FixedTicksCatchUpWithALimit) {
    Journal j;
    eng::NodeTree tree;
    tree.root()->make_child<Probe>("p", &j)->set_tick_enabled(true);
    j.lines.clear();
    tree.step(0.5 / 60.0);
    EXPECT_EQ(tree.tick_count(), 0u);
    // Two halves make a whole tick, so time left over from one step is carried into the next.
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
    // Joined in the order c, a, b, unlike the child order a, b, c, so the result tells the two
    // apart.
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
    // b runs after a and still finds it alive; deferred calls follow in the order they were
    // queued, and the free comes last. The single "exit a" shows that the second destroy_later
    // added nothing.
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
    // b is enabled and due in this same frame. The pointer dangles after this call, so the test
    // takes a single step.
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
    // panel is exempt and label inherits that from it, although stage above them stops.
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
    // The simulated clock is shared by the whole process, so the test switches it off again at its
    // end.
    eng::clock::use_simulated(true);
    eng::clock::set_simulated_usec(1000000);
    eng::NodeTree tree;
    tree.set_paused(true);  // the millisecond clock runs on during pause
    for (int i = 0; i < 60; ++i) tree.step(FRAME);
    // 60 frames of 1/60 s add 1,000 ms to the start of 1,000 ms.
    EXPECT_EQ(eng::clock::ticks_msec(), 2000u);
    eng::clock::use_simulated(false);
}

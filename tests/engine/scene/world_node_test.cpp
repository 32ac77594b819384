/*
 * Checks where placed nodes end up when they or something above them moves, and whether they hear
 * of it. A move marks the nodes below as stale, and reading a global position brings it up to
 * date. Several assertions therefore depend on whether a read came before the move.
 */
#include <gtest/gtest.h>

#include "engine/scene/tree.h"
#include "engine/scene/world_node.h"

namespace {
void expect_vec(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
}

// Asks for transform notices in its constructor and counts them, so a test can compare the count
// before and after a move.
struct Follower : eng::WorldNode {
    Follower() { set_transform_notify(true); }
    int changes = 0;
    void on_global_transform_changed() override { ++changes; }
};
}  // namespace

TEST(WorldNode, GlobalTransformFollowsAncestorsThroughPlainNodes) {
    eng::NodeTree tree;
    auto* rig = tree.root()->make_child<eng::WorldNode>("rig");
    auto* plain = rig->make_child<eng::Node>("plain");
    auto* child = plain->make_child<Follower>();
    rig->set_position({10, 0, 0});
    rig->set_yaw(eng::PI / 2);  // +z turns toward +x
    child->set_position({0, 0, 1});
    // The quarter turn takes the local (0, 0, 1) to (1, 0, 0); adding the rig's 10 gives 11.
    expect_vec(child->global_position(), {11, 0, 0});
    int before = child->changes;
    rig->set_position({0, 0, 0});
    EXPECT_GT(child->changes, before);
    expect_vec(child->global_position(), {1, 0, 0});
    child->set_global_position({5, 5, 5});
    expect_vec(child->global_position(), {5, 5, 5});
    child->set_top_level(true);
    // A top-level node keeps its place and no longer follows its ancestors, so this move must not
    // reach it.
    rig->set_position({100, 0, 0});
    expect_vec(child->global_position(), {5, 5, 5});
}

TEST(WorldNode, ScaleRotationAndFacing) {
    eng::WorldNode n;
    n.set_scale({2, 3, 4});
    n.set_yaw(0.5f);
    expect_vec(n.scale(), {2, 3, 4});
    EXPECT_NEAR(n.rotation().y, 0.5f, 1e-5);
    eng::WorldNode f;
    f.face_toward({1, 0, 0});
    // face_toward turns +z to the target, while look_at below turns -z to it, hence the minus sign
    // there.
    expect_vec(f.global_transform().basis[2], {1, 0, 0});
    eng::WorldNode cam;
    cam.set_position({0, 5, 5});
    cam.look_at({0, 0, 0});
    expect_vec(-cam.global_transform().basis[2], glm::normalize(glm::vec3(0, -5, -5)));
}

TEST(WorldNode, VisibilityInTree) {
    eng::NodeTree tree;
    auto* a = tree.root()->make_child<eng::WorldNode>("a");
    auto* b = a->make_child<eng::WorldNode>("b");
    int changes = 0;
    b->visibility_changed.connect([&] { ++changes; });
    a->hide();
    // The node's own flag stays set; only the state in the tree changes, and one signal reports
    // it.
    EXPECT_TRUE(b->visible());
    EXPECT_FALSE(b->is_shown());
    EXPECT_EQ(changes, 1);
}

// A listener below a stale subtree hears of moves again once it has read its place, and a plain
// node moved to another placed parent takes its placed children along.
TEST(WorldNode, StaleSubtreesAndPlainNodesChangingParent) {
    eng::NodeTree tree;
    auto* rig = tree.root()->make_child<eng::WorldNode>("rig");
    auto* arm = rig->make_child<eng::WorldNode>("arm");
    auto* hand = arm->make_child<Follower>();
    expect_vec(hand->global_position(), {0, 0, 0});
    int before = hand->changes;
    rig->set_position({1, 0, 0});
    rig->set_position({2, 0, 0});  // arm is still stale from the first move
    EXPECT_EQ(hand->changes, before + 1);
    // This read ends the stale state, so the next move of the rig is reported again.
    expect_vec(hand->global_position(), {2, 0, 0});
    rig->set_position({3, 0, 0});
    EXPECT_EQ(hand->changes, before + 2);
    arm->set_position({0, 1, 0});
    EXPECT_EQ(hand->changes, before + 3);  // the moved node's own subtree is always walked
    expect_vec(hand->global_position(), {3, 1, 0});

    auto* other = tree.root()->make_child<eng::WorldNode>("other");
    other->set_position({0, 7, 0});
    auto* plain = rig->make_child<eng::Node>("plain");
    auto* held = plain->make_child<eng::WorldNode>("held");
    // Read before the move to another parent, so that the old place is up to date and has to be
    // given up by `reparent`.
    expect_vec(held->global_position(), {3, 0, 0});
    expect_vec(other->global_position(), {0, 7, 0});
    plain->reparent(other);
    expect_vec(held->global_position(), {0, 7, 0});
    other->set_position({0, 9, 0});
    expect_vec(held->global_position(), {0, 9, 0});
}

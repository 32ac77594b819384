/*
 * Poses the shared three-bone rig and compares bones, followers, modifiers and skinned vertices
 * with positions worked out by hand. Each test gets a fresh tree from the fixture, so no pose
 * carries over. Tests write a local bone pose, then either read the composed pose straight back or
 * run a tree step or update_pose, which brings it to followers, modifiers and skin callbacks. The
 * last test needs no rig and morphs a bare two-vertex mesh.
 */
#include <gtest/gtest.h>

#include "engine/animation/bone_follower.h"
#include "engine/animation/mesh_data.h"
#include "engine/animation/pose_modifier.h"
#include "rig_fixture.h"

namespace eng::test {
namespace {

using SkeletonTest = RigFixture;

TEST_F(SkeletonTest, PosesRestsAndGlobals) {
    EXPECT_EQ(skeleton->bone_index("RightArm"), arm);
    EXPECT_EQ(skeleton->bone_index("Missing"), -1);
    EXPECT_EQ(skeleton->bone_parent(arm), spine);
    EXPECT_EQ(skeleton->bone_name(99), "");
    EXPECT_EQ(skeleton->rest_in_skeleton(arm).origin, glm::vec3(-0.2f, 1.6f, 0));

    skeleton->set_pose_rotation(hips, turn_x(90));  // +y turns toward +z
    // Read with no step in between, so the pose has to be composed on demand. The arm's 0.3 + 0.3
    // above the hips swings from +y to +z, which leaves y at the hips' own 1.0 and z at 0.6.
    glm::vec3 arm_at = skeleton->pose_in_skeleton(arm).origin;
    EXPECT_NEAR(arm_at.y, 1.0f, 1e-5f);
    EXPECT_NEAR(arm_at.z, 0.6f, 1e-5f);

    skeleton->reset_all_to_rest();
    EXPECT_NEAR(skeleton->pose_in_skeleton(arm).origin.y, 1.6f, 1e-5f);
    // Bad indices are ignored.
    skeleton->set_pose_position(-1, {1, 1, 1});
    EXPECT_EQ(skeleton->pose_in_skeleton(42).origin, glm::vec3(0.0f));
}

TEST_F(SkeletonTest, FollowerTracksItsBoneAndCarriesChildren) {
    auto* pivot = skeleton->make_child<BoneFollower>("SwordPivot", "RightArm");
    auto* sword = pivot->make_child<WorldNode>("Changdao");
    sword->set_position({0, -0.5f, 0});
    // Moves skeleton space away from world space, so a follower that left out the skeleton's own
    // transform would be 10 off.
    model->set_position({10, 0, 0});

    skeleton->set_pose_rotation(spine, turn_x(90));
    tree.step(1.0 / 60.0);
    Transform3 expected = skeleton->global_transform() * skeleton->pose_in_skeleton(arm);
    EXPECT_NEAR(glm::distance(pivot->global_transform().origin, expected.origin), 0.0f, 1e-5f);
    // The sword's offset turns with the bone: the arm lands at (9.8, 1.3, 0.3), and 0.5 down its
    // turned y axis puts the sword at (9.8, 1.3, -0.2).
    glm::vec3 tip = expected.apply({0, -0.5f, 0});
    EXPECT_NEAR(glm::distance(sword->global_position(), tip), 0.0f, 1e-5f);

    // A pivot made elsewhere and moved onto the skeleton binds by name at once.
    auto* bow = model->make_child<BoneFollower>("BowPivot", "Spine");
    bow->reparent(skeleton);
    EXPECT_NEAR(glm::distance(bow->transform().origin, skeleton->pose_in_skeleton(spine).origin), 0.0f, 1e-5f);
    bow->set_bone("Nope");  // stays where it is
    EXPECT_EQ(bow->bone_index(), -1);
}

// Adds 10 degrees to the spine on every posing.
class Lean : public PoseModifier {
public:
    using PoseModifier::PoseModifier;
    int runs = 0;

protected:
    void modify_pose(Skeleton& s) override {
        ++runs;
        int b = s.bone_index("Spine");
        // Builds on the pose it is handed. If the result were kept as the stored pose, a second
        // posing would lean by 20.
        s.set_pose_rotation(b, s.pose_rotation(b) * turn_x(10));
    }
};

TEST_F(SkeletonTest, ModifierRunsAfterTheClipsOnEveryPosingWithoutPilingUp) {
    // Both keys hold 20 degrees, so the clip's share is the same at every sample time and the lean
    // alone accounts for the rest: 20 + 10 = 30.
    player->add_clip("bend", swing("Spine", 20, 20, 1.0f, Repeat::Loop));
    auto* lean = skeleton->make_child<Lean>("RiderPose");
    player->play("bend");
    for (int i = 0; i < 4; ++i) tree.step(1.0 / 60.0);
    EXPECT_GE(lean->runs, 4);
    auto spine_angle = [&] { return degrees_between(glm::quat(1, 0, 0, 0), glm::quat_cast(skeleton->pose_in_skeleton(spine).basis)); };
    EXPECT_NEAR(spine_angle(), 30.0f, 0.01f);
    EXPECT_NEAR(angle_of(spine), 20.0f, 0.01f);  // the clip's pose itself is untouched

    lean->set_active(false);
    int runs = lean->runs;
    tree.step(1.0 / 60.0);
    EXPECT_NEAR(spine_angle(), 20.0f, 0.01f);
    EXPECT_EQ(lean->runs, runs);
}

TEST_F(SkeletonTest, SkinPaletteMovesBoundVerticesWithTheirBone) {
    MeshData mesh;
    mesh.positions = {{-0.2f, 1.6f, 0}, {-0.2f, 1.0f, 0}};  // on the arm, on the hips
    mesh.joints = {glm::uvec4(arm, 0, 0, 0), glm::uvec4(hips, 0, 0, 0)};
    mesh.weights = {glm::vec4(1, 0, 0, 0), glm::vec4(1, 0, 0, 0)};
    std::vector<glm::mat4> inverse_binds;
    // Palette entry b belongs to bone b, as the joints above assume. Undoing the rest makes each
    // entry the identity until a bone moves.
    for (int b = 0; b < skeleton->bone_count(); ++b) inverse_binds.push_back(skeleton->rest_in_skeleton(b).inverse().to_mat4());
    std::vector<glm::mat4> received;
    auto* owner = model->make_child<WorldNode>("Body");
    skeleton->bind_skin(inverse_binds, [&](std::span<const glm::mat4> p) { received.assign(p.begin(), p.end()); }, owner);

    // Raises the hips from 1.0 to 1.5. The arm inherits the 0.5, so its vertex goes from 1.6 to
    // 2.1.
    skeleton->set_pose_position(hips, {0, 1.5f, 0});
    skeleton->update_pose();
    ASSERT_EQ(received.size(), 3u);
    auto moved = mesh.skinned_positions(received);
    EXPECT_NEAR(moved[0].y, 2.1f, 1e-5f);
    EXPECT_NEAR(moved[1].y, 1.5f, 1e-5f);

    // The binding ends with its owner.
    owner->destroy_now();
    // Emptied first, so that a callback outliving its owner would show up as new entries.
    received.clear();
    skeleton->set_pose_position(hips, {0, 1, 0});
    skeleton->update_pose();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(skeleton->skin_count(), 0u);
}

TEST(MeshDataTest, BlendShapeWeightMovesTheVertices) {
    MeshData mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}};
    mesh.blend_shapes.push_back({"draw_string", {{0, 0, 0}, {0, 0, -1}}, {}});
    mesh.blend_shapes.push_back({"short", {}, {}});  // no offsets: moves nothing
    // One weight per shape, in the order they were added: 0.25 of the -1 offset gives z -0.25,
    // while the full weight on the empty shape must not read offsets it lacks.
    const float weights[] = {0.25f, 1.0f};
    auto out = mesh.morphed_positions(weights);
    EXPECT_EQ(out[0], glm::vec3(0, 0, 0));
    EXPECT_EQ(out[1], glm::vec3(1, 0, -0.25f));
    EXPECT_EQ(mesh.find_blend_shape("short"), 1);
}

}  // namespace
}  // namespace eng::test

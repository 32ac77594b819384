#pragma once
// A tiny rigged model in a live tree: Model/Skeleton (Hips > Spine > RightArm) and a player
// rooted at Model.
#include <gtest/gtest.h>

#include "engine/animation/clip_player.h"
#include "engine/animation/skeleton.h"
#include "engine/scene/tree.h"
#include "engine/scene/world_node.h"

namespace eng::test {

inline glm::quat turn_x(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }

// Angle in degrees between two rotations.
inline float degrees_between(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b)));
}

class RigFixture : public ::testing::Test {
protected:
    void SetUp() override {
        model = tree.root()->make_child<WorldNode>("Model");
        skeleton = model->make_child<Skeleton>("Skeleton");
        hips = skeleton->append_bone("Hips", -1, pose_at({0, 1, 0}));
        spine = skeleton->append_bone("Spine", hips, pose_at({0, 0.3f, 0}));
        arm = skeleton->append_bone("RightArm", spine, pose_at({-0.2f, 0.3f, 0}));
        player = model->make_child<ClipPlayer>("ClipPlayer");
    }

    static BonePose pose_at(const glm::vec3& p) {
        BonePose b;
        b.position = p;
        return b;
    }

    // A clip turning `bone` about x from `from` to `to` degrees over `length` seconds.
    static ClipRef swing(const std::string& bone, float from, float to, float length = 1.0f, Repeat loop = Repeat::Once) {
        auto clip = std::make_shared<Clip>(length, loop);
        int t = clip->append_track(TrackKind::Rotation, "Skeleton:" + bone);
        clip->set_rotation_key(t, 0.0f, turn_x(from));
        clip->set_rotation_key(t, length, turn_x(to));
        return clip;
    }

    float angle_of(int bone) const { return degrees_between(glm::quat(1, 0, 0, 0), skeleton->pose_rotation(bone)); }

    NodeTree tree;
    WorldNode* model = nullptr;
    Skeleton* skeleton = nullptr;
    ClipPlayer* player = nullptr;
    int hips = -1, spine = -1, arm = -1;
};

}  // namespace eng::test

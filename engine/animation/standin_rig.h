#pragma once
// Rigs of the stand-in characters. Every rest rotation is identity, so a bone's axes are the
// skeleton's (x to the character's left, y up, z forward) and a clip's rotation about x swings
// a hanging limb backward. Bones also answer to a role name ("thigh.L"), so one clip table
// drives rigs whose bones are named differently.
#include <map>
#include <string>
#include <string_view>

#include "engine/animation/rig.h"

namespace eng {

struct StandinRig {
    Rig rig;
    std::map<std::string, std::string, std::less<>> role_to_bone;
    // Skeleton node scale: rigs authored in centimetres use 0.01.
    float skeleton_scale = 1.0f;
    // Metres per rig unit, to size meshes and offsets (0.01 for centimetre rigs).
    float unit = 1.0f;

    int bone_for_role(std::string_view role) const;
    glm::vec3 rest_global_position(int bone) const;
};

// Bone naming of a humanoid rig.
enum class HumanoidNaming {
    Standard,  // root, Hips, Spine, Spine1, Spine2, Neck, Head, LeftShoulder, LeftArm, LeftForeArm,
               // LeftHand, LeftUpLeg, LeftLeg, LeftFoot, LeftToeBase, LeftToeBase_end (and Right);
               // in centimetres under a skeleton scaled 0.01
    Compact,   // Root, Hips, Spine, Chest, Neck, Head, ArmL, ForeArmL, HandL, ThighL, ShinL, FootL (and R)
    Dotted,    // pelvis, spine, chest, head, jaw, upper_arm.L, forearm.L, hand.L, thigh.L, shin.L,
               // foot.L (and .R)
};

// height: metres from the soles to the top of the head.
StandinRig make_humanoid_rig(HumanoidNaming naming, float height = 1.8f);

// Four-legged rig facing +z: root, hips, spine, chest, neck, head, jaw, tail, tail_tip, and per
// leg upper/lower/foot (front_upper.L ...). With a saddle, a `Saddle` bone on the spine.
struct QuadrupedShape {
    float back_height = 0.9f;  // top of the back
    float body_length = 1.4f;
    float neck_rise = 0.45f;
    float x_offset = 0.0f;     // centreline shift (the horse's saddle sits a little off-centre)
    bool saddle = false;
    glm::vec3 saddle_position{0.0f, 0.94f, -0.12f};
};
StandinRig make_quadruped_rig(const QuadrupedShape& shape);

// Bird rig facing +z: root, body, neck, head, tail, wing.L, wing_tip.L, leg.L (and .R); the
// role "hips" is the body.
StandinRig make_bird_rig(float size = 0.6f);

}  // namespace eng

/*
 * Builds bone hierarchies from tables of role, parent role and offset, and looks bones up by role
 * afterwards. Each make function passes a table to add_bone_defs with a scale and a naming
 * function; that adds the bones to the rig and notes their names in role_to_bone, which
 * bone_for_role reads. Tables must list parents before children, since a parent not yet placed
 * leaves the bone without one.
 */
#include "engine/animation/standin_rig.h"

#include <functional>

namespace eng {

// Turns the role into a bone name through role_to_bone, then finds that name in the rig. A role
// without an entry is tried as a bone name itself, so real names such as LeftArm work here too.
int StandinRig::bone_for_role(std::string_view role) const {
    auto it = role_to_bone.find(role);
    return it == role_to_bone.end() ? rig.find(role) : rig.find(it->second);
}

// Sums offsets up the parent chain. The result is in rig units, before skeleton_scale: the
// Standard thigh of a 1.8 m figure adds 95 and -5 and gives y = 90. A negative or out-of-range
// bone gives the origin. The walk ends only at a parent outside the rig, so the chain must not
// loop.
glm::vec3 StandinRig::rest_global_position(int bone) const {
    glm::vec3 p(0.0f);
    while (bone >= 0 && bone < static_cast<int>(rig.bones.size())) {
        p += rig.bones[bone].rest.position;  // rest rotations are identity
        bone = rig.bones[bone].parent;
    }
    return p;
}

namespace {

struct BoneDef {
    const char* role;
    const char* parent_role;  // nullptr: root
    glm::vec3 offset;         // metres for a 1.8 m figure, relative to the parent
};

// One table of the humanoid's proportions; each naming keeps the bones it has.
const BoneDef HUMANOID[] = {
    {"root", nullptr, {0, 0, 0}},
    {"hips", "root", {0, 0.95f, 0}},
    {"spine", "hips", {0, 0.10f, 0}},
    {"spine1", "spine", {0, 0.12f, 0}},
    {"chest", "spine1", {0, 0.12f, 0}},
    {"neck", "chest", {0, 0.20f, 0}},
    {"head", "neck", {0, 0.08f, 0}},
    {"jaw", "head", {0, 0.05f, 0.06f}},
    {"shoulder.L", "chest", {0.06f, 0.14f, 0}},
    {"upper_arm.L", "shoulder.L", {0.13f, 0, 0}},
    {"forearm.L", "upper_arm.L", {0.02f, -0.28f, 0}},
    {"hand.L", "forearm.L", {0.01f, -0.25f, 0}},
    {"shoulder.R", "chest", {-0.06f, 0.14f, 0}},
    {"upper_arm.R", "shoulder.R", {-0.13f, 0, 0}},
    {"forearm.R", "upper_arm.R", {-0.02f, -0.28f, 0}},
    {"hand.R", "forearm.R", {-0.01f, -0.25f, 0}},
    {"thigh.L", "hips", {0.10f, -0.05f, 0}},
    {"shin.L", "thigh.L", {0, -0.42f, 0}},
    {"foot.L", "shin.L", {0, -0.40f, 0}},
    {"toe.L", "foot.L", {0, -0.06f, 0.13f}},
    {"toe_end.L", "toe.L", {0, 0, 0.07f}},
    {"thigh.R", "hips", {-0.10f, -0.05f, 0}},
    {"shin.R", "thigh.R", {0, -0.42f, 0}},
    {"foot.R", "shin.R", {0, -0.40f, 0}},
    {"toe.R", "foot.R", {0, -0.06f, 0.13f}},
    {"toe_end.R", "toe.R", {0, 0, 0.07f}},
};

// Returns null both for a role this naming has no bone for and for a role not in the table.
// make_humanoid_rig turns null into the empty name that tells add_bone_defs to skip the role.
const char* humanoid_name(HumanoidNaming naming, std::string_view role) {
    struct Row {
        const char* role;
        const char* standard;
        const char* compact;
        const char* dotted;
    };
    static const Row rows[] = {
        {"root", "root", "Root", nullptr},
        {"hips", "Hips", "Hips", "pelvis"},
        {"spine", "Spine", "Spine", "spine"},
        {"spine1", "Spine1", nullptr, nullptr},
        {"chest", "Spine2", "Chest", "chest"},
        {"neck", "Neck", "Neck", nullptr},
        {"head", "Head", "Head", "head"},
        {"jaw", nullptr, nullptr, "jaw"},
        {"shoulder.L", "LeftShoulder", nullptr, nullptr},
        {"upper_arm.L", "LeftArm", "ArmL", "upper_arm.L"},
        {"forearm.L", "LeftForeArm", "ForeArmL", "forearm.L"},
        {"hand.L", "LeftHand", "HandL", "hand.L"},
        {"shoulder.R", "RightShoulder", nullptr, nullptr},
        {"upper_arm.R", "RightArm", "ArmR", "upper_arm.R"},
        {"forearm.R", "RightForeArm", "ForeArmR", "forearm.R"},
        {"hand.R", "RightHand", "HandR", "hand.R"},
        {"thigh.L", "LeftUpLeg", "ThighL", "thigh.L"},
        {"shin.L", "LeftLeg", "ShinL", "shin.L"},
        {"foot.L", "LeftFoot", "FootL", "foot.L"},
        {"toe.L", "LeftToeBase", nullptr, nullptr},
        {"toe_end.L", "LeftToeBase_end", nullptr, nullptr},
        {"thigh.R", "RightUpLeg", "ThighR", "thigh.R"},
        {"shin.R", "RightLeg", "ShinR", "shin.R"},
        {"foot.R", "RightFoot", "FootR", "foot.R"},
        {"toe.R", "RightToeBase", nullptr, nullptr},
        {"toe_end.R", "RightToeBase_end", nullptr, nullptr},
    };
    for (const auto& r : rows) {
        if (role == r.role) {
            return naming == HumanoidNaming::Standard ? r.standard : naming == HumanoidNaming::Compact ? r.compact : r.dotted;
        }
    }
    return nullptr;
}

// Adds the bones whose role has a name; a child of a nameless role hangs from the nearest named
// ancestor with the skipped offsets folded in.
void add_bone_defs(StandinRig& out, const BoneDef* plans, size_t count, float scale,
               const std::function<std::string(std::string_view)>& name_of) {
    struct Placed {
        int bone;            // -1 when skipped
        int parent;          // the named ancestor a skipped role stands for
        glm::vec3 folded;    // offset from that ancestor (skipped roles)
    };
    std::map<std::string, Placed, std::less<>> placed;
    for (size_t i = 0; i < count; ++i) {
        const BoneDef& s = plans[i];
        glm::vec3 offset = s.offset;
        int parent = -1;
        if (s.parent_role) {
            auto it = placed.find(s.parent_role);
            if (it != placed.end()) {
                if (it->second.bone >= 0) {
                    parent = it->second.bone;
                } else {
                    // A skipped parent hands on its own ancestor and the offset summed so far. In
                    // Compact, spine1 is skipped with 0.12 folded, so chest hangs from Spine at
                    // 0.12 + 0.12 = 0.24. Several skipped roles in a row add up the same way,
                    // because each stores an offset that already includes the one before.
                    parent = it->second.parent;
                    offset += it->second.folded;
                }
            }
        }
        std::string name = name_of(s.role);
        if (name.empty()) {
            // Stored unscaled, because the scale is applied once, when a named bone takes the sum.
            // In Dotted, root is skipped with parent -1, so pelvis becomes the top bone, at 0.95
            // for a 1.8 m figure.
            placed[s.role] = {-1, parent, offset};
            continue;
        }
        BonePose rest;
        rest.position = offset * scale;
        int b = out.rig.add(name, parent, rest);
        placed[s.role] = {b, parent, glm::vec3(0.0f)};
        out.role_to_bone[s.role] = name;
    }
}

}  // namespace

StandinRig make_humanoid_rig(HumanoidNaming naming, float height) {
    StandinRig out;
    const float size = height / 1.8f;
    if (naming == HumanoidNaming::Standard) {
        out.skeleton_scale = 0.01f;
        out.unit = 0.01f;
    }
    // Standard at 1.8 m gets a scale of 1 / 0.01 = 100: the hips sit at 95 units, and the skeleton
    // scale of 0.01 brings them back to 0.95 m. The unit therefore has to be set before this call.
    add_bone_defs(out, HUMANOID, std::size(HUMANOID), size / out.unit,
              [naming](std::string_view role) {
                  const char* n = humanoid_name(naming, role);
                  return std::string(n ? n : "");
              });
    return out;
}

StandinRig make_quadruped_rig(const QuadrupedShape& q) {
    const float half = q.body_length * 0.5f;
    // The leg offsets in the table derive from this height, so the feet end near the ground
    // whatever the back height. With the defaults body_y is 0.78: the front leg starts at 0.70,
    // its lower joint is at 0.36 and its foot at 0.08, while the hind foot ends at 0.06.
    const float body_y = q.back_height - 0.12f;
    const BoneDef plans[] = {
        {"root", nullptr, {q.x_offset, 0, 0}},
        {"hips", "root", {0, body_y, -half * 0.8f}},
        {"spine", "hips", {0, 0.02f, half * 0.6f}},
        {"chest", "spine", {0, 0.0f, half * 0.8f}},
        {"neck", "chest", {0, 0.05f, half * 0.3f}},
        {"head", "neck", {0, q.neck_rise, half * 0.25f}},
        {"jaw", "head", {0, -0.06f, 0.12f}},
        {"tail", "hips", {0, 0.02f, -0.12f}},
        {"tail_tip", "tail", {0, -0.18f, -0.15f}},
        {"front_upper.L", "chest", {0.16f, -0.1f, 0.05f}},
        {"front_lower.L", "front_upper.L", {0, -(body_y - 0.1f) * 0.5f, 0}},
        {"front_foot.L", "front_lower.L", {0, -(body_y - 0.1f) * 0.5f + 0.06f, 0}},
        {"front_upper.R", "chest", {-0.16f, -0.1f, 0.05f}},
        {"front_lower.R", "front_upper.R", {0, -(body_y - 0.1f) * 0.5f, 0}},
        {"front_foot.R", "front_lower.R", {0, -(body_y - 0.1f) * 0.5f + 0.06f, 0}},
        {"hind_upper.L", "hips", {0.15f, -0.08f, 0}},
        {"hind_lower.L", "hind_upper.L", {0, -(body_y - 0.08f) * 0.5f, -0.04f}},
        {"hind_foot.L", "hind_lower.L", {0, -(body_y - 0.08f) * 0.5f + 0.06f, 0.04f}},
        {"hind_upper.R", "hips", {-0.15f, -0.08f, 0}},
        {"hind_lower.R", "hind_upper.R", {0, -(body_y - 0.08f) * 0.5f, -0.04f}},
        {"hind_foot.R", "hind_lower.R", {0, -(body_y - 0.08f) * 0.5f + 0.06f, 0.04f}},
    };
    StandinRig out;
    add_bone_defs(out, plans, std::size(plans), 1.0f, [](std::string_view role) { return std::string(role); });
    if (q.saddle) {
        BonePose rest;
        // The spine must already be in the rig, so this follows the table. With the default shape
        // the spine is at (0, 0.80, -0.14), which makes the saddle's local offset (0, 0.14, 0.02).
        // The subtraction also cancels x_offset, so the saddle point does not shift with the body.
        int spine = out.rig.find("spine");
        // The saddle point sits where the shape asks, in skeleton space.
        rest.position = q.saddle_position - out.rest_global_position(spine);
        out.rig.add("Saddle", spine, rest);
        out.role_to_bone["saddle"] = "Saddle";
    }
    return out;
}

StandinRig make_bird_rig(float size) {
    // The table is laid out for a size of 0.6; a size of 1.2 doubles every offset.
    const float s = size / 0.6f;
    const BoneDef plans[] = {
        {"root", nullptr, {0, 0, 0}},
        {"body", "root", {0, 0.25f, 0}},
        {"neck", "body", {0, 0.08f, 0.14f}},
        {"head", "neck", {0, 0.08f, 0.06f}},
        {"tail", "body", {0, 0.02f, -0.16f}},
        {"wing.L", "body", {0.08f, 0.06f, 0.02f}},
        {"wing_tip.L", "wing.L", {0.24f, 0, -0.02f}},
        {"wing.R", "body", {-0.08f, 0.06f, 0.02f}},
        {"wing_tip.R", "wing.R", {-0.24f, 0, -0.02f}},
        {"leg.L", "body", {0.05f, -0.08f, 0}},
        {"leg.R", "body", {-0.05f, -0.08f, 0}},
    };
    StandinRig out;
    add_bone_defs(out, plans, std::size(plans), s, [](std::string_view role) { return std::string(role); });
    // The body now answers to two roles. Without this entry bone_for_role would look for a bone
    // named hips, which this rig does not have.
    out.role_to_bone["hips"] = "body";  // clips move the whole bird through its body
    return out;
}

}  // namespace eng

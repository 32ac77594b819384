/*
 * Overrides parts of the hero's pose so that he sits on a horse that may head another way than he
 * faces. setup records bone indices and rest placements once; modify_pose then works from the hips
 * outward, first the spine, then the legs. Each step finds a rotation in skeleton space and stores
 * it relative to the bone above, so the running rotation of the parent must be right before a
 * child is set.
 */
#include "game/hero/varnhold_rider_pose.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/skeleton.h"

namespace varnhold {

namespace {

constexpr glm::vec3 UP{0.0f, 1.0f, 0.0f};

// The shortest rotation taking unit vector a onto unit vector b.
glm::quat shortest_arc(glm::vec3 a, glm::vec3 b) {
    const float d = glm::dot(a, b);
    // For nearly opposite vectors the cross product and 1 + d both approach zero and give no axis,
    // so a half turn about some perpendicular is used; the second cross product serves when a lies
    // along x.
    if (d < -0.9999f) {
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 1, 0), a);
        return glm::angleAxis(3.1415927f, glm::normalize(axis));
    }
    const glm::vec3 c = glm::cross(a, b);
    // Gives the half-angle quaternion without trigonometry: x onto y has d = 0 and c = (0, 0, 1),
    // which normalizes to 90 degrees about z.
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

glm::quat rotation_of(const eng::Transform3& t) {
    glm::mat3 b = t.basis;
    // Scale is taken out of the columns, since quat_cast expects a pure rotation.
    for (int i = 0; i < 3; ++i) b[i] = glm::normalize(b[i]);
    return glm::normalize(glm::quat_cast(b));
}

// A bone's rotation in skeleton space in the pose being modified.
glm::quat pose_rotation_in_skeleton(const eng::Skeleton& s, int bone) {
    glm::quat q(1, 0, 0, 0);
    for (int b = bone; b >= 0; b = s.bone_parent(b)) q = s.pose_rotation(b) * q;
    return glm::normalize(q);
}

}  // namespace

void VarnholdRiderPose::setup(eng::Skeleton& skeleton) {
    hips = skeleton.bone_index("Hips");
    rest_globals.clear();
    for (int b = 0; b < skeleton.bone_count(); ++b) rest_globals.push_back(skeleton.rest_in_skeleton(b));
    spine.clear();
    for (const char* name : {"Spine", "Spine1", "Spine2"})
        if (int b = skeleton.bone_index(name); b >= 0) spine.push_back(b);
    legs.clear();
    for (const char* side : {"Left", "Right"}) {
        std::array<int, 4> chain{};
        bool complete = true;
        const char* parts[4] = {"UpLeg", "Leg", "Foot", "ToeBase"};
        for (int i = 0; i < 4; ++i) {
            chain[static_cast<size_t>(i)] = skeleton.bone_index(std::string(side) + parts[i]);
            complete = complete && chain[static_cast<size_t>(i)] >= 0;
        }
        // An incomplete leg is left out whole, so modify_pose can index all four bones unchecked.
        if (complete) legs.push_back(chain);
    }
}

void VarnholdRiderPose::modify_pose(eng::Skeleton& s) {
    // Does nothing before setup, or when the bone count no longer matches the recorded rest
    // placements.
    if (hips < 0 || hips >= s.bone_count() || static_cast<int>(rest_globals.size()) != s.bone_count()) return;
    const glm::quat turn = glm::angleAxis(twist, UP);
    // Hips: clip motion cancelled, turned with the horse.
    s.set_pose_position(hips, s.rest_pose(hips).position);
    const int hips_parent = s.bone_parent(hips);
    const glm::quat parent = hips_parent >= 0 ? pose_rotation_in_skeleton(s, hips_parent) : glm::quat(1, 0, 0, 0);
    const glm::quat h = glm::normalize(turn * parent * s.rest_pose(hips).rotation);
    s.set_pose_rotation(hips, glm::inverse(parent) * h);
    // Spine: the turn undone bone by bone, so the chest keeps the hero's facing.
    glm::quat u = h;
    // Three spine bones at a twist of 0.6 take -0.2 each; with no spine bones the division is
    // avoided.
    const float share = spine.empty() ? 0.0f : -twist / static_cast<float>(spine.size());
    for (int bone : spine) {
        // The up axis is brought into the parent's frame, so each share turns about the skeleton's
        // vertical while the clip's own bend is kept. This needs the bones in order from the hips
        // up.
        const glm::vec3 axis = glm::normalize(glm::inverse(u) * UP);
        const glm::quat q = glm::normalize(glm::angleAxis(share, axis) * s.pose_rotation(bone));
        s.set_pose_rotation(bone, q);
        u = u * q;
    }
    // Legs astride the saddle.
    const float hips_x = rest_globals[static_cast<size_t>(hips)].origin.x;
    for (const auto& chain : legs) {
        // The side comes from the rest position relative to the hips, not from the bone's name.
        const float side = rest_globals[static_cast<size_t>(chain[0])].origin.x > hips_x ? 1.0f : -1.0f;
        const glm::vec3 targets[3] = {turn * mirror(THIGH_DIRECTION, side), turn * mirror(SHIN_DIRECTION, side),
                                      turn * mirror(TOE_DIRECTION, side)};
        glm::quat above = h;
        for (size_t i = 0; i < 3; ++i) {
            const eng::Transform3& here = rest_globals[static_cast<size_t>(chain[i])];
            const eng::Transform3& next = rest_globals[static_cast<size_t>(chain[i + 1])];
            const glm::vec3 span = next.origin - here.origin;
            if (glm::dot(span, span) < 1e-12f) continue;
            // Starts from the rest rotation, so the clip's leg motion is replaced; the toe bone
            // only marks where the foot points.
            const glm::quat desired =
                glm::normalize(shortest_arc(glm::normalize(span), glm::normalize(targets[i])) * rotation_of(here));
            s.set_pose_rotation(chain[i], glm::inverse(above) * desired);
            above = desired;
        }
    }
}

}  // namespace varnhold

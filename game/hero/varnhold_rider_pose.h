#pragma once
// The rider's pose on the horse, applied after the clips: the hips turn with the horse, the spine
// undoes that turn so the chest keeps the hero's facing, and each leg is laid astride the saddle
// along fixed thigh, shin and toe directions.
#include <array>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/animation/pose_modifier.h"
#include "engine/core/math.h"

namespace varnhold {

class VarnholdRiderPose : public eng::PoseModifier {
public:
    // Skeleton space, model facing +z, for one side; mirrored in x for the other.
    static constexpr glm::vec3 THIGH_DIRECTION{0.62f, -0.42f, 0.66f};
    static constexpr glm::vec3 SHIN_DIRECTION{0.28f, -0.94f, -0.18f};
    static constexpr glm::vec3 TOE_DIRECTION{0.12f, -0.3f, 0.95f};

    VarnholdRiderPose() : eng::PoseModifier("RiderPose") {}

    // Notes the hips, the rest placements, the spine and the complete leg chains.
    void setup(eng::Skeleton& skeleton);
    static glm::vec3 mirror(glm::vec3 direction, float side) { return {direction.x * side, direction.y, direction.z}; }

    float twist = 0.0f;  // radians: the horse's heading relative to the hero's
    int hips = -1;
    std::vector<int> spine;
    std::vector<std::array<int, 4>> legs;  // UpLeg, Leg, Foot, ToeBase
    std::vector<eng::Transform3> rest_globals;

protected:
    void modify_pose(eng::Skeleton& skeleton) override;
};

}  // namespace varnhold

#pragma once
// A bone's local placement split into position, rotation and scale, as clips key them.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/math.h"

namespace eng {

struct BonePose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};

    Transform3 to_transform() const {
        glm::mat3 r = glm::mat3_cast(rotation);
        return {glm::mat3(r[0] * scale.x, r[1] * scale.y, r[2] * scale.z), position};
    }
    glm::mat4 to_mat4() const { return to_transform().to_mat4(); }

    // Splits a transform; a mirrored basis keeps its flip in a negative x scale.
    static BonePose from_transform(const Transform3& t);
    static BonePose from_mat4(const glm::mat4& m) { return from_transform(Transform3::from_mat4(m)); }
};

// Gram-Schmidt on the columns, keeping handedness; degenerate input gives identity.
glm::mat3 orthonormal_basis(const glm::mat3& m);

}  // namespace eng

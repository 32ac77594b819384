/*
 * Splits a transform into position, rotation and scale: column lengths become the scale, and the
 * divided columns are orthonormalised before the quaternion is taken, which drops any shear.
 */
#include "engine/animation/bone_pose.h"

namespace eng {

glm::mat3 orthonormal_basis(const glm::mat3& m) {
    glm::vec3 x = m[0], y = m[1];
    float lx = glm::length(x);
    if (lx < 1e-12f) return glm::mat3(1.0f);
    x /= lx;
    y -= x * glm::dot(x, y);
    float ly = glm::length(y);
    if (ly < 1e-12f) return glm::mat3(1.0f);
    y /= ly;
    glm::vec3 z = glm::cross(x, y);
    if (glm::dot(z, m[2]) < 0.0f) z = -z;
    return glm::mat3(x, y, z);
}

BonePose BonePose::from_transform(const Transform3& t) {
    BonePose p;
    p.position = t.origin;
    glm::vec3 s(glm::length(t.basis[0]), glm::length(t.basis[1]), glm::length(t.basis[2]));
    // A quaternion cannot hold a mirror, so the flip goes into x: a basis of diag(-2, 1, 1) gives
    // scale (-2, 1, 1) and no rotation.
    if (glm::determinant(t.basis) < 0.0f) s.x = -s.x;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(s[i]) < 1e-12f) s[i] = 1e-12f;
    }
    glm::mat3 r(t.basis[0] / s.x, t.basis[1] / s.y, t.basis[2] / s.z);
    p.rotation = glm::normalize(glm::quat_cast(orthonormal_basis(r)));
    p.scale = s;
    return p;
}

}  // namespace eng

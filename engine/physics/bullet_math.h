#pragma once
// Conversions between GLM / our transforms and Bullet's types (physics internals only).
#include <btBulletCollisionCommon.h>

#include <cmath>

#include "engine/core/math.h"

namespace eng::bt {

inline btVector3 vec(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Scale-free Bullet transform; per-axis scale goes to the shape.
inline btTransform transform(const glm::mat3& rotation, const glm::vec3& origin) {
    btMatrix3x3 b(rotation[0][0], rotation[1][0], rotation[2][0],
                  rotation[0][1], rotation[1][1], rotation[2][1],
                  rotation[0][2], rotation[1][2], rotation[2][2]);
    return btTransform(b, vec(origin));
}

// Bullet's trees and sweeps go wrong on NaN or infinite input, so queries refuse it.
inline bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool finite(const Transform3& t) {
    return finite(t.basis[0]) && finite(t.basis[1]) && finite(t.basis[2]) && finite(t.origin);
}

// Splits a basis into a rotation and per-axis scale (column lengths).
inline void split_scale(const glm::mat3& basis, glm::mat3& rotation, glm::vec3& scale) {
    for (int i = 0; i < 3; ++i) {
        float len = glm::length(basis[i]);
        scale[i] = len > 1e-6f ? len : 1.0f;
        rotation[i] = len > 1e-6f ? basis[i] / len : glm::vec3(i == 0, i == 1, i == 2);
    }
}

}  // namespace eng::bt

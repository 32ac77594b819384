#pragma once
// Small ground-plane helpers shared by the enemies' decision and movement code.
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"

namespace varnhold::enemy_math {

inline float flat_length(const glm::vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
// Unit horizontal vector; zero stays zero.
inline glm::vec3 flat_unit(const glm::vec3& v) {
    const float l = flat_length(v);
    return l > 1e-6f ? glm::vec3(v.x / l, 0.0f, v.z / l) : glm::vec3(0.0f);
}
// Positive turns from +x toward -z: left, counter-clockwise seen from above.
inline glm::vec3 turn_about_y(const glm::vec3& v, float degrees) {
    const float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    return {v.x * c + v.z * s, 0.0f, -v.x * s + v.z * c};
}
// The object behind an id while it lives and is a T.
template <class T>
T* alive_as(eng::ObjectId id) {
    return id ? dynamic_cast<T*>(eng::object_from_id(id)) : nullptr;
}

}  // namespace varnhold::enemy_math

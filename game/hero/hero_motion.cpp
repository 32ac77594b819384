/*
 * Plain functions without shared state turn input into a horizontal direction, ease velocity
 * toward a target and work out facing angles, with turn_toward relying on wrap_angle for the short
 * way round.
 */
#include "game/hero/hero_motion.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace varnhold {

namespace {
constexpr float PI = 3.14159265358979f;
constexpr float MIN_AXIS_LENGTH_SQ = 1e-8f;
}  // namespace

glm::vec2 choose_move_input(glm::vec2 keys, glm::vec2 stick) {
    return glm::dot(stick, stick) > glm::dot(keys, keys) ? stick : keys;
}

glm::vec3 camera_relative_direction(glm::vec3 camera_right, glm::vec2 input) {
    glm::vec3 right{camera_right.x, 0.0f, camera_right.z};
    const float len_sq = glm::dot(right, right);
    // The length test also rejects a non-finite axis, which would otherwise spread NaN into the
    // direction.
    right = len_sq > MIN_AXIS_LENGTH_SQ && std::isfinite(len_sq) ? right / std::sqrt(len_sq) : glm::vec3(1, 0, 0);
    const glm::vec3 back = glm::cross(right, glm::vec3(0, 1, 0));
    glm::vec3 dir = right * input.x + back * input.y;
    const float dir_sq = glm::dot(dir, dir);
    if (dir_sq > 1.0f) dir /= std::sqrt(dir_sq);
    return dir;
}

glm::vec3 step_horizontal_velocity(glm::vec3 velocity, glm::vec3 target, float dt) {
    const float step = HERO_ACCELERATION * dt;
    const auto approach = [step](float from, float to) {
        // The min and max stop at the target instead of overshooting: with dt 0.1 the step is 2,
        // so 0 toward 5 gives 2, and 4 toward 5 gives 5.
        return from < to ? std::min(to, from + step) : std::max(to, from - step);
    };
    return {approach(velocity.x, target.x), velocity.y, approach(velocity.z, target.z)};
}

float wrap_angle(float radians) {
    if (!std::isfinite(radians)) return 0.0f;
    // The remainder rounds to the nearest whole turn, so 3π/2 becomes -π/2.
    return std::remainder(radians, 2.0f * PI);
}

float turn_toward(float from, float to, float fraction) {
    return from + wrap_angle(to - from) * std::clamp(fraction, 0.0f, 1.0f);
}

float yaw_toward(glm::vec3 offset) { return std::atan2(offset.x, offset.z); }

}  // namespace varnhold

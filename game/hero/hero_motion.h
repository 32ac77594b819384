#pragma once
// The hero's movement arithmetic, free of the scene: which stick wins, the camera-relative
// direction, the acceleration limit and the shortest turn.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace varnhold {

inline constexpr float HERO_ACCELERATION = 20.0f;  // m/s², per horizontal axis
inline constexpr float MOVING_THRESHOLD_SQ = 0.01f;

// The keyboard vector unless the stick's is strictly longer (x right, y back/screen down).
glm::vec2 choose_move_input(glm::vec2 keys, glm::vec2 stick);
// right × x + (right × up) × y, limited to length 1. camera_right is the camera's right axis in
// the world; its vertical part is dropped, and world +x stands in when nothing is left of it.
glm::vec3 camera_relative_direction(glm::vec3 camera_right, glm::vec2 input);
// Steps x and z of velocity toward target by at most HERO_ACCELERATION × dt each; y is kept.
glm::vec3 step_horizontal_velocity(glm::vec3 velocity, glm::vec3 target, float dt);
// Wraps an angle into -π … π.
float wrap_angle(float radians);
// Turns from `from` toward `to` the shortest way by the fraction (clamped to 0..1) of the gap.
float turn_toward(float from, float to, float fraction);
// The yaw that faces a horizontal offset: atan2(x, z).
float yaw_toward(glm::vec3 offset);

}  // namespace varnhold

#pragma once
#include <glm/glm.hpp>

#include "engine/core/math.h"

namespace eng {

enum class Projection { Perspective, Orthographic };

// What a camera sees: placement plus projection. Pure math, so headless runs get the same answers.
struct CameraView {
    Transform3 transform;  // looks along its -z
    Projection projection = Projection::Perspective;
    float fov_degrees = 75.0f;  // vertical
    float ortho_size = 10.0f;   // vertical extent in metres
    float near_plane = 0.05f;
    float far_plane = 4000.0f;
    glm::vec2 offset{0, 0};  // frustum offset in metres (shifts the picture sideways)

    glm::mat4 view_matrix() const;
    glm::mat4 projection_matrix(glm::vec2 viewport) const;

    // Screen pixels with (0,0) top left. Points behind the camera still give a position (mirrored);
    // check is_in_front first.
    glm::vec2 project(const glm::vec3& world, glm::vec2 viewport) const;
    bool is_in_front(const glm::vec3& world) const;
    glm::vec3 ray_origin(glm::vec2 screen, glm::vec2 viewport) const;
    glm::vec3 ray_direction(glm::vec2 screen, glm::vec2 viewport) const;

    // True when any part of the box (in world space) may be inside the view.
    bool sees_box(const Aabb& world_box, glm::vec2 viewport) const;
};

}  // namespace eng

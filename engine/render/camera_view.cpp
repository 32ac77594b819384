/*
 * Turns a camera's placement and lens values into matrices, and uses those to map between world
 * points and screen pixels. Projecting, picking and culling share the same two matrices, so they
 * agree on what is where. Nothing is cached: each call computes from the current fields and the
 * viewport passed in.
 */
#include "engine/render/camera_view.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/shadow_view.h"

namespace eng {
namespace {
float aspect_of(glm::vec2 v) { return v.y > 0 ? v.x / v.y : 1.0f; }
}  // namespace

glm::mat4 CameraView::view_matrix() const { return transform.inverse().to_mat4(); }

glm::mat4 CameraView::projection_matrix(glm::vec2 viewport) const {
    const float aspect = aspect_of(viewport);
    const float n = std::max(near_plane, 1e-4f);
    // Keeps the far plane beyond the near one, since an equal pair would divide by zero in the
    // matrix.
    const float f = std::max(far_plane, n * 1.001f);
    if (projection == Projection::Orthographic) {
        // Half extents: a size of 10 in a 1280x720 viewport gives h = 5 and w = about 8.89.
        const float h = ortho_size * 0.5f, w = h * aspect;
        return glm::ortho(-w + offset.x, w + offset.x, -h + offset.y, h + offset.y, n, f);
    }
    const float t = n * std::tan(deg_to_rad(std::clamp(fov_degrees, 1.0f, 179.0f)) * 0.5f);
    const float r = t * aspect;
    // The offset is given at unit distance, like a lens shift.
    const float ox = offset.x * n, oy = offset.y * n;
    return glm::frustum(-r + ox, r + ox, -t + oy, t + oy, n, f);
}

glm::vec2 CameraView::project(const glm::vec3& world, glm::vec2 viewport) const {
    const glm::vec4 clip = projection_matrix(viewport) * view_matrix() * glm::vec4(world, 1.0f);
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    // Pixel y runs downwards, so y is flipped: ndc (0, 1) lands on the top edge and (0, 0) in the
    // middle.
    return {(ndc.x * 0.5f + 0.5f) * viewport.x, (0.5f - ndc.y * 0.5f) * viewport.y};
}

bool CameraView::is_in_front(const glm::vec3& world) const {
    const glm::vec3 forward = -transform.basis[2];
    return glm::dot(world - transform.origin, forward) > 0.0f;
}

glm::vec3 CameraView::ray_origin(glm::vec2 screen, glm::vec2 viewport) const {
    if (projection == Projection::Perspective) return transform.origin;
    const glm::mat4 inv = glm::inverse(projection_matrix(viewport) * view_matrix());
    const glm::vec2 ndc((screen.x / viewport.x) * 2 - 1, 1 - (screen.y / viewport.y) * 2);
    // Depth -1 is the near plane, so an orthographic ray starts there, at the pixel's own
    // position.
    const glm::vec4 p = inv * glm::vec4(ndc, -1, 1);
    return glm::vec3(p) / p.w;
}

glm::vec3 CameraView::ray_direction(glm::vec2 screen, glm::vec2 viewport) const {
    if (projection == Projection::Orthographic) return glm::normalize(-transform.basis[2]);
    const glm::mat4 inv = glm::inverse(projection_matrix(viewport) * view_matrix());
    const glm::vec2 ndc((screen.x / viewport.x) * 2 - 1, 1 - (screen.y / viewport.y) * 2);
    // Unprojects the pixel on the near and far planes; the line between them also accounts for the
    // frustum offset.
    const glm::vec4 a = inv * glm::vec4(ndc, -1, 1), b = inv * glm::vec4(ndc, 1, 1);
    return glm::normalize(glm::vec3(b) / b.w - glm::vec3(a) / a.w);
}

bool CameraView::sees_box(const Aabb& box, glm::vec2 viewport) const {
    return box_in_clip(projection_matrix(viewport) * view_matrix(), box);
}

}  // namespace eng

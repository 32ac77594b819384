/*
 * Fits an orthographic view from the sun around the part of the camera's frustum that receives
 * shadows, and tests boxes against a clip matrix. The fit uses a bounding sphere, whose size
 * doesn't change as the camera turns, and moves in whole texels.
 */
#include "engine/render/shadow_view.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

ShadowView fit_shadow_view(const CameraView& camera, glm::vec2 viewport, glm::vec3 light_direction, float max_distance,
                           int map_size) {
    const float aspect = viewport.y > 0 ? viewport.x / viewport.y : 1.0f;
    const float n = std::max(camera.near_plane, 1e-4f);
    // Kept just beyond n, so the slice has depth and clamp's limits stay in order.
    const float f = std::clamp(max_distance, n * 1.001f, std::max(camera.far_plane, n * 1.001f));
    glm::vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        const float d = i & 4 ? f : n;
        float h, w;
        if (camera.projection == Projection::Orthographic) {
            h = camera.ortho_size * 0.5f;
            w = h * aspect;
        } else {
            h = d * std::tan(deg_to_rad(std::clamp(camera.fov_degrees, 1.0f, 179.0f)) * 0.5f);
            w = h * aspect;
        }
        const glm::vec3 local((i & 1 ? w : -w), (i & 2 ? h : -h), -d);
        corners[i] = camera.transform.apply(local);
    }
    glm::vec3 centre(0);
    for (const auto& c : corners) centre += c / 8.0f;
    // After rounding up to quarters, 10.1 becomes 10.25.
    float radius = 0;
    for (const auto& c : corners) radius = std::max(radius, glm::length(c - centre));
    // Rounded up so small changes of the camera keep the same texel size.
    radius = std::ceil(std::max(radius, 0.5f) * 4.0f) / 4.0f;

    glm::vec3 dir = glm::length(light_direction) > 1e-6f ? glm::normalize(light_direction) : glm::vec3(0, -1, 0);
    // lookAt breaks down when up is parallel to the direction.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAt(glm::vec3(0), dir, up);
    glm::vec3 c = glm::vec3(view * glm::vec4(centre, 1));
    const int size = std::max(map_size, 1);
    const float texel = 2.0f * radius / static_cast<float>(size);
    // Keeps shadow edges from shimmering as the camera moves: with a texel of 0.03125, 1.01 snaps
    // to 1.0.
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // Casters between the sun and the view (a tall tower outside the frame) still throw shadows in.
    const float behind = radius + 150.0f;
    // The view looks down -z, hence the signs: c.z = -20 and radius 10 give near -140, far 30, a
    // range of 170.
    const glm::mat4 proj = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -(c.z + behind), -(c.z - radius));
    return {proj * view, texel, behind + radius};
}

// Rejects a box only if all eight corners lie beyond one same plane, so some boxes outside still
// pass but no visible one is lost.
bool box_in_clip(const glm::mat4& m, const Aabb& box) {
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 c = box.position + glm::vec3(i & 1 ? box.size.x : 0, i & 2 ? box.size.y : 0, i & 4 ? box.size.z : 0);
        const glm::vec4 p = m * glm::vec4(c, 1);
        outside[0] += p.x < -p.w;
        outside[1] += p.x > p.w;
        outside[2] += p.y < -p.w;
        outside[3] += p.y > p.w;
        outside[4] += p.z < -p.w;
        outside[5] += p.z > p.w;
    }
    for (int k : outside)
        if (k == 8) return false;
    return true;
}

}  // namespace eng

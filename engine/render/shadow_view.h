#pragma once
#include <glm/glm.hpp>

#include "engine/render/camera_view.h"

namespace eng {

// Where a sun's shadow map looks: an orthographic box around the part of the camera's view up to
// `max_distance`, sized by a bounding sphere (so turning the camera does not resize it) and moved
// in whole texels (so moving the camera does not make shadow edges crawl). Pure math.
struct ShadowView {
    glm::mat4 view_proj{1.0f};  // world -> shadow clip space
    float texel_world = 0.0f;   // metres per shadow-map texel
    float depth_range = 1.0f;   // metres covered by the map's depth
};

ShadowView fit_shadow_view(const CameraView& camera, glm::vec2 viewport, glm::vec3 light_direction, float max_distance,
                           int map_size);

// True when any part of the world box may be inside the clip volume of `view_proj`.
bool box_in_clip(const glm::mat4& view_proj, const Aabb& box);

}  // namespace eng

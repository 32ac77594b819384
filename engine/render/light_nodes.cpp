/*
 * Copies each light's settings into its RenderWorld entry, then adds the placement and visibility
 * taken from the node.
 */
#include "engine/render/light_nodes.h"

namespace eng {

glm::vec3 SunLight::direction() const {
    // Normalised because node scale changes the axis length; a collapsed axis falls back to
    // straight down.
    const glm::vec3 d = -global_transform().basis[2];
    const float len = glm::length(d);
    return len > 1e-12f ? d / len : glm::vec3(0, -1, 0);
}

void SunLight::sync_to_world(RenderWorld& world) {
    SunLightData* d = world.suns.get(id_);
    if (!d) return;
    *d = data_;
    // Must follow the whole-struct copy, which would overwrite it.
    d->direction = direction();
    d->visible = is_shown();
}

void PointLight::sync_to_world(RenderWorld& world) {
    PointLightData* d = world.points.get(id_);
    if (!d) return;
    *d = data_;
    d->position = global_position();
    d->visible = is_shown();
}

}  // namespace eng

/*
 * Holds a camera's settings in the node and copies them into the render world's camera record.
 * Setters change the node's copy and call mark_changed(); sync_to_world() then writes the whole
 * state. The record exists from add_to_world() to remove_from_world(), and id_ is 0 outside that
 * span.
 */
#include "engine/render/camera_node.h"

#include "engine/render/renderer.h"

namespace eng {

void CameraNode::set_projection(Projection p) { view_.projection = p, mark_changed(); }
void CameraNode::set_fov(float degrees) { view_.fov_degrees = std::clamp(degrees, 1.0f, 179.0f), mark_changed(); }
void CameraNode::set_ortho_size(float metres) { view_.ortho_size = std::max(metres, 0.001f), mark_changed(); }
void CameraNode::set_near(float n) { view_.near_plane = std::max(n, 0.001f), mark_changed(); }
void CameraNode::set_far(float f) { view_.far_plane = f, mark_changed(); }
void CameraNode::set_frustum_offset(glm::vec2 offset) { view_.offset = offset, mark_changed(); }
void CameraNode::set_cull_mask(std::uint32_t mask) { cull_mask_ = mask, mark_changed(); }
void CameraNode::set_environment(std::shared_ptr<Environment> env) { environment_ = std::move(env), mark_changed(); }

void CameraNode::make_current() {
    // Remembered as well as applied, so a call made outside a world takes effect in
    // add_to_world().
    want_current_ = true;
    if (RenderWorld* w = world()) w->set_current_camera(id_);
}

bool CameraNode::is_current() const {
    if (RenderWorld* w = world()) return id_ != 0 && w->current_camera() == id_;
    return want_current_;
}

CameraView CameraNode::view() const {
    CameraView v = view_;
    Transform3 t = global_transform();
    // Scale would skew the view; keep only the rotation.
    for (int i = 0; i < 3; ++i) {
        const float len = glm::length(t.basis[i]);
        // A column of (0, 2, 0) becomes (0, 1, 0); one of nearly zero length stays as it is, to
        // avoid dividing by zero.
        if (len > 1e-12f) t.basis[i] /= len;
    }
    v.transform = t;
    return v;
}

glm::vec2 CameraNode::viewport_size() const {
    if (Renderer* r = renderer()) return glm::vec2(r->viewport_size());
    return {1280, 720};
}

void CameraNode::add_to_world(RenderWorld& world) {
    id_ = world.cameras.create();
    // The first camera in a world becomes current, like a scene's only camera should.
    if (want_current_ || world.current_camera() == 0) world.set_current_camera(id_);
}

void CameraNode::remove_from_world(RenderWorld& world) {
    // Must be read before the camera is destroyed and id_ cleared; a camera that was current
    // becomes current again when it re-enters.
    want_current_ = world.current_camera() == id_;
    world.destroy_camera(id_);
    id_ = 0;
}

void CameraNode::sync_to_world(RenderWorld& world) {
    CameraData* data = world.cameras.get(id_);
    if (!data) return;
    data->view = view();
    data->cull_mask = cull_mask_;
    data->environment = environment_;
}

}  // namespace eng

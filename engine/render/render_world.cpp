/*
 * Works out an instance's material and bounds, and carries node changes and screen-box events
 * through the world. Changed targets wait in pending_, at most once each because sync_queued marks
 * those already there, until flush_sync() copies them in queue order. Screen boxes are tested
 * against the current camera and report only transitions.
 */
#include "engine/render/render_world.h"

#include <algorithm>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eng {

std::shared_ptr<Material> RenderInstance::effective_material(int surface) const {
    if (material_override) return material_override;
    if (surface >= 0 && surface < static_cast<int>(surface_overrides.size()) && surface_overrides[surface])
        return surface_overrides[surface];
    return mesh ? mesh->surface_material(surface) : nullptr;
}

Aabb RenderInstance::world_aabb() const {
    if (!mesh) return {glm::vec3(transform[3]), glm::vec3(0)};
    Aabb local = mesh->aabb();
    const glm::vec2 scale(quad_rect.z, quad_rect.w), shift(quad_rect.x, quad_rect.y);
    // quad_rect reshapes x and y first: corners -0.5 and 0.5 with size 2 and offset 1 become 0 and
    // 2. A negative size swaps the corners, hence min and abs below.
    const glm::vec2 a = glm::vec2(local.position) * scale + shift, b = glm::vec2(local.end()) * scale + shift;
    local = {glm::vec3(glm::min(a, b), local.position.z), glm::vec3(glm::abs(b - a), local.size.z)};
    const Transform3 base = Transform3::from_mat4(transform);
    if (!multi) return local.transformed(base);
    const int count = visible_instance_count < 0
                          ? static_cast<int>(instance_transforms.size())
                          : std::min<int>(visible_instance_count, static_cast<int>(instance_transforms.size()));
    if (count == 0) return {glm::vec3(transform[3]), glm::vec3(0)};
    // Starting from the first instance keeps the world origin from being merged into the box.
    Aabb box = local.transformed(base * Transform3::from_mat4(instance_transforms[0]));
    for (int i = 1; i < count; ++i) box = box.merged(local.transformed(base * Transform3::from_mat4(instance_transforms[i])));
    return box;
}

void RenderWorld::destroy_camera(RenderId id) {
    cameras.destroy(id);
    if (current_camera_ == id) current_camera_ = 0;
}

void RenderWorld::queue_sync(RenderSyncTarget* target) {
    if (target->sync_queued) return;
    target->sync_queued = true;
    pending_.push_back(target);
}

void RenderWorld::forget_sync(RenderSyncTarget* target) {
    if (!target->sync_queued) return;
    target->sync_queued = false;
    pending_.erase(std::remove(pending_.begin(), pending_.end(), target), pending_.end());
}

void RenderWorld::flush_sync() {
    // A sync may queue others (rare); swap so those wait for the next flush.
    std::vector<RenderSyncTarget*> now;
    now.swap(pending_);
    // Flags go down before any copy runs, so a target changed during a sync can queue again.
    for (RenderSyncTarget* t : now) t->sync_queued = false;
    for (RenderSyncTarget* t : now) t->sync_to_world(*this);
}

void RenderWorld::update_screen_boxes(glm::vec2 viewport) {
    CameraData* cam = current_camera_data();
    // Collect first: a callback may add or remove boxes.
    std::vector<std::pair<std::function<void(bool)>, bool>> calls;
    screen_boxes.for_each([&](RenderId, ScreenBoxData& box) {
        // A disabled box, or the lack of a camera, counts as unseen, so a box that was on screen
        // then reports leaving.
        const bool seen = box.enabled && cam && cam->view.sees_box(box.world_box, viewport);
        if (seen != box.on_screen) {
            box.on_screen = seen;
            // The callback is copied, so it can still run after its box is destroyed.
            if (box.changed) calls.emplace_back(box.changed, seen);
        }
    });
    for (auto& [fn, seen] : calls) fn(seen);
}

}  // namespace eng

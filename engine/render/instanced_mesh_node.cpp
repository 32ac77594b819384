/*
 * Keeps a transform and a colour per instance in two parallel arrays and passes them with the mesh
 * to the render instance. Both arrays are resized together, so an index valid for one is valid for
 * the other.
 */
#include "engine/render/instanced_mesh_node.h"

#include <algorithm>

#include "engine/render/mesh.h"

namespace eng {

void InstancedMeshNode::set_mesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    mark_changed();
}

// Clamps to 0..1,048,576. Existing instances keep their values when the count grows; shrinking
// drops those at the end.
void InstancedMeshNode::set_instance_count(int count) {
    count = std::clamp(count, 0, 1 << 20);
    transforms_.resize(count, glm::mat4(1.0f));
    colors_.resize(count, glm::vec4(1.0f));
    mark_changed();
}

void InstancedMeshNode::set_instance_transform(int i, const Transform3& t) {
    if (i < 0 || i >= instance_count()) return;
    transforms_[i] = t.to_mat4();
    mark_changed();
}

Transform3 InstancedMeshNode::instance_transform(int i) const {
    return i >= 0 && i < instance_count() ? Transform3::from_mat4(transforms_[i]) : Transform3();
}

void InstancedMeshNode::set_instance_color(int i, glm::vec4 c) {
    if (i < 0 || i >= instance_count()) return;
    colors_[i] = c;
    mark_changed();
}

glm::vec4 InstancedMeshNode::instance_color(int i) const { return i >= 0 && i < instance_count() ? colors_[i] : glm::vec4(1.0f); }

// Any negative value becomes -1. A number above the instance count is stored as given, and
// local_aabb limits it when used.
void InstancedMeshNode::set_visible_instance_count(int n) {
    visible_count_ = std::max(n, -1);
    mark_changed();
}

void InstancedMeshNode::fill_instance(RenderInstance& inst) {
    inst.mesh = mesh_;
    inst.multi = true;
    inst.instance_transforms = transforms_;
    inst.instance_colors = colors_;
    inst.visible_instance_count = visible_count_;
}

Aabb InstancedMeshNode::local_aabb() const {
    if (!mesh_ || transforms_.empty()) return {};
    // With 4 instances, a visible count of -1 or 10 gives 4, and 2 bounds just the first two.
    const int n = visible_count_ < 0 ? instance_count() : std::min(visible_count_, instance_count());
    if (n == 0) return {};
    Aabb box = mesh_->aabb().transformed(Transform3::from_mat4(transforms_[0]));
    for (int i = 1; i < n; ++i) box = box.merged(mesh_->aabb().transformed(Transform3::from_mat4(transforms_[i])));
    return box;
}

}  // namespace eng

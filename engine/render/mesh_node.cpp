/*
 * Holds what one node adds to a shared mesh: material overrides, bone matrices, blend weights and
 * a colour. Changes stay in the node and are marked; fill_instance then passes them to the render
 * instance, so nodes sharing a mesh can look different.
 */
#include "engine/render/mesh_node.h"

#include <algorithm>

#include "engine/render/mesh.h"
#include "engine/render/shader_library.h"

namespace eng {

// Overrides, weights and palette are kept, and apply by index to the new mesh.
void MeshNode::set_mesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    mark_changed();
}

int MeshNode::surface_count() const { return mesh_ ? mesh_->surface_count() : 0; }

void MeshNode::set_surface_override(int surface, std::shared_ptr<Material> m) {
    if (surface < 0 || surface >= 256) return;
    // Grows on demand: setting surface 3 first makes four slots, with 0 to 2 null, meaning no
    // override. Passing a null material removes an override.
    if (static_cast<int>(surface_overrides_.size()) <= surface) surface_overrides_.resize(surface + 1);
    surface_overrides_[surface] = std::move(m);
    mark_changed();
}

std::shared_ptr<Material> MeshNode::surface_override(int surface) const {
    return surface >= 0 && surface < static_cast<int>(surface_overrides_.size()) ? surface_overrides_[surface] : nullptr;
}

// The node-wide override wins, then the surface's own, then the mesh's material. The result can be
// null.
std::shared_ptr<Material> MeshNode::effective_material(int surface) const {
    if (material_override()) return material_override();
    if (auto m = surface_override(surface)) return m;
    return mesh_ ? mesh_->surface_material(surface) : nullptr;
}

void MeshNode::set_bone_palette(std::span<const glm::mat4> palette) {
    // Matrices beyond MAX_BONES are dropped.
    palette_.assign(palette.begin(), palette.begin() + std::min<std::size_t>(palette.size(), MAX_BONES));
    mark_changed();
}

void MeshNode::set_blend_shape_weight(int index, float weight) {
    if (index < 0 || index >= 256) return;
    // Skipped indices get weight 0, the same value blend_shape_weight reports for an index never
    // set.
    if (static_cast<int>(weights_.size()) <= index) weights_.resize(index + 1, 0.0f);
    weights_[index] = weight;
    mark_changed();
}

// The name is resolved against the current mesh and the weight is stored by index. Returns false,
// changing nothing, without a mesh or a matching name.
bool MeshNode::set_blend_shape_weight(const std::string& name, float weight) {
    const int index = mesh_ ? mesh_->find_blend_shape(name) : -1;
    if (index < 0) return false;
    set_blend_shape_weight(index, weight);
    return true;
}

float MeshNode::blend_shape_weight(int index) const {
    return index >= 0 && index < static_cast<int>(weights_.size()) ? weights_[index] : 0.0f;
}

void MeshNode::set_color(glm::vec4 c) {
    color_ = c;
    mark_changed();
}

void MeshNode::fill_instance(RenderInstance& inst) {
    inst.mesh = mesh_;
    inst.surface_overrides = surface_overrides_;
    inst.bone_palette = palette_;
    inst.blend_weights = weights_;
    inst.color = color_;
}

Aabb MeshNode::local_aabb() const { return mesh_ ? mesh_->aabb() : Aabb{}; }

}  // namespace eng

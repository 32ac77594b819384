/*
 * Holds a node's draw settings and copies them into its one render instance. The setters store a
 * value and call mark_changed(); the instance gets it when sync_to_world() runs, between
 * add_to_world() and remove_from_world().
 */
#include "engine/render/geometry_node.h"

#include "engine/render/material.h"

namespace eng {

void GeometryNode::set_layer_mask(std::uint32_t mask) {
    layers_ = mask;
    mark_changed();
}

void GeometryNode::set_layer(int layer, bool on) {
    // Keeps the shift within the 32-bit mask; other numbers change nothing. Layer 3 gives 1u << 2,
    // which is mask value 4.
    if (layer < 1 || layer > 32) return;
    const std::uint32_t bit = 1u << (layer - 1);
    set_layer_mask(on ? (layers_ | bit) : (layers_ & ~bit));
}

bool GeometryNode::layer(int layer) const { return layer >= 1 && layer <= 32 && (layers_ & (1u << (layer - 1))); }

void GeometryNode::set_cast_shadow(bool on) {
    cast_shadow_ = on;
    mark_changed();
}

void GeometryNode::set_material_override(std::shared_ptr<Material> m) {
    override_ = std::move(m);
    mark_changed();
}

void GeometryNode::set_overlay(std::shared_ptr<Material> m) {
    overlay_ = std::move(m);
    mark_changed();
}

Aabb GeometryNode::world_aabb() const { return local_aabb().transformed(global_transform()); }

void GeometryNode::add_to_world(RenderWorld& world) { instance_ = world.instances.create(); }

void GeometryNode::remove_from_world(RenderWorld& world) {
    world.instances.destroy(instance_);
    instance_ = 0;
}

void GeometryNode::sync_to_world(RenderWorld& world) {
    RenderInstance* inst = world.instances.get(instance_);
    if (!inst) return;
    inst->transform = global_transform().to_mat4();
    inst->visible = is_shown();
    inst->layers = layers_;
    inst->cast_shadow = cast_shadow_;
    inst->material_override = override_;
    inst->overlay = overlay_;
    // Comes last, so a subclass finds the shared fields already filled in and may change them.
    fill_instance(*inst);
}

}  // namespace eng

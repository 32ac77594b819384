/*
 * Defines the sun and point light nodes, which keep their settings locally and mirror them into a
 * RenderWorld. Setters change the local data and call mark_changed; sync_to_world later writes the
 * data to the entry that id_ names. That entry is created when the node joins a world and
 * destroyed when it leaves, while the settings stay in the node.
 */
#pragma once
#include <algorithm>

#include "engine/render/render_node.h"

namespace eng {

// Parallel light along the node's -z (the sun).
class SunLight : public RenderNode {
public:
    explicit SunLight(std::string name = "SunLight") : RenderNode(std::move(name)) {}

    void set_color(glm::vec3 c) { data_.color = c, mark_changed(); }
    glm::vec3 color() const { return data_.color; }
    void set_energy(float e) { data_.energy = e, mark_changed(); }
    float energy() const { return data_.energy; }
    // Render layers this light lights.
    void set_layer_mask(std::uint32_t mask) { data_.layer_mask = mask, mark_changed(); }
    std::uint32_t layer_mask() const { return data_.layer_mask; }
    // Shadows come from the first visible sun that has them on, out to the max distance.
    void set_shadow(bool on) { data_.shadow = on, mark_changed(); }
    bool shadow() const { return data_.shadow; }
    // Held to at least 1, so 0.2 is stored as 1.
    void set_shadow_max_distance(float metres) { data_.shadow_max_distance = std::max(metres, 1.0f), mark_changed(); }
    float shadow_max_distance() const { return data_.shadow_max_distance; }
    // Unit length, in world space.
    glm::vec3 direction() const;

protected:
    void add_to_world(RenderWorld& world) override { id_ = world.suns.create(); }
    // Resetting the id after the destroy keeps the node from holding on to an entry that is gone.
    void remove_from_world(RenderWorld& world) override { world.suns.destroy(id_), id_ = 0; }
    void sync_to_world(RenderWorld& world) override;

private:
    SunLightData data_;
    // Names this light's entry in world.suns; 0 while it has none.
    RenderId id_ = 0;
};

// Light from a point, fading to nothing at its range.
class PointLight : public RenderNode {
public:
    explicit PointLight(std::string name = "PointLight") : RenderNode(std::move(name)) {}

    void set_color(glm::vec3 c) { data_.color = c, mark_changed(); }
    glm::vec3 color() const { return data_.color; }
    void set_energy(float e) { data_.energy = e, mark_changed(); }
    float energy() const { return data_.energy; }
    // Negative ranges are stored as 0.
    void set_range(float r) { data_.range = std::max(r, 0.0f), mark_changed(); }
    float range() const { return data_.range; }
    void set_layer_mask(std::uint32_t mask) { data_.layer_mask = mask, mark_changed(); }
    std::uint32_t layer_mask() const { return data_.layer_mask; }
    void set_shadow(bool on) { data_.shadow = on, mark_changed(); }
    bool shadow() const { return data_.shadow; }

protected:
    void add_to_world(RenderWorld& world) override { id_ = world.points.create(); }
    void remove_from_world(RenderWorld& world) override { world.points.destroy(id_), id_ = 0; }
    void sync_to_world(RenderWorld& world) override;

private:
    PointLightData data_;
    RenderId id_ = 0;
};

}  // namespace eng

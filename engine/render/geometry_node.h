#pragma once
#include <memory>

#include "engine/render/render_node.h"

namespace eng {

class Material;

// A node that draws one render instance: layers, shadow switch, whole-node override and overlay.
class GeometryNode : public RenderNode {
public:
    // Render layers as a bit mask; layer n (1-based) is bit n-1.
    void set_layer_mask(std::uint32_t mask);
    std::uint32_t layer_mask() const { return layers_; }
    void set_layer(int layer, bool on);
    bool layer(int layer) const;

    void set_cast_shadow(bool on);
    bool cast_shadow() const { return cast_shadow_; }

    // Replaces every surface's material.
    void set_material_override(std::shared_ptr<Material> m);
    const std::shared_ptr<Material>& material_override() const { return override_; }
    // Drawn again over every surface (a tint, a highlight).
    void set_overlay(std::shared_ptr<Material> m);
    const std::shared_ptr<Material>& overlay() const { return overlay_; }

    // Box around what the node draws, in world space (works headless).
    virtual Aabb world_aabb() const;

protected:
    explicit GeometryNode(std::string name) : RenderNode(std::move(name)) {}
    void add_to_world(RenderWorld& world) override;
    void remove_from_world(RenderWorld& world) override;
    void sync_to_world(RenderWorld& world) override;
    // Subclasses fill in mesh, colours and instances.
    virtual void fill_instance(RenderInstance& inst) = 0;
    virtual Aabb local_aabb() const = 0;

    RenderId instance_id() const { return instance_; }

private:
    RenderId instance_ = 0;
    std::uint32_t layers_ = 1;
    bool cast_shadow_ = true;
    std::shared_ptr<Material> override_;
    std::shared_ptr<Material> overlay_;
};

}  // namespace eng

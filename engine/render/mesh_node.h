#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/geometry_node.h"

namespace eng {

class Mesh;

// Draws a mesh; surfaces can take their own materials, a skeleton can pose it through a bone
// palette and blend shapes can morph it.
class MeshNode : public GeometryNode {
public:
    explicit MeshNode(std::string name = "MeshNode") : GeometryNode(std::move(name)) {}

    void set_mesh(std::shared_ptr<Mesh> mesh);
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

    int surface_count() const;
    // nullptr removes the override.
    void set_surface_override(int surface, std::shared_ptr<Material> m);
    std::shared_ptr<Material> surface_override(int surface) const;
    // What the surface is drawn with: the node override, else the surface override, else the mesh's.
    std::shared_ptr<Material> effective_material(int surface) const;

    // Bone i's skinning matrix in model space (at most 64 used). An empty span unposes the mesh.
    void set_bone_palette(std::span<const glm::mat4> palette);
    const std::vector<glm::mat4>& bone_palette() const { return palette_; }

    void set_blend_shape_weight(int index, float weight);
    // False when the mesh has no blend shape of that name.
    bool set_blend_shape_weight(const std::string& name, float weight);
    float blend_shape_weight(int index) const;

    // Multiplies the albedo of every surface.
    void set_color(glm::vec4 c);
    glm::vec4 color() const { return color_; }

protected:
    void fill_instance(RenderInstance& inst) override;
    Aabb local_aabb() const override;

private:
    std::shared_ptr<Mesh> mesh_;
    std::vector<std::shared_ptr<Material>> surface_overrides_;
    std::vector<glm::mat4> palette_;
    std::vector<float> weights_;
    glm::vec4 color_{1, 1, 1, 1};
};

}  // namespace eng

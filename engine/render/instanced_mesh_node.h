#pragma once
#include <memory>
#include <vector>

#include "engine/render/geometry_node.h"

namespace eng {

class Mesh;

// One mesh drawn at many transforms (relative to the node) in one instanced draw.
class InstancedMeshNode : public GeometryNode {
public:
    explicit InstancedMeshNode(std::string name = "InstancedMeshNode") : GeometryNode(std::move(name)) {}

    void set_mesh(std::shared_ptr<Mesh> mesh);
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

    // New instances start at the identity transform and white.
    void set_instance_count(int count);
    int instance_count() const { return static_cast<int>(transforms_.size()); }
    void set_instance_transform(int index, const Transform3& t);
    Transform3 instance_transform(int index) const;
    void set_instance_color(int index, glm::vec4 c);
    glm::vec4 instance_color(int index) const;
    // Draw only the first n (-1: all).
    void set_visible_instance_count(int n);
    int visible_instance_count() const { return visible_count_; }

protected:
    void fill_instance(RenderInstance& inst) override;
    Aabb local_aabb() const override;

private:
    std::shared_ptr<Mesh> mesh_;
    std::vector<glm::mat4> transforms_;
    std::vector<glm::vec4> colors_;
    int visible_count_ = -1;
};

}  // namespace eng

#pragma once
// Builds low-poly coloured surfaces from boxes, cylinders, cones and spheres, each part
// optionally bound rigidly to one bone (weight 1), for the stand-in models.
#include "engine/animation/mesh_data.h"
#include "engine/core/math.h"

namespace eng {

class MeshBuilder {
public:
    // `at` places the part: its origin is the part's centre (boxes, spheres) or the centre of
    // its base (cylinders, cones), its y axis the part's height.
    MeshBuilder& box(const Transform3& at, const glm::vec3& size, const glm::vec4& color, int bone = -1);
    MeshBuilder& cylinder(const Transform3& at, float radius_bottom, float radius_top, float height,
                          const glm::vec4& color, int bone = -1, int segments = 8);
    MeshBuilder& cone(const Transform3& at, float radius, float height, const glm::vec4& color, int bone = -1,
                      int segments = 8) {
        return cylinder(at, radius, 0.0f, height, color, bone, segments);
    }
    MeshBuilder& sphere(const Transform3& at, float radius, const glm::vec4& color, int bone = -1, int rings = 4,
                        int segments = 8);

    // Vertex range of the parts added since the last mark (for blend shapes on a part).
    size_t mark() const { return mesh_.positions.size(); }
    MeshData& mesh() { return mesh_; }
    MeshData take() { return std::move(mesh_); }

    static Transform3 at(const glm::vec3& p) { return Transform3::translated(p); }
    static Transform3 at(const glm::vec3& p, const glm::vec3& euler_degrees);

private:
    void add_vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec4& color, int bone);
    MeshData mesh_;
};

}  // namespace eng

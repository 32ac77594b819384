#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/math.h"
#include "engine/render/gl_context_ref.h"

namespace eng {

class Material;

// A blend-shape target: where each vertex goes at weight 1 (normals optional).
struct BlendShapeTarget {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
};

// Vertex arrays of one surface. Optional arrays are empty or one entry per vertex; empty indices
// means consecutive triangles.
struct SurfaceArrays {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
    std::vector<glm::ivec4> bone_indices;  // up to 4 bones per vertex
    std::vector<glm::vec4> bone_weights;
    std::vector<std::uint32_t> indices;
    std::vector<BlendShapeTarget> blend_shapes;  // one per Mesh blend-shape name

    std::size_t triangle_count() const { return (indices.empty() ? positions.size() : indices.size()) / 3; }
};

// GL buffers of one surface; made by the renderer on first draw in a context, and made again when
// drawn in another one.
struct GpuSurface {
    std::uint32_t vao = 0, vbo = 0, ibo = 0;
    std::int32_t index_count = 0;
    bool uploaded = false;
    GlContextRef context;  // the context the names belong to
    // Uploaded, and usable in the context current on this thread.
    bool ready() const { return uploaded && context.is_current(); }
};

struct MeshSurface {
    SurfaceArrays arrays;
    std::shared_ptr<Material> material;
    GpuSurface gpu;
};

class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Checks the arrays (sizes match, indices in range, whole triangles) and fills missing
    // normals; returns the surface index, or -1 with a log line when they are unusable.
    int add_surface(SurfaceArrays arrays, std::shared_ptr<Material> material = nullptr);
    int surface_count() const { return static_cast<int>(surfaces_.size()); }
    const SurfaceArrays* surface_arrays(int surface) const;
    std::shared_ptr<Material> surface_material(int surface) const;
    void set_surface_material(int surface, std::shared_ptr<Material> material);
    void clear();

    // Local bounding box of every surface.
    Aabb aabb() const { return aabb_; }

    void set_blend_shape_names(std::vector<std::string> names) { blend_shape_names_ = std::move(names); }
    const std::vector<std::string>& blend_shape_names() const { return blend_shape_names_; }
    int find_blend_shape(const std::string& name) const;

    // Deep copy of the arrays; materials are shared, GPU buffers are not.
    std::shared_ptr<Mesh> copy() const;

    // Renderer use.
    MeshSurface* surface(int index);
    // Releases a surface's GL buffers through the context that made them.
    static void release_gpu(MeshSurface& s);
    // Bumped by every change, so cached blended copies know to rebuild.
    std::uint64_t version() const { return version_; }

private:
    std::vector<MeshSurface> surfaces_;
    std::vector<std::string> blend_shape_names_;
    Aabb aabb_{};
    std::uint64_t version_ = 0;
};

// Smooth normals from the triangles (area weighted).
std::vector<glm::vec3> compute_normals(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices);

}  // namespace eng

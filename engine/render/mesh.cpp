/*
 * Holds mesh surfaces, checks their arrays on entry and keeps their combined bounds. Code that
 * reads a stored surface can rely on add_surface having matched the array lengths, checked the
 * indices and supplied normals. GL buffers belong to the single surface that uploaded them:
 * clearing or destroying the mesh releases them, and a copy starts without any.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace eng {
namespace {
template <class T>
bool size_ok(const std::vector<T>& v, std::size_t n) { return v.empty() || v.size() == n; }

Aabb bounds_of(const std::vector<glm::vec3>& points) {
    if (points.empty()) return {};
    glm::vec3 lo = points[0], hi = points[0];
    for (const auto& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Aabb{lo, hi - lo};
}

// Aabb stores a corner and a size, so the far corners are rebuilt first: on one axis, 0 with size
// 2 and 1 with size 3 merge to 0 with size 4.
Aabb merge(const Aabb& a, const Aabb& b) {
    const glm::vec3 lo = glm::min(a.position, b.position);
    const glm::vec3 hi = glm::max(a.position + a.size, b.position + b.size);
    return Aabb{lo, hi - lo};
}
}  // namespace

// Indices must already be in range, as they are not checked here.
std::vector<glm::vec3> compute_normals(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices) {
    std::vector<glm::vec3> normals(positions.size(), glm::vec3(0));
    const std::size_t count = indices.empty() ? positions.size() : indices.size();
    // The bound skips an incomplete last triangle: 7 corners give triangles at 0 and 3 only.
    for (std::size_t i = 0; i + 2 < count; i += 3) {
        const std::uint32_t a = indices.empty() ? i : indices[i];
        const std::uint32_t b = indices.empty() ? i + 1 : indices[i + 1];
        const std::uint32_t c = indices.empty() ? i + 2 : indices[i + 2];
        // Left unnormalised on purpose: its length is twice the triangle's area, so larger
        // triangles weigh more in the sum.
        const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        const float len = glm::length(n);
        // Vertices used by no triangle, or only by degenerate ones, have no usable sum and point
        // up instead of dividing by zero.
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
    return normals;
}

Mesh::~Mesh() {
    for (auto& s : surfaces_) release_gpu(s);
}

void Mesh::release_gpu(MeshSurface& s) {
    if (s.gpu.uploaded) {
        s.gpu.context.release(GlObjectKind::VertexArray, s.gpu.vao);
        s.gpu.context.release(GlObjectKind::Buffer, s.gpu.vbo);
        s.gpu.context.release(GlObjectKind::Buffer, s.gpu.ibo);
    }
    // Clears the uploaded flag and the names, so a second call releases nothing twice.
    s.gpu = {};
}

int Mesh::add_surface(SurfaceArrays a, std::shared_ptr<Material> material) {
    const std::size_t n = a.positions.size();
    // Bone indices and weights must be both present or both absent, besides matching the vertex
    // count.
    bool ok = n > 0 && size_ok(a.normals, n) && size_ok(a.uvs, n) && size_ok(a.colors, n) &&
              size_ok(a.bone_indices, n) && size_ok(a.bone_weights, n) &&
              a.bone_indices.size() == a.bone_weights.size();
    const std::size_t corner_count = a.indices.empty() ? n : a.indices.size();
    ok = ok && corner_count % 3 == 0 &&
         std::all_of(a.indices.begin(), a.indices.end(), [n](std::uint32_t i) { return i < n; });
    for (const auto& shape : a.blend_shapes) ok = ok && shape.positions.size() == n && size_ok(shape.normals, n);
    // One NaN or infinite coordinate would spoil the bounding box, so the whole surface is
    // refused.
    for (const auto& p : a.positions) ok = ok && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    if (!ok) {
        log_warning("render: mesh surface rejected (empty, mismatched arrays or index out of range)");
        return -1;
    }
    // Must come after the checks, because compute_normals indexes positions directly.
    if (a.normals.empty()) a.normals = compute_normals(a.positions, a.indices);
    const Aabb box = bounds_of(a.positions);
    // The first surface replaces the box, so the default one never takes part in a merge.
    aabb_ = surfaces_.empty() ? box : merge(aabb_, box);
    surfaces_.push_back(MeshSurface{std::move(a), std::move(material), {}});
    ++version_;
    return static_cast<int>(surfaces_.size()) - 1;
}

// The pointer goes into the surfaces_ vector, so adding a surface or clearing the mesh can
// invalidate it. An index out of range gives nullptr.
const SurfaceArrays* Mesh::surface_arrays(int i) const {
    return i >= 0 && i < surface_count() ? &surfaces_[i].arrays : nullptr;
}

std::shared_ptr<Material> Mesh::surface_material(int i) const {
    return i >= 0 && i < surface_count() ? surfaces_[i].material : nullptr;
}

void Mesh::set_surface_material(int i, std::shared_ptr<Material> material) {
    if (i >= 0 && i < surface_count()) surfaces_[i].material = std::move(material);
}

// Blend-shape names are kept; only surfaces and bounds go.
void Mesh::clear() {
    for (auto& s : surfaces_) release_gpu(s);
    surfaces_.clear();
    aabb_ = {};
    ++version_;
}

int Mesh::find_blend_shape(const std::string& name) const {
    auto it = std::find(blend_shape_names_.begin(), blend_shape_names_.end(), name);
    return it == blend_shape_names_.end() ? -1 : static_cast<int>(it - blend_shape_names_.begin());
}

std::shared_ptr<Mesh> Mesh::copy() const {
    auto out = std::make_shared<Mesh>();
    // The empty GPU part matters: sharing buffer names would make both meshes release the same GL
    // objects.
    for (const auto& s : surfaces_) out->surfaces_.push_back(MeshSurface{s.arrays, s.material, {}});
    out->blend_shape_names_ = blend_shape_names_;
    out->aabb_ = aabb_;
    return out;
}

MeshSurface* Mesh::surface(int i) { return i >= 0 && i < surface_count() ? &surfaces_[i] : nullptr; }

}  // namespace eng

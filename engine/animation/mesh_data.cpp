/*
 * Measures, deforms and edits a surface whose streams are matched by vertex number.
 * skinned_positions takes the result of morphed_positions and blends the bones over it; both
 * return new arrays and leave the stored surface alone. append and compute_flat_normals change the
 * surface in place.
 */
#include "engine/animation/mesh_data.h"

#include <limits>

namespace eng {

int MeshData::find_blend_shape(std::string_view name) const {
    for (size_t i = 0; i < blend_shapes.size(); ++i) {
        if (blend_shapes[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

Aabb MeshData::bounds() const {
    if (positions.empty()) return {};
    // The box starts inverted so that the first point sets both corners; it is returned as low
    // corner and size.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const auto& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi - lo};
}

std::vector<glm::vec3> MeshData::morphed_positions(std::span<const float> weights) const {
    std::vector<glm::vec3> out = positions;
    for (size_t s = 0; s < blend_shapes.size() && s < weights.size(); ++s) {
        const auto& offsets = blend_shapes[s].position_offsets;
        float w = weights[s];
        // Offsets that don't match the vertex count are passed over, which also covers shapes that
        // have only normal offsets.
        if (w == 0.0f || offsets.size() != out.size()) continue;
        for (size_t v = 0; v < out.size(); ++v) out[v] += offsets[v] * w;
    }
    return out;
}

std::vector<glm::vec3> MeshData::skinned_positions(std::span<const glm::mat4> palette, std::span<const float> weights) const {
    std::vector<glm::vec3> base = morphed_positions(weights);
    if (!skinned()) return base;
    std::vector<glm::vec3> out(base.size());
    for (size_t v = 0; v < base.size(); ++v) {
        glm::vec4 p(base[v], 1.0f), sum(0.0f);
        for (int k = 0; k < 4; ++k) {
            float w = this->weights[v][k];
            uint32_t j = joints[v][k];
            // The sum isn't rescaled after a skipped influence, so a full result needs used
            // weights that total 1.
            if (w == 0.0f || j >= palette.size()) continue;
            sum += (palette[j] * p) * w;
        }
        out[v] = glm::vec3(sum);
    }
    return out;
}

void MeshData::append(const MeshData& other) {
    const size_t base = positions.size();
    const size_t added = other.positions.size();
    auto pad_append = [&](auto& mine, const auto& theirs, auto fill) {
        bool any = !mine.empty() || !theirs.empty();
        if (!any) return;
        // Filling up to the old vertex count first lines the other's entries up with its vertices:
        // 4 coloured vertices plus 3 uncoloured give 7 colours, the last 3 white.
        mine.resize(base, fill);
        if (theirs.size() == added) {
            mine.insert(mine.end(), theirs.begin(), theirs.end());
        } else {
            mine.resize(base + added, fill);
        }
    };
    pad_append(normals, other.normals, glm::vec3(0, 1, 0));
    pad_append(colors, other.colors, glm::vec4(1.0f));
    pad_append(uvs, other.uvs, glm::vec2(0.0f));
    pad_append(joints, other.joints, glm::uvec4(0));
    pad_append(weights, other.weights, glm::vec4(1, 0, 0, 0));
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    // base was taken before positions grew: with 4 vertices here, the other's index 2 becomes 6.
    // Bone indices are copied unshifted, so both surfaces must number their bones alike.
    for (uint32_t i : other.indices) indices.push_back(static_cast<uint32_t>(i + base));
    for (auto& shape : blend_shapes) {
        if (!shape.position_offsets.empty()) shape.position_offsets.resize(base + added, glm::vec3(0.0f));
        if (!shape.normal_offsets.empty()) shape.normal_offsets.resize(base + added, glm::vec3(0.0f));
    }
}

void MeshData::compute_flat_normals() {
    normals.assign(positions.size(), glm::vec3(0, 1, 0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        float len = glm::length(n);
        // A triangle without area has no direction, so its vertices keep the normal they have.
        if (len < 1e-12f) continue;
        n /= len;
        normals[a] = normals[b] = normals[c] = n;
    }
}

}  // namespace eng

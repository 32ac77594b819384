#pragma once
// A triangle surface kept on the CPU: vertex streams, optional skin influences (4 per vertex)
// and blend-shape targets stored as position/normal offsets.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/math.h"

namespace eng {

struct BlendShapeOffsets {
    std::string name;
    std::vector<glm::vec3> position_offsets;  // empty or one per vertex
    std::vector<glm::vec3> normal_offsets;    // empty or one per vertex
};

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> colors;   // empty or one per vertex
    std::vector<glm::vec2> uvs;      // empty or one per vertex
    std::vector<glm::uvec4> joints;  // empty or one per vertex: bone indices
    std::vector<glm::vec4> weights;  // empty or one per vertex, summing to 1
    std::vector<uint32_t> indices;   // triangles
    std::vector<BlendShapeOffsets> blend_shapes;

    size_t vertex_count() const { return positions.size(); }
    bool skinned() const { return !joints.empty() && joints.size() == positions.size() && weights.size() == positions.size(); }
    int find_blend_shape(std::string_view name) const;
    Aabb bounds() const;

    // Positions with the blend shapes applied at these weights (missing weights count as 0).
    std::vector<glm::vec3> morphed_positions(std::span<const float> weights) const;
    // Positions moved by a bone palette (bind space to mesh space), after blend shapes.
    std::vector<glm::vec3> skinned_positions(std::span<const glm::mat4> palette, std::span<const float> weights = {}) const;

    // Appends another surface (indices shifted). Streams the other lacks are padded; its
    // blend shapes are not carried over (add shapes once the geometry is complete).
    void append(const MeshData& other);
    // Flat normals from the triangles (each vertex takes the last face it belongs to).
    void compute_flat_normals();
};

}  // namespace eng

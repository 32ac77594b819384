#pragma once
// Stand-in weapons, scenery and drops for the kit. Props stand on y = 0 and face +z; weapons are
// held at the origin.
#include <cstdint>

#include "engine/animation/mesh_data.h"
#include "engine/animation/standin_models.h"

namespace eng {

// A straight blade along +z from a grip at the origin, with a cross guard.
MeshData build_sword_mesh(float blade_length = 0.95f, const glm::vec4& blade = rgb(0xe8eef4),
                          const glm::vec4& grip = rgb(0x3a2a1a));

// A bow whose stave runs along z, bowed toward +x through the grip near the origin; the string
// joins the tips at x = -0.1, y = `string_plane`. Blend shapes move its nock point:
// `draw_string` 0.6 m toward -x, `nock_height` 0.25 m along z, `nock_side` 0.1 m along y.
MeshData build_bow_mesh(float height = 1.2f, float string_plane = 0.038f, const glm::vec4& wood = rgb(0x6b4423));

MeshData build_pine_mesh(float height = 4.0f);
MeshData build_dead_tree_mesh(float height = 3.0f);
// A lumpy boulder; the seed varies its shape.
MeshData build_rock_mesh(float size = 1.0f, uint32_t seed = 1, const glm::vec4& stone = rgb(0x7d786f));

// Drops: a tied bundle of logs, a metal ingot, a tied sack.
MeshData build_log_bundle_mesh(const glm::vec4& bark = rgb(0x7a5230));
MeshData build_ingot_mesh(const glm::vec4& metal = rgb(0x4f5866));
MeshData build_sack_mesh(const glm::vec4& cloth = rgb(0x9a8660));

}  // namespace eng

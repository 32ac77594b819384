#pragma once
// A reinforced building's look by tier: named meshes of its model are re-dressed with a shader
// that blends the mesh's own textures with the tier's finish (bronze, silver steel, gilded gold,
// jade). Level 1 gives the meshes back their own materials.
#include <array>
#include <memory>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/core/math.h"
#include "engine/render/material.h"

namespace eng {
class GlslMaterial;
class Node;
class SurfaceMaterial;
}  // namespace eng

namespace varnhold {

// One weight row: coverage, lower_structure_only, base_grain_mix, weapon_part, solid_metal_part.
struct EquipmentWeights {
    float coverage, lower_structure_only, base_grain_mix, weapon_part, solid_metal_part;
};

class VarnholdEquipmentMaterials {
public:
    static constexpr std::string_view SHADER = "shaders/equipment_surface";
    static constexpr std::array<std::string_view, 5> TEXTURES = {
        "assets/materials/equipment_shared_v1/wood_albedo", "assets/materials/equipment_shared_v1/bronze_albedo",
        "assets/materials/equipment_shared_v1/silver_steel_albedo",
        "assets/materials/equipment_shared_v1/gilded_gold_albedo", "assets/materials/equipment_shared_v1/jade_albedo"};
    static constexpr EquipmentWeights FRAME{0.82f, 0.0f, 0.1f, 0.0f, 0.0f};
    static constexpr EquipmentWeights WEAPON{0.9f, 0.0f, 0.1f, 1.0f, 0.0f};
    static constexpr EquipmentWeights MASONRY{0.48f, 0.0f, 0.0f, 0.0f, 0.0f};
    static constexpr EquipmentWeights BUILDING{0.65f, 1.0f, 0.0f, 0.0f, 0.0f};
    static constexpr EquipmentWeights METAL{1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    static constexpr const char* ORIGINALS_META = "equipment_original_surfaces";

    // The row of a mesh in a profile (the scene's file name), or nullptr.
    static const EquipmentWeights* row_for(std::string_view profile, std::string_view mesh_name);
    static bool has_profile(std::string_view profile);

    // Re-dresses the profile's meshes below `visual` for `level`; nothing for an unknown profile.
    static void apply(eng::Node* visual, int level, std::string_view profile, int levels_per_tier = 4);
    static std::shared_ptr<eng::GlslMaterial> create_material(const eng::SurfaceMaterial& source, const eng::Aabb& bounds,
                                                              const EquipmentWeights& row, int band, float progress);
    static glm::vec4 channel_mask(eng::TextureChannel channel);
    // Band (tier) and progress within it, as apply computes them.
    static void band_of(int level, int levels_per_tier, int& band, float& progress);
    // Generated materials so far (for tests of sharing).
    static std::size_t cache_size();
};

// Registers the stand-in shaders (equipment surface, thatch roof) and their textures when no
// packaged ones exist.
void register_equipment_standins();

}  // namespace varnhold

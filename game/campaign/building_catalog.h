#pragma once
// The stage's building catalogue: the 24 structures the player may place.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "game/campaign/resource_bundle.h"

namespace varnhold {

// A catalogue key ("wood_stakes" ...). The placed list also uses "core", which is no key.
using BuildingId = std::string;

// Catalogue tab; attack buildings count as tower slots, barriers (defense) as wall slots.
enum class BuildingCategory { defense, attack, economy, support };

std::string_view building_category_id(BuildingCategory category);

struct BuildingCatalogEntry {
    std::string_view id;
    std::string_view display_name;  // Chinese source text
    BuildingCategory category = BuildingCategory::support;
    ResourceBundle build_cost;        // one building, or one segment of a line
    ResourceBundle full_repair_cost;  // from 0 to full health
    std::string_view scene;           // packaged scene path
    glm::vec2 half_extents{0.5f, 0.5f};  // footprint half sizes along own x and z, metres
    std::optional<float> placement_radius;  // circular footprint instead of the box
    std::string_view icon_path;
    int unlock_stage = 1;
    std::string_view effect_short;  // empty: no effect line
};

inline constexpr int BUILDING_CATALOG_SIZE = 24;

// In card order.
extern const std::array<BuildingCatalogEntry, BUILDING_CATALOG_SIZE> BUILDING_CATALOG;

// The row of a key, or nullptr for anything else ("core", retired ids).
const BuildingCatalogEntry* find_building(std::string_view id);

// The row may be placed once the highest unlocked stage has reached its unlock stage.
bool building_is_unlocked(const BuildingCatalogEntry& row, int highest_unlocked_stage);

}  // namespace varnhold

#pragma once
// The chapter map recipes from rift onward (chapters 3 to 8) and the helpers and terrain fields
// all eight share. A recipe returns a new, fully laid-out generator; same recipe, same bits.
#include <memory>
#include <string_view>
#include <vector>

#include "game/map/terrain/varnhold_terrain_generator.h"

namespace varnhold {

class VarnholdChapterMaps {
public:
    VarnholdChapterMaps() = delete;

    // (grade, limit) of roads that descend from the base: 0.12 m per metre down to -12 m.
    static constexpr Ramp DESCENT{-0.12f, -12.0f};
    static constexpr float RIFT_BANK_TOP = 6.0f;
    static constexpr Ramp BASIN_CLIMB{0.1f, 8.0f};
    static constexpr float BASIN_SPUR_HEIGHT = 3.2f;
    static constexpr float SWAMP_BEND_RADIUS = 7.0f;
    static constexpr float SWAMP_ROAD_HALF_WIDTH = 3.0f;
    static constexpr float SWAMP_STONE_GAP = 3.8f;

    static std::shared_ptr<VarnholdTerrainGenerator> rift();
    static std::shared_ptr<VarnholdTerrainGenerator> riverside();
    static std::shared_ptr<VarnholdTerrainGenerator> basin();
    static std::shared_ptr<VarnholdTerrainGenerator> swamp();
    static std::shared_ptr<VarnholdTerrainGenerator> royal_city();
    static std::shared_ptr<VarnholdTerrainGenerator> lava();
    // The recipe of a map id among rift .. lava; nullptr for any other id.
    static std::shared_ptr<VarnholdTerrainGenerator> build(std::string_view map_id);
    // The terrain of any of the eight chapter maps; nullptr for any other id.
    static std::shared_ptr<VarnholdTerrainGenerator> terrain_for(std::string_view map_id);

    // A generator with the terrain fields of the map's row (seed, base, ridges, chasm, water...).
    static std::shared_ptr<VarnholdTerrainGenerator> base(std::string_view map_id);
    static glm::vec2 polar(glm::vec2 hub, double bearing_deg, double radius);
    // count half widths: 2.0 on control points bridge_start..bridge_end (the bridge), 3.0 elsewhere.
    static Profile bridge_widths(int count, int bridge_start, int bridge_end);
    // Levels of a road that descends to a bridge, stays flat across it and climbs the far bank to high.
    static Profile down_up(const VarnholdTerrainGenerator& gen, const Polyline& control, int bridge_start,
                           int bridge_end, float high);
};

// The terrain fields of one chapter map; one row per map.
struct TerrainFieldsRow {
    std::string_view map;
    int seed = 20261010;
    float base_radius = 14.0f;  // the flat radius is 1 m less
    float ridge_height = 4.0f;
    float ridge_noise_height = 2.5f;
    float wall_band = 3.0f;
    float chasm_depth = 0.0f;
    bool water = false;
    float water_level = 0.0f;
    float road_gravel_inset = 0.0f;
    float hero_path_band = 2.0f;
    double base_shift_bearing = 0.0;  // offset of the base from the core
    float base_shift_distance = 0.0f;
    bool enemy_off_road = true;
    bool water_colors = false;
    glm::vec3 water_shallow_color{0.0f};
    glm::vec3 water_deep_color{0.0f};
    float water_emission = 0.0f;
};

// The rows of the eight chapter maps in chapter order.
const std::vector<TerrainFieldsRow>& terrain_fields_rows();

}  // namespace varnhold

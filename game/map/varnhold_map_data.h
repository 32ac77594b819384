#pragma once
// The map catalogue (which chapter plays where) and the record of one map, built in code.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "game/campaign/enemy_type_id.h"
#include "game/map/map_theme.h"

namespace varnhold {

// Short name of a map: "grassland_legacy", "gorge", ... "lava".
using MapId = std::string;

class VarnholdTerrainGenerator;  // the terrain of a map, built by its chapter recipe

class VarnholdMapData {
public:
    static constexpr int CHAPTER_STAGES = 10;
    static constexpr int CHAPTER_COUNT = 8;
    static constexpr std::string_view FLAT_MAP = "grassland_legacy";
    // Chapter order.
    static constexpr std::array<std::string_view, CHAPTER_COUNT> CHAPTER_MAPS = {
        "gorge", "mountain_valley", "rift", "riverside", "basin", "swamp", "royal_city", "lava"};
    static constexpr int BRANCH_ROUTE_OPEN_STAGE = 5;
    static constexpr float SPAWN_BEYOND_BASE = 70.0f;

    // Chapter 1..8 of a stage; stages below 1 read as 1, stages past 80 stay in chapter 8.
    static int chapter_of(int stage_index);
    static int core_tier_for_chapter(int chapter);
    // The chapter's map; any chapter outside 1..8 gives the flat map.
    static MapId map_for_chapter(int chapter);
    // Chinese display name; an id without one gives the id itself.
    static std::string map_name(std::string_view id);
    // Distance past the base at which a road's enemies enter.
    static float spawn_beyond(std::string_view id);
    // A new record, or nullptr for an id outside the catalogue (nothing is logged).
    static std::shared_ptr<const VarnholdMapData> create(std::string_view id);

    // The look of a terrain map; empty on the flat map.
    const MapTheme& theme() const { return theme_; }
    // "%s:%d:%.2f:%s": id, recipe version, mesh spacing and the terrain's own key (empty without terrain).
    std::string terrain_cache_key() const;

    MapId map_id{FLAT_MAP};
    int terrain_version = 1;
    bool endless_ground = true;     // flat tiles follow the hero
    float ground_tile_size = 48.0f;
    std::vector<glm::vec3> spawn_offsets;        // one per road, relative to the core
    std::vector<std::vector<int>> wave_routes;   // roads of waves 1, 2, ...; later waves use the last
    int boss_route = -1;                         // -1: a random road
    std::map<EnemyTypeId, int> type_routes;      // types pinned to one road
    std::map<int, int> route_open_stage;         // road -> first stage it takes its pinned types
    std::map<int, int> route_fallback;           // road -> road used before it opens
    bool legacy_scenery = true;
    float max_walk_slope_deg = 45.0f;
    bool terrain_scenery = false;
    float terrain_spacing = 0.0f;
    std::shared_ptr<VarnholdTerrainGenerator> terrain;  // none on the flat map

private:
    // Theme, flags and route data of a terrain map, spawn offsets from its roads.
    void configure_terrain_routes();

    MapTheme theme_;
};

// Enemy types pinned to one road on every terrain map; unlisted types follow their group's road.
struct TerrainTypeRoute {
    EnemyTypeId type;
    int road;
};
inline constexpr std::array<TerrainTypeRoute, 12> TERRAIN_TYPE_ROUTES = {{
    {.type = EnemyTypeId::niulai, .road = 0},
    {.type = EnemyTypeId::stone_demon, .road = 0},
    {.type = EnemyTypeId::golden_horn_bull, .road = 0},
    {.type = EnemyTypeId::shankui, .road = 0},
    {.type = EnemyTypeId::fire_demon, .road = 0},
    {.type = EnemyTypeId::frost_wraith, .road = 0},
    {.type = EnemyTypeId::bamboo_sentinel, .road = 0},
    {.type = EnemyTypeId::flying_crow, .road = 0},
    {.type = EnemyTypeId::wolf, .road = 1},
    {.type = EnemyTypeId::armored_corpse, .road = 2},
    {.type = EnemyTypeId::powder_sapper, .road = 2},
    {.type = EnemyTypeId::dixingshou, .road = 2},
}};

// The theme row of a map id; empty for an id without one.
const MapTheme& map_theme_for(std::string_view id);

}  // namespace varnhold

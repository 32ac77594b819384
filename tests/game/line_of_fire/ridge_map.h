#pragma once
// A terrain map small enough to work out by hand: the base around the core (0, -2) and a road
// running east from it along z = -2, both flat at height 0, with a bank of ground across the road:
// its top 0.6 × the ward height at x = 13..14, its slopes 1 m wide on either side (the terrain's
// 1 m grid). Open ground beside the road stands 4 m and more higher. Loaded into a map manager
// without building its mesh, so only the height queries answer.
#include <memory>

#include "engine/scene/node.h"
#include "game/map/terrain/varnhold_terrain_generator.h"
#include "game/map/varnhold_map_data.h"
#include "game/map/varnhold_map_manager.h"

namespace ridge_map {

constexpr float BANK_FROM = 13.0f, BANK_TO = 14.0f;  // x range of the bank's top
constexpr float ROAD_Z = -2.0f;

// ward_height 0 leaves the road open; the bank's top on the road is 0.6 × ward_height.
inline std::shared_ptr<varnhold::VarnholdTerrainGenerator> terrain(float ward_height) {
    auto g = std::make_shared<varnhold::VarnholdTerrainGenerator>();
    g->base_half_length = 0.0f;
    g->base_radius = 10.0f;
    g->flat_radius = 9.0f;
    g->ridge_noise_height = 0.0f;
    g->add_road("东", {{0, ROAD_Z}, {30, ROAD_Z}, {60, ROAD_Z}}, {3.0f}, {0.0f, 0.0f, 0.0f});
    if (ward_height > 0.0f) g->wards.push_back({{BANK_FROM, -10.0f}, {BANK_TO, 6.0f}, ward_height, false});
    g->setup();
    return g;
}

// A map manager under `parent` whose loaded map is that terrain.
inline varnhold::VarnholdMapManager* add_manager(eng::Node& parent, float ward_height) {
    auto* m = parent.make_child<varnhold::VarnholdMapManager>();
    auto record = std::make_shared<varnhold::VarnholdMapData>();
    record->map_id = "ridge_test";
    record->endless_ground = false;
    record->terrain_spacing = 1.0f;
    record->terrain = terrain(ward_height);
    m->map_data = std::move(record);
    return m;
}

}  // namespace ridge_map

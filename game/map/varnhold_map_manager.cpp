// Loading a map into the manager: the flat tiles, or the terrain with its collision, hero walls,
// water, navigation and bridges (props and scenery are in map_props.cpp).
#include "game/map/varnhold_map_manager.h"

#include <cmath>
#include <map>

#include "engine/animation/model_loader.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/os.h"
#include "engine/core/project_config.h"
#include "engine/core/system.h"
#include "engine/navigation/nav_region_node.h"
#include "engine/physics/collision_shape_node.h"
#include "engine/physics/shapes.h"
#include "engine/physics/static_body.h"
#include "engine/render/glsl_material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_node.h"
#include "engine/render/primitives.h"
#include "engine/render/texture.h"
#include "game/map/terrain/varnhold_terrain_generator.h"
#include "game/map/terrain_load_parts.h"
#include "game/map/terrain_mesh_builder.h"
#include "game/map/terrain_navigation.h"

namespace varnhold {

namespace {

constexpr float GROUND_COLLISION_DEPTH = 0.2f;
constexpr float DECK_THICKNESS = 0.4f;

constexpr BridgeModel BRIDGE_MODELS[] = {
    {BridgeKind::StoneBridge, "assets/environment/rift_stone_bridge.glb", 2.99f, 0.0f, 8.0f, 5.0f, 2.0f},
    {BridgeKind::StoneArch, "assets/environment/rift_stone_arch.glb", 2.1f, -0.3f, 8.0f, 5.0f, 2.5f},
};

// Mesh and its own-triangle collision per terrain key; hero wall shapes under key + ":hero_walls".
struct TerrainCacheEntry {
    // Null in the hero wall entries, which carry only a shape.
    std::shared_ptr<eng::Mesh> mesh;
    std::shared_ptr<eng::TriangleMeshShape> shape;
};
// References into this map survive later insertions, as std::map guarantees. build_terrain()
// depends on that while build_hero_walls() may add an entry.
std::map<std::string, TerrainCacheEntry>& terrain_cache() {
    static std::map<std::string, TerrainCacheEntry> cache;  // never emptied
    return cache;
}

constexpr const char* HERO_WALLS_KEY_SUFFIX = ":hero_walls";

// Halves go away from zero: 0.5 gives 1 and -0.5 gives -1, so follow() switches tiles
// symmetrically on both sides of the origin.
int round_half_away(float v) { return static_cast<int>(std::round(v)); }

std::shared_ptr<eng::Material> flat_grass_material() {
    auto material = eng::GlslMaterial::load(std::string(VarnholdMapManager::GRASS_SCENE_SHADER));
    // A shader that does not load leaves the tile without this material; the tile and its
    // collision are still made.
    if (!material) return nullptr;
    material->set_param("grass_texture", eng::Texture::load(std::string(VarnholdMapManager::GRASS_TEXTURE)));
    if (eng::os::has_feature("web")) material->set_param("brightness", VarnholdMapManager::WEB_GRASS_BRIGHTNESS);
    return material;
}

// The turn about +y that lays a model's +x along a ground direction.
float yaw_along(glm::vec2 along) { return std::atan2(-along.y, along.x); }

}  // namespace

const BridgeModel& bridge_model(BridgeKind kind) {
    for (const BridgeModel& m : BRIDGE_MODELS)
        if (m.kind == kind) return m;
    // A kind without a row gets the first model, so the returned reference is always valid.
    return BRIDGE_MODELS[0];
}

VarnholdMapManager::VarnholdMapManager() : eng::WorldNode(NODE_NAME) {}

bool VarnholdMapManager::is_enabled() {
    // A missing setting counts as switched off.
    return eng::system<eng::ProjectConfig>().get(ENABLE_SETTING, eng::Value(false)).as_bool(false);
}

void VarnholdMapManager::on_enter_tree() {
    join_group(GROUP);
    // Frames are needed for on_frame(), which advances the prop fade.
    set_frame_enabled(true);
}

void VarnholdMapManager::on_frame(double dt) { update_fade(dt); }

// The new record is settled before the old ground is cleared, and the ground is cleared before
// anything is built, because the builders store their nodes in the same members that
// clear_ground() resets.
void VarnholdMapManager::load_map(std::string_view map_id) {
    auto record = VarnholdMapData::create(map_id);
    if (!record) {
        eng::log_warning(eng::strformat("未知地图 %s，回退到 %s", std::string(map_id).c_str(),
                                        std::string(DEFAULT_MAP_ID).c_str()));
        record = VarnholdMapData::create(DEFAULT_MAP_ID);
    }
    map_data = std::move(record);
    clear_ground();
    if (map_data->terrain)
        build_terrain();
    else
        build_ground();
}

void VarnholdMapManager::clear_ground() {
    for (eng::StaticBody* tile : ground_tiles) tile->destroy_later();
    ground_tiles.clear();
    // Forgetting the last centre makes the next follow() lay out the new tiles even if the focus
    // has not left its old cell.
    ground_tile_origin = NO_TILE_ORIGIN;
    for (eng::Node* node : {static_cast<eng::Node*>(terrain_body), static_cast<eng::Node*>(navigation_region),
                            static_cast<eng::Node*>(scenery_root)})
        if (node) {
            // destroy_later() leaves the old node in place for a while, so it is renamed to free
            // "Terrain" and the other names for the nodes built right after.
            node->set_name(node->name() + "Retired");
            node->destroy_later();
        }
    terrain_body = nullptr;
    navigation_region = nullptr;
    scenery_root = nullptr;
    faded_props.clear();
}

// ---- Flat map ---------------------------------------------------------------------------------

void VarnholdMapManager::build_ground() {
    const float size = map_data->ground_tile_size;
    // Nine tiles around the origin, stored row by row along z. follow() walks the same order to
    // match each tile to its cell, so both loops must stay alike.
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            auto tile = create_ground_tile(size);
            tile->set_position({size * i, 0.0f, size * j});
            ground_tiles.push_back(static_cast<eng::StaticBody*>(add_child(std::move(tile))));
        }
}

std::unique_ptr<eng::StaticBody> VarnholdMapManager::create_ground_tile(float size) const {
    auto tile = std::make_unique<eng::StaticBody>("GroundTile");
    tile->set_layer_bits(1);
    auto* mesh = tile->make_child<eng::MeshNode>("Mesh");
    mesh->set_mesh(eng::make_plane_mesh({size, size}, 0, 0, flat_grass_material()));
    mesh->set_layer_mask(GROUND_RENDER_LAYER_BIT);
    auto shape = std::make_shared<eng::BoxShape>(glm::vec3(size, GROUND_COLLISION_DEPTH, size));
    auto* collision = tile->make_child<eng::CollisionShapeNode>(shape, "Collision");
    // The box is centred on its node, so lowering it by half its depth, 0.1 m, puts its top at y =
    // 0, level with the plane.
    collision->set_position({0.0f, -GROUND_COLLISION_DEPTH / 2, 0.0f});
    return tile;
}

void VarnholdMapManager::follow(glm::vec3 focus) {
    // Terrain maps set endless_ground to false, so the call does nothing there.
    if (!map_data || !map_data->endless_ground || ground_tiles.empty()) return;
    const float size = map_data->ground_tile_size;
    // With 48 m tiles a focus at x = 30 gives 30 / 48 = 0.625, rounded to 1, so the columns stand
    // at 0, 48 and 96. The next change comes half a tile past a tile's middle, which keeps the
    // focus over the centre tile.
    const glm::ivec2 centre{round_half_away(focus.x / size), round_half_away(focus.z / size)};
    if (centre == ground_tile_origin) return;
    ground_tile_origin = centre;
    size_t k = 0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i, ++k)
            if (k < ground_tiles.size())
                ground_tiles[k]->set_position({(centre.x + i) * size, 0.0f, (centre.y + j) * size});
}

// ---- Terrain map ------------------------------------------------------------------------------

void VarnholdMapManager::build_terrain() {
    // The reference is kept alive by map_data, which must not be replaced while the build runs.
    const VarnholdTerrainGenerator& t = *map_data->terrain;
    const std::string key = map_data->terrain_cache_key();
    auto& cache = terrain_cache();
    auto it = cache.find(key);
    if (it == cache.end()) {
        // First load of the layout: the parts that only depend on the ground are built side by side.
        TerrainLoadParts parts = build_terrain_load_parts(t, map_data->terrain_spacing,
                                                          !VarnholdTerrainNavigation::is_cached(key), LoadThreads::Several);
        // Each part is optional and stored only if it was made. The walls have to be in the cache
        // before build_hero_walls() looks for them, or it would build the shape a second time.
        if (parts.hero_walk_grid) keep_hero_walk_grid(t, std::move(*parts.hero_walk_grid));
        if (parts.hero_wall_shape) cache.emplace(key + HERO_WALLS_KEY_SUFFIX, TerrainCacheEntry{nullptr, parts.hero_wall_shape});
        // Stored before the navigation_mesh() call below, which then finds the key and does not
        // bake on this thread.
        VarnholdTerrainNavigation::keep(key, parts.navigation);
        it = cache.emplace(key, TerrainCacheEntry{parts.mesh, parts.ground_shape}).first;
    }
    const TerrainCacheEntry& cached = it->second;
    terrain_body = make_child<eng::StaticBody>("Terrain");
    terrain_body->set_layer_bits(TERRAIN_COLLISION_LAYER);
    auto* mesh = terrain_body->make_child<eng::MeshNode>("TerrainMesh");
    mesh->set_mesh(cached.mesh);
    mesh->set_layer_mask(GROUND_RENDER_LAYER_BIT);
    terrain_body->make_child<eng::CollisionShapeNode>(cached.shape, "TerrainCollision");
    // Walls, water and bridges are hung under terrain_body, so it has to exist by now, and
    // clear_ground() retires them along with it.
    if (t.has_drops()) build_hero_walls();
    if (t.has_water()) terrain_body->add_child(create_water(t));
    // The lambda holds its own shared pointers to the mesh and terrain. It runs only when the
    // navigation cache has no entry for the key, for instance when the load parts brought no mesh.
    const std::shared_ptr<eng::Mesh> source_mesh = cached.mesh;
    const std::shared_ptr<const VarnholdTerrainGenerator> terrain = map_data->terrain;
    auto nav = VarnholdTerrainNavigation::navigation_mesh(
        key, [source_mesh, terrain] { return terrain_navigation_faces(*terrain, *source_mesh); });
    navigation_region = make_child<eng::NavRegionNode>(nav, "TerrainNavigation");
    build_bridges();
    build_props();
    if (map_data->terrain_scenery) build_scenery();
    eng::log_info(eng::strformat("map: %s stands: %d navigation polygons, %zu bridges, %zu props, %zu scenery nodes",
                                 map_data->map_id.c_str(), nav->polygon_count(), t.bridges.size(), t.props.size(),
                                 scenery_root ? scenery_root->child_count() : size_t{0}));
}

void VarnholdMapManager::build_hero_walls() {
    const std::string key = map_data->terrain_cache_key() + HERO_WALLS_KEY_SUFFIX;
    auto& cache = terrain_cache();
    auto it = cache.find(key);
    // Reached with an entry already present after a normal first load; otherwise the shape is
    // built here once and reused by later loads.
    if (it == cache.end()) {
        TerrainCacheEntry entry;
        entry.shape = std::make_shared<eng::TriangleMeshShape>(hero_wall_faces(*map_data->terrain), true);
        it = cache.emplace(key, std::move(entry)).first;
    }
    // A body has a single set of layer bits, so the walls get a body of their own to sit on the
    // prop layer while the terrain keeps its layer.
    auto* walls = terrain_body->make_child<eng::StaticBody>("HeroWalls");
    walls->set_layer_bits(PROP_COLLISION_LAYER);
    walls->set_mask_bits(0);
    walls->make_child<eng::CollisionShapeNode>(it->second.shape, "HeroWallShape");
}

std::unique_ptr<eng::MeshNode> VarnholdMapManager::create_water(const VarnholdTerrainGenerator& terrain) const {
    auto material = eng::GlslMaterial::load(std::string(CANYON_WATER_SHADER));
    // Without the shader the plane is still made, just with no material.
    if (material) {
        material->set_param("shallow_color", terrain.water_shallow_color);
        material->set_param("deep_color", terrain.water_deep_color);
        material->set_param("emission_strength", terrain.water_emission);
        const std::string_view texture = terrain.theme.water_texture.value_or(std::string_view{});
        // The theme's texture is optional, and the switch is set only along with a texture. In the
        // catalogue only the lava map names one.
        if (!texture.empty()) {
            material->set_param("surface_texture", eng::Texture::load(std::string(texture)));
            material->set_param("use_surface_texture", true);
        }
    }
    auto water = std::make_unique<eng::MeshNode>("CanyonWater");
    // Twice the margin is added to each axis because the plane is centred on the map, so it
    // reaches WATER_MARGIN past every edge.
    water->set_mesh(eng::make_plane_mesh(terrain.map_size + glm::vec2(2.0f * WATER_MARGIN), 0, 0, material));
    water->set_layer_mask(GROUND_RENDER_LAYER_BIT);
    water->set_cast_shadow(false);
    water->set_position({terrain.center.x, terrain.water_level, terrain.center.z});
    return water;
}

void VarnholdMapManager::build_bridges() {
    const VarnholdTerrainGenerator& t = *map_data->terrain;
    for (const BridgeSpan& span : t.bridges) {
        const BridgeModel& row = bridge_model(span.kind);
        const glm::vec2 middle = (span.from + span.to) * 0.5f;
        const float length = glm::distance(span.from, span.to);
        // A span without length has no direction, and the division below would fail to give one.
        if (length <= 0.0f) continue;
        const glm::vec2 along = (span.to - span.from) / length;
        // The deck is level: one height, taken at the middle of the span, serves both the model
        // and the collision box.
        const float deck = static_cast<float>(t.height_at(middle.x, middle.y));
        // Turns the model's +x onto the span. A span running along +z has along = (0, 1), giving
        // atan2(-1, 0), a yaw of -90 degrees.
        const glm::mat3 turn = eng::basis_from_yaw(yaw_along(along));
        const float cross = row.cross_scale;
        if (auto model = eng::ModelLoader::instance(row.model)) {
            model->set_name("Bridge");
            // Moves the model so that its deck, not its origin, meets the span. For example, a
            // deck at 5 m with a deck_height of 3 and a cross scale of 2 puts the origin at 5 - 6
            // = -1. The side shift is turned first because it is measured along the model's own z.
            const glm::vec3 origin = glm::vec3(middle.x, deck - row.deck_height * cross, middle.y) -
                                     turn * glm::vec3(0.0f, 0.0f, row.side_shift * cross);
            // Only the length is stretched to fit the span; height and width share the cross
            // scale. The scale stands to the right of the turn, so it acts on the model's own axes
            // before the rotation.
            const glm::mat3 scale(glm::vec3(length / row.model_length, 0, 0), glm::vec3(0, cross, 0),
                                  glm::vec3(0, 0, cross));
            model->set_transform({turn * scale, origin});
            terrain_body->add_child(std::move(model));
        }
        // Added even when the model fails to load. The ground mesh is carved away under bridges
        // over water, so this box is what carries bodies across there.
        auto box = std::make_shared<eng::BoxShape>(glm::vec3(length, DECK_THICKNESS, 2.0f * BRIDGE_DECK_HALF_WIDTH));
        auto* deck_shape = terrain_body->make_child<eng::CollisionShapeNode>(box, "BridgeDeck");
        // Half the thickness down, 0.2 m, so the top face is flush with the deck height.
        deck_shape->set_transform({turn, {middle.x, deck - DECK_THICKNESS / 2, middle.y}});
    }
}

// Flat strips along each bridge as triangle corners, three a triangle and clockwise seen from
// above like those of terrain_faces().
std::vector<glm::vec3> VarnholdMapManager::bridge_deck_faces(const VarnholdTerrainGenerator& t) {
    std::vector<glm::vec3> out;
    for (const BridgeSpan& span : t.bridges) {
        const float length = glm::distance(span.from, span.to);
        if (length <= 0.0f) continue;
        const glm::vec2 along = (span.to - span.from) / length;
        // The span's direction turned a quarter and scaled to half the walkable width, so a - side
        // and a + side are the two edges of the strip.
        const glm::vec2 side = glm::vec2(along.y, -along.x) * bridge_model(span.kind).walkable_half_width;
        // Steps are at most 2 m long: a 7 m span gives ceil(3.5) = 4 steps of 1.75 m. Every corner
        // reads its own height, so the strip follows slopes that a single quad would cut through.
        const int steps = std::max(1, static_cast<int>(std::ceil(length / 2.0f)));
        auto corner = [&t](glm::vec2 p) { return glm::vec3(p.x, static_cast<float>(t.height_at(p.x, p.y)), p.y); };
        for (int step = 0; step < steps; ++step) {
            const glm::vec2 a = span.from + (span.to - span.from) * (static_cast<float>(step) / steps);
            const glm::vec2 b = span.from + (span.to - span.from) * (static_cast<float>(step + 1) / steps);
            const glm::vec3 c1 = corner(a - side), c2 = corner(a + side), c3 = corner(b - side), c4 = corner(b + side);
            // The two triangles share the edge c2 to c3. Reordering the corners would turn the
            // faces downward.
            out.insert(out.end(), {c1, c2, c3, c2, c4, c3});
        }
    }
    return out;
}

}  // namespace varnhold

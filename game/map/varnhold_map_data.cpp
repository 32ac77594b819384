/*
 * Holds the table of maps and turns one row into a full map record. create() finds the row,
 * attaches a terrain unless the map is the flat one, and then derives routes and spawn offsets
 * from that terrain's roads. Lookups of names, themes and spawn distances go through the same
 * table and fall back to a neutral answer for an unknown id. terrain_cache_key() condenses a
 * finished record into the text under which its built ground is cached.
 */
#include "game/map/varnhold_map_data.h"

#include <algorithm>
#include <charconv>

#include "game/map/terrain/varnhold_chapter_maps.h"

namespace varnhold {

namespace {

// One map: catalogue data, where its enemies enter and its look.
struct MapCatalogEntry {
    std::string_view id;
    std::string_view name;  // Chinese source text
    // Rows that set no version use 4. The number is part of terrain_cache_key(), so changing it
    // gives the map a new key.
    int terrain_version = 4;
    float spawn_beyond = VarnholdMapData::SPAWN_BEYOND_BASE;
    MapTheme theme;  // empty on the flat map
    std::vector<glm::vec3> fixed_spawn_offsets;  // the flat map's; terrain maps place theirs on the roads
};

using V = glm::vec3;

// Built on the first call and never changed, so the pointers find_map() returns and the theme
// references taken from them stay valid for the whole process.
const std::vector<MapCatalogEntry>& map_catalog() {
    static const std::vector<MapCatalogEntry> rows = {
        {.id = "grassland_legacy",
         .name = "平原",
         .terrain_version = 1,
         .fixed_spawn_offsets = {{-21, 0, -18}, {21, 0, -18}, {-21, 0, 18}, {21, 0, 18}, {0, 0, -22}, {0, 0, 22}}},
        {.id = "gorge",
         .name = "孤山",
         .terrain_version = 3,
         .theme = {.fog_color = 0xa9c7cf, .fog_density = 0.001f, .trees = {{"pine", 0.75f}, {"dead", 0.25f}}}},
        {.id = "mountain_valley",
         .name = "山谷",
         .terrain_version = 6,
         .theme = {.sky = 0x6f7d9c,
                   .ambient = 0xa7aac8,
                   .sun_color = 0xe3dcff,
                   .sun_energy = 0.72f,
                   .fog_color = 0x8a8fb0,
                   .fog_density = 0.003f,
                   .ground = "cool",
                   .road = "dirt",
                   .road_tint = V(0.85f, 0.78f, 0.72f),
                   .rock_tint = V(0.85f, 0.85f, 0.95f),
                   .trees = {{"pine", 0.5f}, {"dead", 0.5f}}}},
        {.id = "rift",
         .name = "地脉裂谷",
         .spawn_beyond = 95.0f,
         .theme = {.sky = 0xc9a882,
                   .ambient = 0xd0b894,
                   .sun_color = 0xffe0b0,
                   .fog_color = 0xc8a27a,
                   .fog_density = 0.0025f,
                   .ground = "battle",
                   .road = "dirt",
                   .ground_tint = V(1.15f, 0.82f, 0.42f),
                   .rock_tint = V(1.05f, 0.78f, 0.62f),
                   .trees = {{"dead", 0.7f}, {"pine", 0.15f}, {"boulder", 0.15f}}}},
        {.id = "riverside",
         .name = "河畔城堡",
         .spawn_beyond = 95.0f,
         .theme = {.sky = 0x8fc6e0,
                   .sun_energy = 0.9f,
                   .fog_color = 0xb7dbe8,
                   .fog_density = 0.0008f,
                   .ground = "battle",
                   .road = "stone",
                   .ground_tint = V(0.92f, 1.05f, 0.92f),
                   .trees = {{"pine", 0.85f}, {"boulder", 0.15f}}}},
        {.id = "basin",
         .name = "群山盆地",
         .theme = {.sky = 0x9fb8cc,
                   .ambient = 0xc3d0dc,
                   .sun_color = 0xeef4ff,
                   .fog_color = 0xc9d6e0,
                   .fog_density = 0.0015f,
                   .ground = "cool",
                   .road = "gravel",
                   .ground_tint = V(0.95f, 1.05f, 1.0f),
                   .rock_tint = V(1.35f, 1.38f, 1.45f),
                   .trees = {{"pine", 0.9f}, {"rock", 0.1f}},
                   .tree_density = 0.65f}},
        {.id = "swamp",
         .name = "黑水沼泽",
         .spawn_beyond = 200.0f,
         .theme = {.sky = 0x5d6a52,
                   .ambient = 0x8d9a7c,
                   .ambient_energy = 0.4f,
                   .sun_color = 0xc9d6a8,
                   .sun_energy = 0.6f,
                   .fog_color = 0x6f7d5c,
                   .fog_density = 0.008f,
                   .ground = "cool",
                   .road = "dirt",
                   .ground_tint = V(0.62f, 0.66f, 0.42f),
                   .road_tint = V(0.48f, 0.42f, 0.32f),
                   .rock_tint = V(0.7f, 0.72f, 0.6f),
                   .saturation = 0.6f,
                   .trees = {{"dead", 1.0f}},
                   .tree_density = 0.7f}},
        {.id = "royal_city",
         .name = "王城",
         .spawn_beyond = 200.0f,
         .theme = {.sky = 0xe8c890,
                   .ambient = 0xe6cfa6,
                   .sun_color = 0xffd890,
                   .sun_energy = 0.95f,
                   .fog_color = 0xe3c99a,
                   .fog_density = 0.0015f,
                   .ground = "battle",
                   .road = "stone",
                   .ground_tint = V(0.95f, 1.0f, 0.85f),
                   .road_tint = V(1.1f, 1.05f, 0.95f),
                   .rock_tint = V(0.82f, 0.8f, 0.78f),
                   .trees = {{"pine", 0.6f}, {"boulder", 0.4f}},
                   .tree_density = 0.3f}},
        {.id = "lava",
         .name = "熔岩炼狱",
         .spawn_beyond = 200.0f,
         .theme = {.sky = 0x3a1f1c,
                   .ambient = 0xb0705a,
                   .ambient_energy = 0.5f,
                   .sun_color = 0xff9a60,
                   .sun_energy = 0.75f,
                   .fog_color = 0x7a3424,
                   .fog_density = 0.005f,
                   .ground = "lava",
                   .road = "gravel",
                   .ground_tint = V(0.9f, 0.85f, 0.82f),
                   .road_tint = V(0.55f, 0.45f, 0.42f),
                   .rock_tint = V(0.5f, 0.4f, 0.38f),
                   .saturation = 0.75f,
                   .trees = {{"dead", 0.6f}, {"boulder", 0.4f}},
                   .water_texture = "assets/ground/lava_surface.png"}},
    };
    return rows;
}

const MapCatalogEntry* find_map(std::string_view id) {
    for (const MapCatalogEntry& m : map_catalog())
        if (m.id == id) return &m;
    return nullptr;
}

// Two decimals without the C locale's say over the decimal mark: keys must match on every device.
std::string two_decimals(float value) {
    // 64 characters hold any finite float in this form: the largest needs 39 digits, a mark, two
    // decimals and perhaps a sign. to_chars writes no terminator, hence the string is cut at
    // res.ptr.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, 2);
    if (res.ec != std::errc()) return "0.00";
    return std::string(buf, res.ptr);
}

}  // namespace

const MapTheme& map_theme_for(std::string_view id) {
    // Static because the function returns a reference, which must outlive the call for unknown ids
    // too.
    static const MapTheme none;
    const MapCatalogEntry* m = find_map(id);
    return m ? m->theme : none;
}

int VarnholdMapData::chapter_of(int stage_index) {
    int64_t s = std::max(1, stage_index);
    // Stage 10 gives 9 / 10 + 1 = 1 and stage 11 gives 10 / 10 + 1 = 2; stage 95 gives 10, which
    // the clamp brings down to 8.
    return static_cast<int>(std::clamp<int64_t>((s - 1) / CHAPTER_STAGES + 1, 1, CHAPTER_COUNT));
}

// The tier is the chapter number itself, held in range: 0 gives 1 and 12 gives 8.
int VarnholdMapData::core_tier_for_chapter(int chapter) { return std::clamp(chapter, 1, CHAPTER_COUNT); }

MapId VarnholdMapData::map_for_chapter(int chapter) {
    if (chapter < 1 || chapter > CHAPTER_COUNT) return MapId(FLAT_MAP);
    // Chapters count from 1 and the array from 0, so chapter 3 reads index 2, "rift". The range
    // check above keeps the index valid.
    return MapId(CHAPTER_MAPS[static_cast<size_t>(chapter - 1)]);
}

std::string VarnholdMapData::map_name(std::string_view id) {
    const MapCatalogEntry* m = find_map(id);
    return std::string(m ? m->name : id);
}

float VarnholdMapData::spawn_beyond(std::string_view id) {
    const MapCatalogEntry* m = find_map(id);
    return m ? m->spawn_beyond : SPAWN_BEYOND_BASE;
}

std::shared_ptr<const VarnholdMapData> VarnholdMapData::create(std::string_view id) {
    const MapCatalogEntry* entry = find_map(id);
    if (!entry) return nullptr;
    auto record = std::make_shared<VarnholdMapData>();
    record->map_id = MapId(id);
    record->terrain_version = entry->terrain_version;
    // The flat map keeps the member defaults, such as endless ground, no terrain and a random boss
    // road, and takes only its fixed offsets from the row.
    if (id == FLAT_MAP) {
        record->spawn_offsets = entry->fixed_spawn_offsets;
        return record;
    }
    record->terrain = VarnholdChapterMaps::terrain_for(id);
    // A catalogue row alone is not enough: without a terrain for the id the caller gets nullptr,
    // just as for an unknown id.
    if (!record->terrain) return nullptr;
    record->configure_terrain_routes();
    return record;
}

// Needs map_id and terrain to be set already, since it looks up the theme and spawn distance by id
// and reads the roads from the terrain.
void VarnholdMapData::configure_terrain_routes() {
    theme_ = map_theme_for(map_id);
    // The generator carries the theme as well, so code that is handed only the terrain, such as
    // create_water(), can read it.
    terrain->theme = theme_;
    const int road_count = static_cast<int>(terrain->roads.size());
    endless_ground = false;
    legacy_scenery = false;
    max_walk_slope_deg = 20.0f;
    terrain_spacing = 1.0f;
    terrain_scenery = true;
    wave_routes = {{0}, {2}, {0, 2}, {2, 0, 2}, {0, 2, 0}};
    std::vector<int> main_roads;
    // Road 1 is left out of the wave lists; it is reached through the pinned types below.
    for (int road = 0; road < road_count; ++road)
        if (road != 1) main_roads.push_back(road);
    // With roads 0 to 4 the main roads are {0, 2, 3, 4}, so the fourth wave uses {0, 2, 3} and the
    // fifth all four. With three roads the main list is {0, 2} and the pattern above stays. The
    // size test also keeps begin() + 3 inside the list.
    if (main_roads.size() > 2)
        wave_routes = {{0}, {2}, {0, 2}, std::vector<int>(main_roads.begin(), main_roads.begin() + 3), main_roads};
    boss_route = 0;
    type_routes.clear();
    for (const TerrainTypeRoute& r : TERRAIN_TYPE_ROUTES) type_routes[r.type] = r.road;
    route_open_stage = {{1, BRANCH_ROUTE_OPEN_STAGE}};
    // Before its opening stage, road 1 hands its pinned types to road 0: a wolf at stage 4 comes
    // by road 0, at stage 5 by road 1.
    route_fallback = {{1, 0}};
    const double beyond = spawn_beyond(map_id);
    // A ground point is a vec2 whose y holds the world z, which is why spawn.y lands in the third
    // component below.
    const glm::vec2 hub(terrain->center.x, terrain->center.z);
    spawn_offsets.clear();
    // Road 1 gets an entry too, so that a road number from any of the route tables can index
    // spawn_offsets directly.
    for (int road = 0; road < road_count; ++road) {
        const glm::vec2 spawn = terrain->spawn_point(road, beyond) - hub;
        spawn_offsets.emplace_back(spawn.x, 0.0f, spawn.y);
    }
}

std::string VarnholdMapData::terrain_cache_key() const {
    // A gorge record starts with "gorge:3:1.00:". Everything that shapes the ground has to show up
    // in this key, because a matching key reuses the cached mesh, collision and navigation instead
    // of building them.
    std::string key = map_id + ":" + std::to_string(terrain_version) + ":" + two_decimals(terrain_spacing) + ":";
    if (terrain) key += terrain->cache_key();
    return key;
}

}  // namespace varnhold

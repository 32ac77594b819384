#include "game/map/varnhold_map_data.h"

#include <algorithm>
#include <charconv>

#include "game/map/terrain/varnhold_chapter_maps.h"

namespace {

struct MapCatalogEntry {
    std::string_view id;
    std::string_view name;  // Chinese source text
    int terrain_version;
    int roads;  // roads the map's recipe lays; 0 on the flat map
};

constexpr std::array<MapCatalogEntry, 9> MAP_CATALOG = {{
    {"grassland_legacy", "平原", 1, 0},
    {"gorge", "孤山", 3, 3},
    {"mountain_valley", "山谷", 6, 3},
    {"rift", "地脉裂谷", 4, 3},
    {"riverside", "河畔城堡", 4, 3},
    {"basin", "群山盆地", 4, 4},
    {"swamp", "黑水沼泽", 4, 3},
    {"royal_city", "王城", 4, 3},
    {"lava", "熔岩炼狱", 4, 5},
}};

struct SpawnBeyondOverride {
    std::string_view id;
    float beyond;
};
constexpr std::array<SpawnBeyondOverride, 5> SPAWN_BEYOND_OVERRIDES = {{
    {"rift", 95.0f}, {"riverside", 95.0f}, {"swamp", 200.0f}, {"royal_city", 200.0f}, {"lava", 200.0f}}};

const MapCatalogEntry* find_map(std::string_view id) {
    for (const MapCatalogEntry& m : MAP_CATALOG)
        if (m.id == id) return &m;
    return nullptr;
}

MapTheme make_theme(std::optional<uint32_t> sky, std::optional<uint32_t> ambient,
                    std::optional<float> ambient_energy, std::optional<uint32_t> sun_color,
                    std::optional<float> sun_energy, std::optional<uint32_t> fog_color,
                    std::optional<float> fog_density, std::optional<std::string_view> ground,
                    std::optional<glm::vec3> ground_tint, std::optional<std::string_view> road,
                    std::optional<glm::vec3> road_tint, std::optional<glm::vec3> rock_tint,
                    std::optional<float> saturation, std::vector<SceneryWeight> trees,
                    std::optional<float> tree_density) {
    MapTheme t;
    t.sky = sky;
    t.ambient = ambient;
    t.ambient_energy = ambient_energy;
    t.sun_color = sun_color;
    t.sun_energy = sun_energy;
    t.fog_color = fog_color;
    t.fog_density = fog_density;
    t.ground = ground;
    t.ground_tint = ground_tint;
    t.road = road;
    t.road_tint = road_tint;
    t.rock_tint = rock_tint;
    t.saturation = saturation;
    t.trees = std::move(trees);
    t.tree_density = tree_density;
    return t;
}

using V = glm::vec3;
constexpr std::nullopt_t _ = std::nullopt;

struct ThemeRow {
    std::string_view id;
    MapTheme theme;
};

const std::vector<ThemeRow>& map_themes() {
    // sky, ambient, ambient energy, sun colour, sun energy, fog colour, fog density,
    // ground, ground tint, road, road tint, rock tint, saturation, trees, tree density
    static const std::vector<ThemeRow> rows = [] {
        std::vector<ThemeRow> r = {
            {"gorge", make_theme(_, _, _, _, _, 0xa9c7cf, 0.001f, _, _, _, _, _, _,
                                 {{"pine", 0.75f}, {"dead", 0.25f}}, _)},
            {"mountain_valley",
             make_theme(0x6f7d9c, 0xa7aac8, _, 0xe3dcff, 0.72f, 0x8a8fb0, 0.003f, "cool", _, "dirt",
                        V(0.85f, 0.78f, 0.72f), V(0.85f, 0.85f, 0.95f), _, {{"pine", 0.5f}, {"dead", 0.5f}}, _)},
            {"rift", make_theme(0xc9a882, 0xd0b894, _, 0xffe0b0, _, 0xc8a27a, 0.0025f, "battle",
                                V(1.15f, 0.82f, 0.42f), "dirt", _, V(1.05f, 0.78f, 0.62f), _,
                                {{"dead", 0.7f}, {"pine", 0.15f}, {"boulder", 0.15f}}, _)},
            {"riverside", make_theme(0x8fc6e0, _, _, _, 0.9f, 0xb7dbe8, 0.0008f, "battle", V(0.92f, 1.05f, 0.92f),
                                     "stone", _, _, _, {{"pine", 0.85f}, {"boulder", 0.15f}}, _)},
            {"basin", make_theme(0x9fb8cc, 0xc3d0dc, _, 0xeef4ff, _, 0xc9d6e0, 0.0015f, "cool",
                                 V(0.95f, 1.05f, 1.0f), "gravel", _, V(1.35f, 1.38f, 1.45f), _,
                                 {{"pine", 0.9f}, {"rock", 0.1f}}, 0.65f)},
            {"swamp", make_theme(0x5d6a52, 0x8d9a7c, 0.4f, 0xc9d6a8, 0.6f, 0x6f7d5c, 0.008f, "cool",
                                 V(0.62f, 0.66f, 0.42f), "dirt", V(0.48f, 0.42f, 0.32f), V(0.7f, 0.72f, 0.6f), 0.6f,
                                 {{"dead", 1.0f}}, 0.7f)},
            {"royal_city", make_theme(0xe8c890, 0xe6cfa6, _, 0xffd890, 0.95f, 0xe3c99a, 0.0015f, "battle",
                                      V(0.95f, 1.0f, 0.85f), "stone", V(1.1f, 1.05f, 0.95f), V(0.82f, 0.8f, 0.78f), _,
                                      {{"pine", 0.6f}, {"boulder", 0.4f}}, 0.3f)},
            {"lava", make_theme(0x3a1f1c, 0xb0705a, 0.5f, 0xff9a60, 0.75f, 0x7a3424, 0.005f, "lava",
                                V(0.9f, 0.85f, 0.82f), "gravel", V(0.55f, 0.45f, 0.42f), V(0.5f, 0.4f, 0.38f), 0.75f,
                                {{"dead", 0.6f}, {"boulder", 0.4f}}, _)},
        };
        r.back().theme.water_texture = "assets/ground/lava_surface.png";
        return r;
    }();
    return rows;
}

// Two decimals without the C locale's say over the decimal mark: keys must match on every device.
std::string two_decimals(float value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, 2);
    if (res.ec != std::errc()) return "0.00";
    return std::string(buf, res.ptr);
}

}  // namespace

const MapTheme& map_theme_for(std::string_view id) {
    static const MapTheme none;
    for (const ThemeRow& row : map_themes())
        if (row.id == id) return row.theme;
    return none;
}

int VarnholdMapData::chapter_of(int stage_index) {
    int64_t s = std::max(1, stage_index);
    return static_cast<int>(std::clamp<int64_t>((s - 1) / CHAPTER_STAGES + 1, 1, CHAPTER_COUNT));
}

int VarnholdMapData::core_tier_for_chapter(int chapter) { return std::clamp(chapter, 1, CHAPTER_COUNT); }

MapId VarnholdMapData::map_for_chapter(int chapter) {
    if (chapter < 1 || chapter > CHAPTER_COUNT) return MapId(FLAT_MAP);
    return MapId(CHAPTER_MAPS[static_cast<size_t>(chapter - 1)]);
}

std::string VarnholdMapData::map_name(std::string_view id) {
    const MapCatalogEntry* m = find_map(id);
    return std::string(m ? m->name : id);
}

float VarnholdMapData::spawn_beyond(std::string_view id) {
    for (const SpawnBeyondOverride& o : SPAWN_BEYOND_OVERRIDES)
        if (o.id == id) return o.beyond;
    return SPAWN_BEYOND_BASE;
}

std::shared_ptr<const VarnholdMapData> VarnholdMapData::create(std::string_view id) {
    const MapCatalogEntry* entry = find_map(id);
    if (!entry) return nullptr;
    auto record = std::make_shared<VarnholdMapData>();
    record->map_id = MapId(id);
    record->terrain_version = entry->terrain_version;
    if (id == FLAT_MAP) {
        record->spawn_offsets = {{-21, 0, -18}, {21, 0, -18}, {-21, 0, 18}, {21, 0, 18}, {0, 0, -22}, {0, 0, 22}};
        return record;
    }
    record->terrain = varnhold::VarnholdChapterMaps::terrain_for(id);
    if (!record->terrain) return nullptr;
    record->configure_terrain_routes();
    return record;
}

void VarnholdMapData::configure_terrain_routes() {
    theme_ = map_theme_for(map_id);
    terrain->theme = theme_;
    const int road_count = static_cast<int>(terrain->roads.size());
    endless_ground = false;
    legacy_scenery = false;
    max_walk_slope_deg = 20.0f;
    terrain_spacing = 1.0f;
    terrain_scenery = true;
    wave_routes = {{0}, {2}, {0, 2}, {2, 0, 2}, {0, 2, 0}};
    std::vector<int> main_roads;
    for (int road = 0; road < road_count; ++road)
        if (road != 1) main_roads.push_back(road);
    if (main_roads.size() > 2)
        wave_routes = {{0}, {2}, {0, 2}, std::vector<int>(main_roads.begin(), main_roads.begin() + 3), main_roads};
    boss_route = 0;
    type_routes.clear();
    for (const TerrainTypeRoute& r : TERRAIN_TYPE_ROUTES) type_routes[r.type] = r.road;
    route_open_stage = {{1, BRANCH_ROUTE_OPEN_STAGE}};
    route_fallback = {{1, 0}};
    const double beyond = spawn_beyond(map_id);
    const glm::vec2 hub(terrain->center.x, terrain->center.z);
    spawn_offsets.clear();
    for (int road = 0; road < road_count; ++road) {
        const glm::vec2 spawn = terrain->spawn_point(road, beyond) - hub;
        spawn_offsets.emplace_back(spawn.x, 0.0f, spawn.y);
    }
}

std::string VarnholdMapData::terrain_cache_key() const {
    std::string key = map_id + ":" + std::to_string(terrain_version) + ":" + two_decimals(terrain_spacing) + ":";
    if (terrain) key += terrain->cache_key();
    return key;
}

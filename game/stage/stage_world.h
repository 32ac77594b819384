#pragma once
// The stage's own world: environment and lights, the endless flat ground under the hero, the
// flat map's scenery, the fixed containers, the core dressed for its tier with the road strip in
// front of it, and a map's atmosphere.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/world_node.h"
#include "game/map/map_theme.h"

namespace eng {
class EnvironmentNode;
class StaticBody;
class SunLight;
}  // namespace eng

namespace varnhold {

class VarnholdStructure;

// The look every map starts from; a theme overrides single keys.
struct Atmosphere {
    uint32_t sky = MapTheme::DEFAULT_SKY;
    uint32_t ambient = MapTheme::DEFAULT_AMBIENT;
    float ambient_energy = MapTheme::DEFAULT_AMBIENT_ENERGY;
    uint32_t sun_color = MapTheme::DEFAULT_SUN_COLOR;
    float sun_energy = MapTheme::DEFAULT_SUN_ENERGY;
    uint32_t fog_color = MapTheme::DEFAULT_FOG_COLOR;
    float fog_density = MapTheme::DEFAULT_FOG_DENSITY;  // fog is on only above 0
};
inline constexpr Atmosphere DEFAULT_ATMOSPHERE = {};

// A region's welcome, shown once when the build phase shows next.
struct ChapterIntro {
    std::string title;
    std::string body;
    bool empty() const { return title.empty() && body.empty(); }
};

class StageWorld {
public:
    static constexpr float GROUND_TILE_SIZE = 48.0f;  // metres
    static constexpr int GROUND_TILES_PER_SIDE = 3;
    static constexpr glm::ivec2 NO_TILE_ORIGIN{999999, 999999};
    static constexpr uint32_t GROUND_RENDER_LAYER = 2;  // ground surfaces; the weak light skips them
    static constexpr uint32_t OBJECT_RENDER_LAYER = 1;
    static constexpr float WEB_GRASS_BRIGHTNESS = 0.55f;
    static constexpr float SUN_PITCH_DEG = -55.0f, SUN_YAW_DEG = -32.0f;
    static constexpr float COMPENSATION_ENERGY = 0.17f;
    static constexpr int DIRT_ROAD_STAGE = 12, STONE_ROAD_STAGE = 45;  // highest cleared stage
    static constexpr glm::vec3 ROAD_POSITION{0.0f, 0.025f, 6.5f};
    static constexpr glm::vec2 ROAD_SIZE{15.0f, 5.2f};  // metres, length first
    static constexpr int LEGACY_SCENERY_SPOTS = 12;
    static constexpr float SCENERY_MIN_SCALE = 2.8f, SCENERY_MAX_SCALE = 4.2f;
    static constexpr const char* CAMERA_FADE_GROUP = "camera_fade";

    // Builds everything once under the stage: environment, lights, the ground (the nine tiles,
    // or what map_ground builds when given), the scenery and the containers "Enemies", "Drops"
    // and "Projectiles", in that order.
    void build_world(eng::WorldNode& stage, const std::function<void()>& map_ground = {});
    // A 48 m tile whose top face lies at height 0.
    std::unique_ptr<eng::StaticBody> create_ground_tile() const;
    // Re-centres the tiles under the hero; nothing without a hero or tiles.
    void update_endless_ground(const eng::WorldNode* hero);
    // Tier clamped to 1..8. Yaw, foundation rule, name, maximum health and the core_tier meta
    // always follow the tier; the model is swapped when the tier's model loads (else logged, and
    // the current model stays). Current health is the caller's business.
    void apply_core_tier(VarnholdStructure& core, int tier, int highest_cleared_stage);
    void refresh_core_road_decal(int highest_cleared_stage);
    void apply_map_atmosphere(const MapTheme& theme);

    eng::EnvironmentNode* world_environment = nullptr;
    eng::SunLight* sun_light = nullptr;
    eng::SunLight* compensation_light = nullptr;
    std::vector<eng::StaticBody*> ground_tiles;  // rows z = -1, 0, 1; within a row x = -1, 0, 1
    glm::ivec2 ground_tile_origin = NO_TILE_ORIGIN;
    eng::WorldNode* legacy_scenery_root = nullptr;
    eng::WorldNode* core_road_root = nullptr;
    eng::WorldNode* enemies = nullptr;
    eng::WorldNode* drops = nullptr;
    eng::WorldNode* projectiles = nullptr;
    ChapterIntro chapter_intro;
    bool terrain_loaded = false;  // a terrain map lies under the core: no road strip

private:
    void build_environment(eng::WorldNode& stage);
    void build_lights(eng::WorldNode& stage);
    void create_scenery(eng::WorldNode& stage);
    void place_tiles(glm::ivec2 centre);

    eng::WorldNode* stage_ = nullptr;
};

}  // namespace varnhold

#pragma once
// The stage's map node "MapManager" (group "map_manager"): loads a map (the endless flat tiles, or
// a terrain with its mesh, collision, hero walls, water, navigation, bridges, props and scenery),
// fades the models that hide the hero, and answers the ground, walkability, view and placement
// queries everybody asks. Most queries are static on a terrain or a map record, so they also
// answer for a candidate map that is not loaded. Ground points are (x, z) metres; heights are y.
// Without a manager or without terrain: ground height 0, no fall, the view clear, every
// footprint allowed.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/scene/world_node.h"
#include "game/map/terrain/terrain_records.h"
#include "game/map/varnhold_map_data.h"

namespace eng {
class CameraNode;
class MeshNode;
class NavRegionNode;
class NodeTree;
class StaticBody;
}  // namespace eng

namespace varnhold {

class VarnholdTerrainGenerator;

// Fitting values of a bridge model (model units before scaling).
struct BridgeModel {
    BridgeKind kind;
    std::string_view model;
    float deck_height;     // deck above the model origin
    float side_shift;      // along the model's z
    float model_length;    // along its x
    float cross_scale;     // y and z
    float walkable_half_width;  // m: the navigation strip and the band beside a deck
};
const BridgeModel& bridge_model(BridgeKind kind);

// Where the hero may stand, one byte a 0.5 m cell (1 = yes), rows of columns.
struct HeroWalkGrid {
    glm::vec2 origin{0.0f};
    glm::ivec2 size{0};  // (columns, rows)
    std::vector<uint8_t> cells;
    bool at(int column, int row) const { return cells[static_cast<size_t>(row) * size.x + column] != 0; }
};

class VarnholdMapManager : public eng::WorldNode {
public:
    static constexpr const char* NODE_NAME = "MapManager";
    static constexpr const char* GROUP = "map_manager";
    static constexpr const char* ENABLE_SETTING = "varnhold/maps/enable_map_manager";
    static constexpr std::string_view DEFAULT_MAP_ID = VarnholdMapData::FLAT_MAP;
    static constexpr std::string_view GRASS_TEXTURE = "assets/ground/grass_ground_battle.png";
    static constexpr std::string_view GRASS_SCENE_SHADER = "shaders/grass_scene";
    static constexpr std::string_view CANYON_WATER_SHADER = "shaders/canyon_water";
    static constexpr std::string_view FADE_DEPTH_SHADER = "shaders/fade_depth_prepass";
    static constexpr float WEB_GRASS_BRIGHTNESS = 0.55f;
    static constexpr uint32_t TERRAIN_COLLISION_LAYER = 16;
    static constexpr uint32_t PROP_COLLISION_LAYER = 4;
    static constexpr uint32_t GROUND_RENDER_LAYER_BIT = 1u << 1;  // render layer 2
    static constexpr float BRIDGE_DECK_HALF_WIDTH = 3.0f;
    static constexpr float WATER_MARGIN = 40.0f;  // m beyond the map on each side
    static constexpr glm::ivec2 NO_TILE_ORIGIN{999999, 999999};

    // Queries.
    static constexpr float HERO_EDGE_MASK = 0.75f;
    static constexpr float HERO_WALK_SLOPE_DEG = 24.0f;
    static constexpr float HERO_FLOOR_MAX_ANGLE_DEG = 45.0f;
    static constexpr float ENEMY_OFF_ROAD_SLOPE_DEG = 18.0f;
    static constexpr float HERO_WALK_GRID_STEP = 0.5f;
    static constexpr int HERO_WALK_MIN_BLOCK = 8;
    static constexpr float HERO_WALL_BELOW = 5.0f;
    static constexpr float HERO_WALL_ABOVE = 25.0f;
    static constexpr float MAX_BUILD_SLOPE_DEG = 20.0f;
    static constexpr float MAX_BUILD_HEIGHT_SPAN = 0.25f;
    static constexpr float BUILD_SLOPE_SAMPLE_STEP = 0.4f;
    static constexpr float MAX_BARRIER_DROP = 0.8f;
    static constexpr float BARRIER_WALKABLE_MASK = 0.5f;
    static constexpr std::array<glm::vec2, 9> BARRIER_SAMPLES = {
        glm::vec2{0, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}, {-0.5f, 0}, {0.5f, 0}};
    static constexpr std::array<std::string_view, 8> BARRIER_IDS = {
        "wall", "reinforced_wall", "stone_wall", "iron_wall", "royal_wall", "wood_stakes", "reinforced_stakes",
        "iron_stakes"};

    // Props, fade and scenery.
    static constexpr float PROP_FADED_ALPHA = 0.35f;
    static constexpr float PROP_FADE_SPEED = 6.0f;  // alpha per second
    static constexpr std::array<float, 2> PROP_VIEW_POINTS = {0.8f, 1.7f};
    static constexpr const char* CAMERA_FADE_GROUP = "camera_fade";
    static constexpr std::string_view SCENERY_PASS_SIDE_ROCK = "assets/environment/valley/val_scenery_pass_side_rock.glb";

    // One model that fades while it hides the hero.
    struct FadeEntry {
        eng::ObjectId model = 0;
        eng::Aabb world_box;
        float alpha = 1.0f;
        bool meshes_ready = false;
        // Mesh nodes below the model with their triangles in the node's own space.
        std::vector<std::pair<eng::ObjectId, std::shared_ptr<const std::vector<glm::vec3>>>> meshes;
    };

    VarnholdMapManager();

    // The project setting; false when the project does not define it.
    static bool is_enabled();

    // ---- Loading ------------------------------------------------------------------------
    // Replaces the whole map; an unknown id logs a warning and loads the flat map.
    void load_map(std::string_view map_id);
    void clear_ground();
    void build_ground();
    std::unique_ptr<eng::StaticBody> create_ground_tile(float size) const;
    void build_terrain();
    void build_hero_walls();
    std::unique_ptr<eng::MeshNode> create_water(const VarnholdTerrainGenerator& terrain) const;
    void build_bridges();
    // Navigation strips of every deck, three corners a triangle, front faces up.
    static std::vector<glm::vec3> bridge_deck_faces(const VarnholdTerrainGenerator& terrain);
    // Keeps the flat tiles under a focus point (nothing on terrain maps).
    void follow(glm::vec3 focus);

    // ---- Queries on the loaded map ----------------------------------------------------------
    bool has_terrain() const;
    const VarnholdTerrainGenerator* terrain() const;
    double get_ground_height(double x, double z) const;
    // World box of the terrain mesh; (-64, -4, -66) sized (128, 8, 128) without one.
    eng::Aabb camera_bounds() const;
    bool camera_view_clear(glm::vec3 camera_position, glm::vec3 focus, float camera_clearance = 3.0f) const;
    // First ground point along a unit ray, or a point of three +inf when none within the distance.
    glm::vec3 ray_to_ground(glm::vec3 origin, glm::vec3 direction, float max_distance = 400.0f) const;
    // block_reason_on for the loaded record: "" allows the footprint.
    std::string build_block_reason(glm::vec3 position, glm::vec2 half_extents, float rotation_y,
                                   std::string_view building_id = {}) const;

    // ---- Static queries ----------------------------------------------------------------------
    // The first map manager's ground height, 0 without one or without a record.
    static double ground_y(const eng::NodeTree* tree, double x, double z);
    static bool fell_off(const eng::NodeTree* tree, glm::vec3 position);
    static bool hero_can_stand(const VarnholdTerrainGenerator& terrain, glm::vec2 point);
    // The cached grid (built on first use and kept for the process).
    static const HeroWalkGrid& hero_walk_grid(const VarnholdTerrainGenerator& terrain);
    // Keeps a grid built elsewhere for the terrain; a terrain already kept keeps its first grid.
    static void keep_hero_walk_grid(const VarnholdTerrainGenerator& terrain, HeroWalkGrid grid);
    // A fresh grid, small blocked pockets filled (what the cache keeps).
    static HeroWalkGrid build_hero_walk_grid(const VarnholdTerrainGenerator& terrain);
    // Blocked pockets (4-connected) of fewer than HERO_WALK_MIN_BLOCK cells away from the grid's
    // border become standable; a pocket touching the border stays blocked whatever its size.
    static void fill_small_blocks(HeroWalkGrid& grid);
    static bool hero_walk_at(const VarnholdTerrainGenerator& terrain, glm::vec2 point);
    static std::vector<glm::vec3> hero_wall_faces(const VarnholdTerrainGenerator& terrain);
    static std::vector<glm::vec3> hero_wall_faces(const VarnholdTerrainGenerator& terrain, const HeroWalkGrid& grid);
    // Unit vector away from a deck inside the band beside it over the rift, else zero.
    static glm::vec2 bridge_outward(const VarnholdTerrainGenerator& terrain, glm::vec2 point);
    static bool enemy_can_step(const VarnholdTerrainGenerator& terrain, glm::vec2 point);
    static bool enemy_can_walk_line(const VarnholdTerrainGenerator& terrain, glm::vec2 from, glm::vec2 to,
                                    float stop_short = 0.0f);
    // The triangles of a corner list that ground enemies may walk on, corners in their order.
    static std::vector<glm::vec3> walkable_faces(const VarnholdTerrainGenerator& terrain,
                                                 const std::vector<glm::vec3>& faces);
    // "" when the footprint may stand on the record's ground, else one of five refusal texts
    // (Chinese source texts, untranslated). Always "" without a record or a terrain.
    static std::string block_reason_on(const VarnholdMapData* data, glm::vec3 position, glm::vec2 half_extents,
                                       float rotation_y, std::string_view building_id = {});
    static bool is_barrier(std::string_view building_id);
    // Lowest height of the walkable barrier samples; NaN when none stands on walkable ground.
    static double barrier_ground_y(const VarnholdTerrainGenerator& terrain, glm::vec3 position,
                                   glm::vec2 half_extents, float rotation_y);
    // (ground point, unit direction) where a road first leaves the base at a distance.
    static std::pair<glm::vec2, glm::vec2> road_point_leaving_base(const VarnholdTerrainGenerator& terrain,
                                                                   const Polyline& road, double offset);
    // Slope from four grid samples 0.5 m either side, degrees.
    static double sampled_slope_deg(const VarnholdTerrainGenerator& terrain, glm::vec2 point);

    // ---- Props, fade and scenery --------------------------------------------------------------
    void build_props();
    // One node drawing a model at many placements, an instanced mesh per mesh of the model.
    static std::unique_ptr<eng::WorldNode> prop_multimesh(std::string_view model, const std::vector<eng::Transform3>& placements);
    // Box of a model's meshes in its own space (empty at the origin without meshes).
    static eng::Aabb model_bounds(const eng::WorldNode& model);
    // The camera the fade looks from (the stage's camera).
    void set_view_camera(const eng::CameraNode* camera);
    // One frame of the camera fade.
    void update_fade(double dt);
    static bool prop_blocks_view(FadeEntry& entry, glm::vec3 eye, glm::vec3 focus);
    static void set_prop_alpha(eng::Node& node, float alpha);
    void build_scenery();
    eng::WorldNode* add_scenery(std::string_view scene, glm::vec2 point, float height, eng::RandomGenerator& rng,
                                float collision_factor);
    bool scenery_spot_clear(glm::vec2 point, float radius) const;

    std::shared_ptr<const VarnholdMapData> map_data;
    std::vector<eng::StaticBody*> ground_tiles;
    glm::ivec2 ground_tile_origin = NO_TILE_ORIGIN;
    eng::StaticBody* terrain_body = nullptr;
    eng::NavRegionNode* navigation_region = nullptr;
    eng::WorldNode* scenery_root = nullptr;
    std::vector<FadeEntry> faded_props;

protected:
    void on_enter_tree() override;
    void on_frame(double dt) override;

private:
    void add_fade_entry(eng::WorldNode& model, const eng::Aabb& world_box);
    eng::ObjectId view_camera_ = 0;
};

}  // namespace varnhold

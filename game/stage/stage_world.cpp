/*
 * Builds the stage's surroundings once through build_world and afterwards adjusts them in place.
 * The pointers kept from that call are what the later methods work on: the tiles move in steps as
 * the hero walks, the environment and sun take a map's theme, and the stage node receives the road
 * strip. Two render layers run through the code, one for ground surfaces and one for objects, so
 * that the second light brightens objects alone. The core itself is passed in by the caller; its
 * tier decides its strength and model, while the highest cleared stage and terrain_loaded decide
 * the road in front of it.
 */
#include "game/stage/stage_world.h"

#include <cmath>

#include "engine/animation/model_loader.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/os.h"
#include "engine/core/random.h"
#include "engine/physics/collision_shape_node.h"
#include "engine/physics/static_body.h"
#include "engine/render/environment_node.h"
#include "engine/render/light_nodes.h"
#include "engine/render/material.h"
#include "engine/render/mesh_node.h"
#include "engine/render/primitives.h"
#include "engine/render/glsl_material.h"
#include "engine/render/texture.h"
#include "game/assets/stage_standins.h"
#include "game/campaign/core_tiers.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

namespace {

constexpr float GROUND_COLLISION_DEPTH = 0.2f;

// Fixed ground points of the flat map's scenery, in placing order.
constexpr glm::vec3 LEGACY_SCENERY_POINTS[StageWorld::LEGACY_SCENERY_SPOTS] = {
    {-20, 0, -19}, {-13, 0, -21}, {15, 0, -20}, {21, 0, -13}, {20, 0, 17}, {12, 0, 21},
    {-15, 0, 20},  {-21, 0, 13},  {-21, 0, -8}, {21, 0, 7},   {-7, 0, 21}, {7, 0, -21}};

glm::vec3 rgb(uint32_t hex) { return theme_color_rgb(hex); }

// Nearest whole number, halves away from zero.
int round_half_away(float v) { return static_cast<int>(std::round(v)); }

// Null when the shader cannot be loaded; the tile is then still built, with a null material on its
// mesh.
std::shared_ptr<eng::Material> grass_material() {
    auto material = eng::GlslMaterial::load(std::string(GRASS_SHADER));
    if (!material) return nullptr;
    material->set_param("grass_texture", eng::Texture::load(std::string(GRASS_TEXTURE)));
    if (eng::os::has_feature("web")) material->set_param("brightness", StageWorld::WEB_GRASS_BRIGHTNESS);
    return material;
}

}  // namespace

// Meant to run once: a second call would add a second set of nodes and append nine more tiles. The
// stage pointer stored here must outlive this object's use of it, since the road strip is attached
// to it later.
void StageWorld::build_world(eng::WorldNode& stage, const std::function<void()>& map_ground) {
    stage_ = &stage;
    build_environment(stage);
    build_lights(stage);
    if (map_ground) map_ground();
    // The test on map_ground sits in the loop condition, so with a map's own ground no tile is
    // made. ground_tiles then stays empty, and update_endless_ground returns at once.
    for (int j = -1; j <= 1 && !map_ground; ++j)
        for (int i = -1; i <= 1; ++i) {
            auto tile = create_ground_tile();
            tile->set_position({GROUND_TILE_SIZE * i, 0.0f, GROUND_TILE_SIZE * j});
            // The push order, x running fastest within z, is the order in which place_tiles
            // counts; changing one without the other would shuffle the tiles.
            ground_tiles.push_back(static_cast<eng::StaticBody*>(stage.add_child(std::move(tile))));
        }
    create_scenery(stage);
    enemies = stage.make_child<eng::WorldNode>("Enemies");
    drops = stage.make_child<eng::WorldNode>("Drops");
    projectiles = stage.make_child<eng::WorldNode>("Projectiles");
}

void StageWorld::build_environment(eng::WorldNode& stage) {
    world_environment = stage.make_child<eng::EnvironmentNode>("WorldEnvironment");
    eng::Environment& env = *world_environment->environment();
    env.background_color = rgb(DEFAULT_ATMOSPHERE.sky);
    env.ambient_color = rgb(DEFAULT_ATMOSPHERE.ambient);
    env.ambient_energy = DEFAULT_ATMOSPHERE.ambient_energy;
    env.filmic_tonemap = true;
    env.fog_enabled = false;
}

void StageWorld::build_lights(eng::WorldNode& stage) {
    // Both lights share this direction, so the compensation light brightens the same faces as the
    // sun and, having no shadow, reaches those in the sun's shade too.
    const glm::vec3 aim{glm::radians(SUN_PITCH_DEG), glm::radians(SUN_YAW_DEG), 0.0f};
    sun_light = stage.make_child<eng::SunLight>("SunLight");
    sun_light->set_rotation(aim);
    sun_light->set_energy(DEFAULT_ATMOSPHERE.sun_energy);
    sun_light->set_shadow(!eng::os::has_feature("mobile"));
    compensation_light = stage.make_child<eng::SunLight>("ObjectLightCompensation");
    compensation_light->set_rotation(aim);
    compensation_light->set_energy(COMPENSATION_ENERGY);
    compensation_light->set_shadow(false);
    // Used directly as a mask, 1 is the bit of layer 1. Ground meshes carry 1u << (2 - 1) = 2, so
    // the two masks share no bit and the ground gets none of this light.
    compensation_light->set_layer_mask(OBJECT_RENDER_LAYER);
}

std::unique_ptr<eng::StaticBody> StageWorld::create_ground_tile() const {
    auto tile = std::make_unique<eng::StaticBody>("GroundTile");
    tile->set_layer_bits(1);
    auto* mesh = tile->make_child<eng::MeshNode>("Mesh");
    mesh->set_mesh(eng::make_plane_mesh({GROUND_TILE_SIZE, GROUND_TILE_SIZE}, 0, 0, grass_material()));
    mesh->set_layer_mask(1u << (GROUND_RENDER_LAYER - 1));
    auto shape = std::make_shared<eng::BoxShape>(glm::vec3(GROUND_TILE_SIZE, GROUND_COLLISION_DEPTH, GROUND_TILE_SIZE));
    auto* collision = tile->make_child<eng::CollisionShapeNode>(shape, "Collision");
    // The box is centred on its node; lowering it by half its depth, 0.2 / 2 = 0.1, brings the top
    // face level with the visible plane at height 0.
    collision->set_position({0.0f, -GROUND_COLLISION_DEPTH / 2, 0.0f});
    return tile;
}

// Goes through the fixed points in order and repeats the model list when it is shorter than the
// points. Turn and size come from the global generator, so the look follows its seed. A model that
// does not load is skipped before its two draws, which shifts the numbers that later users of the
// generator receive.
void StageWorld::create_scenery(eng::WorldNode& stage) {
    legacy_scenery_root = stage.make_child<eng::WorldNode>("LegacyScenery");
    eng::RandomGenerator& rng = eng::global_rng();
    for (int i = 0; i < LEGACY_SCENERY_SPOTS; ++i) {
        auto model =
            eng::ModelLoader::instance(LEGACY_SCENERY_MODELS[static_cast<size_t>(i) % LEGACY_SCENERY_MODELS.size()]);
        if (!model) continue;
        model->set_position(LEGACY_SCENERY_POINTS[i]);
        model->set_yaw(static_cast<float>(rng.randf_range(0.0, 2.0 * M_PI)));
        model->set_scale(glm::vec3(static_cast<float>(rng.randf_range(SCENERY_MIN_SCALE, SCENERY_MAX_SCALE))));
        legacy_scenery_root->add_child(std::move(model));
    }
}

// Lays the 3 x 3 block around the given tile index. For centre (1, 0) the columns stand at x = 0,
// 48 and 96 and the rows at z = -48, 0 and 48. The size check keeps the walk within the list when
// fewer tiles exist.
void StageWorld::place_tiles(glm::ivec2 centre) {
    size_t k = 0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i, ++k)
            if (k < ground_tiles.size())
                ground_tiles[k]->set_position(
                    {(centre.x + i) * GROUND_TILE_SIZE, 0.0f, (centre.y + j) * GROUND_TILE_SIZE});
}

// Moves the block when the hero's nearest tile changes, not with each step. At x = 30, 30 / 48 =
// 0.625 rounds to 1 and the block shifts one tile to the right; at x = 20 it rounds to 0. The hero
// thus stays on the middle tile, with a whole tile of ground around it. The starting origin,
// NO_TILE_ORIGIN, differs from any index near the map, so the first call places the tiles.
void StageWorld::update_endless_ground(const eng::WorldNode* hero) {
    if (!hero || ground_tiles.empty()) return;
    const glm::vec3 p = hero->global_position();
    const glm::ivec2 centre{round_half_away(p.x / GROUND_TILE_SIZE), round_half_away(p.z / GROUND_TILE_SIZE)};
    if (centre == ground_tile_origin) return;
    ground_tile_origin = centre;
    place_tiles(centre);
}

// Safe to call again with the same tier: name, health limit and road are refreshed, and the model
// is left alone. Only max_health changes here, so a caller that wants a certain current health has
// to set it after this call, as the stage does on loading.
void StageWorld::apply_core_tier(VarnholdStructure& core, int tier, int highest_cleared_stage) {
    tier = clamp_core_tier(tier);
    const CoreTierEntry& row = core_tier_entry(tier);
    core.set_yaw(glm::radians(row.yaw_deg));
    if (tier == NO_FOUNDATION_CORE_TIER)
        core.set_meta(VarnholdStructure::META_NO_FOUNDATION, true);
    else
        core.remove_meta(VarnholdStructure::META_NO_FOUNDATION);
    core.foundation_gap = -1.0f;
    core.update_foundation();
    // The tier's strength never waits for its model: a build without the model still plays the
    // tier's name and health.
    const bool model_worn = core.get_meta(VarnholdStructure::META_CORE_TIER, 1).as_int(1) == tier;
    core.structure_name = std::string(row.name);
    core.max_health = row.max_health;
    // Written after model_worn has been read. The other way round the stored tier would equal the
    // new one in each call, and the model would not be swapped.
    core.set_meta(VarnholdStructure::META_CORE_TIER, tier);
    refresh_core_road_decal(highest_cleared_stage);
    if (model_worn) return;
    eng::ModelSource source = eng::ModelSource::Missing;
    auto model = eng::ModelLoader::instance(row.model_path, &source);
    if (!model) {
        if (source == eng::ModelSource::Missing)
            eng::log_error(eng::strformat("主城 Lv%d 模型未打包；保留当前模型", tier));
        else
            eng::log_error(eng::strformat("主城 Lv%d 模型无法实例化；保留当前模型", tier));
        return;
    }
    eng::WorldNode* visual = core.visual();
    if (!visual) return;
    // The new model enters under a temporary name because the old one still holds "Model". The old
    // one is destroyed later and remains a child until then, so it is renamed as well; after that
    // the new one can take "Model", the name the next swap searches for.
    model->set_name("ModelNext");
    model->set_scale(glm::vec3(row.model_scale));
    eng::Node* fresh = visual->add_child(std::move(model));
    fresh->join_group(CAMERA_FADE_GROUP);
    if (eng::Node* old = visual->find_child("Model")) {
        old->set_name("ModelRetired");
        old->destroy_later();
    }
    fresh->set_name("Model");
}

// The higher limit is tested first, since a stage past 45 also passes 12. Cleared stage 11 gives
// no strip, 12 to 44 dirt, 45 and up stone; on a terrain map the path stays empty whatever was
// cleared.
void StageWorld::refresh_core_road_decal(int highest_cleared_stage) {
    std::string_view path;
    if (terrain_loaded)
        path = {};
    else if (highest_cleared_stage >= STONE_ROAD_STAGE)
        path = STONE_ROAD_TEXTURE;
    else if (highest_cleared_stage >= DIRT_ROAD_STAGE)
        path = DIRT_ROAD_TEXTURE;
    // The old strip goes in any case, also when nothing replaces it. Its destruction is deferred,
    // so it gives up its name for the new node, and the pointer is cleared so that the next call
    // does not touch a dying node.
    if (core_road_root) {
        core_road_root->destroy_later();
        core_road_root->set_name("CoreRoadDecalRetired");
        core_road_root = nullptr;
    }
    if (path.empty() || !stage_) return;
    auto texture = eng::Texture::load(std::string(path));
    if (!texture) {
        eng::log_warning(eng::strformat("道路贴花无法加载：%s", std::string(path).c_str()));
        return;
    }
    core_road_root = stage_->make_child<eng::WorldNode>("CoreRoadDecal");
    // Raised 0.025 m so that the strip does not coincide with the ground plane and flicker. The
    // quarter turn below lays its 15 m length along z, from 6.5 - 7.5 = -1, under the core, out to
    // 14.
    core_road_root->set_position(ROAD_POSITION);
    core_road_root->set_yaw(glm::radians(90.0f));
    auto material = std::make_shared<eng::SurfaceMaterial>();
    material->unshaded = true;
    material->transparent = true;
    material->double_sided = true;
    material->albedo_texture = texture;
    auto* road = core_road_root->make_child<eng::MeshNode>("Road");
    road->set_mesh(eng::make_plane_mesh(ROAD_SIZE, 0, 0, material));
    // On the ground layer the strip is skipped by the compensation light, like the tiles around
    // it.
    road->set_layer_mask(1u << (GROUND_RENDER_LAYER - 1));
}

// Starts from the defaults again on each call, so a value set by the previous map's theme does not
// linger when the new theme leaves that key out. Before build_world there is no environment and
// the call does nothing.
void StageWorld::apply_map_atmosphere(const MapTheme& theme) {
    if (!world_environment) return;
    Atmosphere a = DEFAULT_ATMOSPHERE;
    if (theme.sky) a.sky = *theme.sky;
    if (theme.ambient) a.ambient = *theme.ambient;
    if (theme.ambient_energy) a.ambient_energy = *theme.ambient_energy;
    if (theme.sun_color) a.sun_color = *theme.sun_color;
    if (theme.sun_energy) a.sun_energy = *theme.sun_energy;
    if (theme.fog_color) a.fog_color = *theme.fog_color;
    if (theme.fog_density) a.fog_density = *theme.fog_density;
    eng::Environment& env = *world_environment->environment();
    env.background_color = rgb(a.sky);
    env.ambient_color = rgb(a.ambient);
    env.ambient_energy = a.ambient_energy;
    env.fog_enabled = a.fog_density > 0.0f;
    env.fog_color = rgb(a.fog_color);
    env.fog_density = a.fog_density;
    env.fog_sky_affect = 0.0f;
    if (sun_light) {
        sun_light->set_color(rgb(a.sun_color));
        sun_light->set_energy(a.sun_energy);
    }
}

}  // namespace varnhold

// The stage's packaged scenes, built in code: the stage itself, the core and the hero.
#include <string>

#include "engine/core/system.h"
#include "engine//animation/model_loader.h"
#include "engine/physics/collision_shape_node.h"
#include "engine/scene/scene_registry.h"
#include "game/assets/stage_standins.h"
#include "game/campaign/core_tiers.h"
#include "game/enemies/varnhold_enemy.h"
#include "game/hero/hero_scene.h"
#include "game/stage/battle_pools.h"
#include "game/stage/varnhold_stage.h"
#include "game/structures/structure_scenes.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

namespace {

constexpr glm::vec3 CORE_COLLISION_SIZE{6.0f, 5.0f, 5.3f};  // the footprint, 5 m high

// Builds the core in its first-tier dress, and StageWorld::apply_core_tier relies on its layout:
// the swap there looks for a child named "Model" under the visual. No core tier meta is written
// here; the reader there takes a missing one as 1, which matches the tier used below. When the
// model does not load, the core still comes out with its name, health and collision, and "Visual"
// stays empty.
std::unique_ptr<eng::Node> make_core() {
    auto core = std::make_unique<VarnholdStructure>(VarnholdStructure::CORE_NODE_NAME);
    const CoreTierEntry& first = core_tier_entry(1);
    core->structure_name = std::string(first.name);
    core->max_health = first.max_health;
    auto* visual = core->make_child<eng::WorldNode>("Visual");
    if (auto model = eng::ModelLoader::instance(first.model_path)) {
        model->set_name("Model");
        model->set_scale(glm::vec3(first.model_scale));
        visual->add_child(std::move(model))->join_group(StageWorld::CAMERA_FADE_GROUP);
    }
    auto* collision =
        core->make_child<eng::CollisionShapeNode>(std::make_shared<eng::BoxShape>(CORE_COLLISION_SIZE), "Collision");
    // The box is centred on its node, so half the height, 5.0 / 2 = 2.5, puts its underside at the
    // core's origin.
    collision->set_position({0.0f, CORE_COLLISION_SIZE.y / 2, 0.0f});
    return core;
}

}  // namespace

// A path that already has a scene keeps it, because has() is asked before each registration below.
// Repeated calls therefore do not replace these four scenes, and whatever the two calls at the top
// register under the same paths wins.
void register_stage_scenes() {
    register_stage_standins();
    register_structure_scenes();
    auto& scenes = eng::system<eng::SceneRegistry>();
    if (!scenes.has(VarnholdStage::CORE_SCENE)) scenes.register_scene(VarnholdStage::CORE_SCENE, make_core);
    if (!scenes.has(VarnholdStage::PLAYER_SCENE)) scenes.register_scene(VarnholdStage::PLAYER_SCENE, make_hero_scene);
    // The base enemy's scene; the kinds' own scenes fall back to it until they exist.
    const std::string enemy_scene = BattlePools::scene_for(EnemyTypeId::bandit);
    if (!scenes.has(enemy_scene)) scenes.register_scene(enemy_scene, [] { return std::make_unique<VarnholdEnemy>(); });
    if (!scenes.has(VarnholdStage::SCENE_PATH))
        scenes.register_scene(VarnholdStage::SCENE_PATH, [] { return std::make_unique<VarnholdStage>(); });
}

}  // namespace varnhold

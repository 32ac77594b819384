/*
 * Builds the hero's node tree from the Player body downward and hands the caller sole ownership of
 * it. The weapons hang under bone followers, so they move with the hand bones, while the capsule
 * and the health bar sit directly on the body.
 */
#include "game/hero/hero_scene.h"

#include "engine/animation/bone_follower.h"
#include "engine/animation/model_loader.h"
#include "engine/animation/standin_models.h"
#include "engine/animation/standin_props.h"
#include "engine/physics/collision_shape_node.h"
#include "game/assets/stage_standins.h"
#include "game/hero/player.h"
#include "game/structures/world_health_bar.h"

namespace varnhold {

namespace {

// The stand-in rig's hand bones are in centimetres: scale 100 gives metre-sized weapons.
constexpr float HAND_SCALE = 100.0f;

// The node is named after build_tree, so the weapon goes by this name whatever the tree's root was
// called; the pivot then takes ownership.
void add_weapon(eng::WorldNode& pivot, const char* name, eng::MeshData mesh, const eng::Transform3& at) {
    auto node = eng::ModelLoader::build_tree(eng::make_static_model(name, std::move(mesh)));
    node->set_name(name);
    node->set_transform(at);
    pivot.add_child(std::move(node));
}

}  // namespace

std::unique_ptr<eng::Node> make_hero_scene() {
    auto hero = std::make_unique<Player>();
    auto* visual = hero->make_child<eng::WorldNode>("Visual");
    // When no model comes back, the hero is still built, with Visual lacking its Model child but
    // keeping both weapon pivots.
    if (auto model = eng::ModelLoader::instance(HERO_MODEL)) {
        model->set_name("Model");
        visual->add_child(std::move(model));
    }
    auto* bow = visual->make_child<eng::BoneFollower>("BowPivot", "LeftHand");
    add_weapon(*bow, "Duangong", eng::build_bow_mesh(1.0f), {glm::mat3(HAND_SCALE), {0, -4, 0}});
    add_weapon(*bow, "Changgong", eng::build_bow_mesh(1.4f), {glm::mat3(HAND_SCALE), {0, -4, 0}});
    auto* sword = visual->make_child<eng::BoneFollower>("SwordPivot", "RightHand");
    add_weapon(*sword, "Changdao", eng::build_sword_mesh(1.05f), {glm::mat3(HAND_SCALE), {0, -8, 0}});
    auto* collision = hero->make_child<eng::CollisionShapeNode>(
        std::make_shared<eng::CapsuleShape>(Player::TARGET_RADIUS, HERO_HEIGHT), "Collision");
    // The shape is raised by half the height, 0.9 m for 1.8 m, so that the body's origin stays at
    // its foot.
    collision->set_position({0.0f, HERO_HEIGHT / 2, 0.0f});
    hero->make_child<WorldHealthBar>("HealthBar")->set_position({0.0f, HEALTH_BAR_HEIGHT, 0.0f});
    return hero;
}

}  // namespace varnhold

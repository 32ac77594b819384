/*
 * Builds the node tree of a building from its catalogue row. The row gives the footprint, category
 * and scene path, TUNING adds health and body height by id, and make_kind picks the structure
 * class and its special values. build_scene joins these with the model, its clips, collision,
 * health bar and slot marker. register_structure_scenes stores it as a factory for each free scene
 * path, while make_structure_scene runs it directly, so both ways build a row alike.
 */
#include "game/structures/structure_scenes.h"

#include <algorithm>
#include <string>

#include "engine/core/system.h"
#include "engine/physics/collision_shape_node.h"
#include "engine/physics/trigger_area.h"
#include "engine/scene/scene_registry.h"
#include "game/assets/structure_standins.h"
#include "game/campaign/building_catalog.h"
#include "game/structures/structure_clips.h"
#include "game/structures/varnhold_crossbow_turret.h"
#include "game/structures/varnhold_equipment_materials.h"
#include "game/structures/varnhold_hit_effect.h"
#include "game/structures/varnhold_resource_drop.h"
#include "game/structures/varnhold_stakes.h"
#include "game/structures/varnhold_static_attack_structure.h"
#include "game/structures/varnhold_utility_structure.h"
#include "game/structures/world_health_bar.h"

namespace varnhold {

namespace {

// What each scene gives its kind: health, height of its body, and the kind's own values.
struct SceneTuning {
    // Matched against the catalogue row's id. A row without an entry keeps its class's default
    // health and gets a height of 2.
    std::string_view id;
    double max_health;
    // Also places the bar: the watchtower's 5.5 puts the body's centre at 2.75 and the bar at 6.1.
    float height;  // m, of the collision body
};

constexpr SceneTuning TUNING[] = {
    {"wood_stakes", 140, 1.0f},   {"reinforced_stakes", 220, 1.0f}, {"iron_stakes", 320, 1.0f},
    {"wall", 300, 2.4f},          {"reinforced_wall", 420, 2.4f},  {"stone_wall", 650, 2.8f},
    {"iron_wall", 850, 3.0f},     {"royal_wall", 1100, 3.4f},      {"crossbow_turret", 220, 2.0f},
    {"woodpile", 120, 1.2f},      {"flagpole", 100, 3.6f},         {"storage_shed", 180, 2.6f},
    {"annex_hut", 220, 3.5f},     {"watchtower", 260, 5.5f},       {"gatehouse", 700, 5.0f},
    {"trebuchet", 300, 4.0f},     {"repeater_turret", 260, 2.2f},  {"cannon_turret", 300, 1.8f},
    {"heavy_ballista", 360, 2.0f}, {"armory", 400, 3.8f},           {"market", 200, 2.4f},
    {"palace_foundation", 600, 4.2f}, {"powder_magazine", 180, 2.3f}, {"fortified_banner", 140, 4.6f},
};

// Cuts at the last slash, so a/wall gives wall; a path without one is returned whole. The result
// is also the profile that picks the model and the clips, so renaming a scene's last segment
// affects both.
std::string_view file_name(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Values not set here keep the defaults of the class, as the gatehouse's attack_range does. An id
// that matches no branch becomes a plain structure, without an error.
std::unique_ptr<VarnholdStructure> make_kind(std::string_view id) {
    if (id == "wood_stakes" || id == "reinforced_stakes" || id == "iron_stakes") {
        auto s = std::make_unique<VarnholdStakes>();
        s->contact_damage = id == "wood_stakes" ? 10.0 : id == "reinforced_stakes" ? 16.0 : 24.0;
        return s;
    }
    if (id == "crossbow_turret") return std::make_unique<VarnholdCrossbowTurret>();
    if (id == "watchtower" || id == "gatehouse") {
        auto t = std::make_unique<VarnholdStaticAttackStructure>();
        t->attack_visual = std::string(id);
        if (id == "watchtower") {
            t->attack_range = 16.0f;
            t->prioritize_flying = true;
            t->attack_damage = 24.0;
        } else {
            t->targets_per_attack = 2;
            t->attack_damage = 18.0;
        }
        return t;
    }
    if (id == "palace_foundation") {
        auto p = std::make_unique<VarnholdPalaceFoundationStructure>();
        // The name under which add_structure_clips files the idle motion.
        p->idle_animation = "idle";
        p->attack_bonus = 0.10;
        p->core_repair = 150.0;
        return p;
    }
    if (id == "woodpile" || id == "flagpole" || id == "storage_shed" || id == "annex_hut" || id == "armory" ||
        id == "market" || id == "powder_magazine" || id == "fortified_banner") {
        auto u = std::make_unique<VarnholdUtilityStructure>();
        u->idle_animation = "idle";
        if (id == "woodpile") u->wood_bonus = 0.15;
        if (id == "flagpole") u->attack_bonus = 0.08;
        if (id == "storage_shed") u->material_bonus = 0.12;
        if (id == "annex_hut") u->core_repair = 60.0;
        if (id == "armory") u->attack_bonus = 0.18;
        if (id == "market") u->coin_bonus = 0.20;
        if (id == "powder_magazine") u->gunpowder_income = 2;
        if (id == "fortified_banner") u->attack_bonus = 0.15;
        return u;
    }
    // Walls, and the siege rows until they fire: structures that stand and take damage.
    return std::make_unique<VarnholdStructure>();
}

std::unique_ptr<eng::Node> build_scene(const BuildingCatalogEntry& row) {
    const SceneTuning* tuning = std::find_if(std::begin(TUNING), std::end(TUNING), [&](const SceneTuning& t) { return t.id == row.id; });
    const std::string profile(file_name(row.scene));
    auto s = make_kind(row.id);
    s->set_name(profile);
    s->structure_name = std::string(row.display_name);
    s->scene_profile = profile;
    if (tuning != std::end(TUNING)) s->max_health = tuning->max_health;
    const float height = tuning != std::end(TUNING) ? tuning->height : 2.0f;
    // Every barrier, stakes too: lines of either family join by the wall joint rule.
    if (row.category == BuildingCategory::defense) s->join_group("wall");

    auto* visual = s->make_child<eng::WorldNode>("Visual");
    eng::Node* model = visual->add_child(make_structure_model(profile));
    // Reads the parts' rest poses, so it runs on the model as freshly built.
    add_structure_clips(*model, profile);
    // The palace's construction stages sit right under Visual, where the foundation looks for them.
    for (const char* stage : {"Stage1", "Stage2", "Stage3"})
        if (eng::Node* n = model->find_child(stage)) n->reparent(visual);
    // A round building uses its radius for both halves, so the slot marker is sized by the square
    // around the circle.
    const glm::vec2 half = row.placement_radius ? glm::vec2(*row.placement_radius) : row.half_extents;
    std::shared_ptr<eng::Shape> shape;
    if (row.placement_radius) shape = std::make_shared<eng::CylinderShape>(*row.placement_radius, height);
    else shape = std::make_shared<eng::BoxShape>(glm::vec3(half.x * 2, height, half.y * 2));
    auto* collision = s->make_child<eng::CollisionShapeNode>(shape, "Collision");
    // Raised by half its height so that the body stands on the structure's origin instead of
    // reaching below it.
    collision->set_position({0, height / 2, 0});
    auto* bar = s->make_child<WorldHealthBar>("HealthBar");
    bar->hide_when_full = true;
    bar->set_position({0, height + 0.6f, 0});
    s->add_child(make_slot_marker(half.x, half.y));
    if (auto* stakes = dynamic_cast<VarnholdStakes*>(s.get())) {
        auto* area = stakes->make_child<eng::TriggerArea>("DamageArea");
        // The area sits on no layer itself, while the full mask lets it notice bodies on all
        // layers.
        area->set_layer_bits(0);
        area->set_mask_bits(eng::ALL_LAYERS);
        // The zone reaches 0.15 past the footprint on each side, so bodies stopped at the solid
        // shape still overlap it. Half extents of 0.5 give a width of 1.3 instead of 1.0.
        auto* zone = area->make_child<eng::CollisionShapeNode>(
            std::make_shared<eng::BoxShape>(glm::vec3(half.x * 2 + 0.3f, 1.2f, half.y * 2 + 0.3f)), "Zone");
        zone->set_position({0, 0.6f, 0});
    }
    return s;
}

}  // namespace

// The first row with this path wins, and each match returns a new tree that the caller owns.
std::unique_ptr<eng::Node> make_structure_scene(std::string_view scene_path) {
    for (const BuildingCatalogEntry& row : BUILDING_CATALOG)
        if (row.scene == scene_path) return build_scene(row);
    return nullptr;
}

void register_structure_scenes() {
    static bool looks_registered = false;
    if (!looks_registered) {
        looks_registered = true;
        register_equipment_standins();
        register_effect_standins(VarnholdHitEffect::VFX_DIR, VarnholdHitEffect::DISSOLVE_SHADER);
    }
    register_drop_scene();
    auto& scenes = eng::system<eng::SceneRegistry>();
    for (const BuildingCatalogEntry& row : BUILDING_CATALOG) {
        const std::string path(row.scene);
        // A path already taken keeps its scene, even one registered elsewhere.
        if (scenes.has(path)) continue;
        // The factory holds a reference to the row and runs later, so the catalogue has to outlive
        // the registry's entries.
        scenes.register_scene(path, [&row] { return build_scene(row); });
    }
}

}  // namespace varnhold

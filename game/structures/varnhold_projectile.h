#pragma once
// The hero's arrow: a small trigger area that flies at 18 m/s, homes on its target, lifts itself
// over terrain on a planned arc, and finds enemies by one ray along each tick's step and by
// bodies entering its area. It may pierce, add an armour bonus against heavy targets and carry
// the shooter's split and blast callbacks. Pooled arrows park below the world when they retire.
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/physics_types.h"
#include "engine/physics/trigger_area.h"

namespace eng {
class Material;
class MeshNode;
class SpriteNode;
}  // namespace eng

namespace varnhold {

class VarnholdTerrainGenerator;

enum class ArrowStyle { Plain, Multi, Fragment };

class VarnholdProjectile : public eng::TriggerArea {
public:
    static constexpr float SPEED = 18.0f;          // m/s
    static constexpr float MAX_LIFETIME = 2.0f;    // s
    static constexpr glm::vec3 PLAIN_SCALE{0.35f, 0.35f, 1.3f};
    static constexpr float NOCK_OFFSET = 0.275f * 1.3f;  // m from the centre back to the nock
    static constexpr float TRAIL_LENGTH = 1.6f;    // m
    static constexpr float AIM_HEIGHT = 0.8f;      // m above a target's origin
    static constexpr float STEER_RATE = 9.0f;      // share of the turn per second
    static constexpr float GROUND_TEST_AFTER = 1.0f;  // m of flight before the ground can stop it
    static constexpr double PIERCE_DAMAGE = 0.85;  // damage kept after each pierce
    static constexpr float PIERCE_ADVANCE = 0.16f; // m the arrow jumps past a pierced body
    static constexpr uint32_t ARROW_LAYER = 4, ENEMY_MASK = 2;
    static constexpr glm::vec3 PARK_POSITION{0.0f, -50.0f, 0.0f};
    static constexpr const char* TRANSIENT_GROUP = "battle_transient";
    static constexpr const char* ENEMY_GROUP = "enemy";

    // (hit position, the enemy hit, damage at that hit)
    using HitCallback = std::function<void(glm::vec3, eng::Node*, double)>;

    VarnholdProjectile();
    // A new arrow with its mesh, trail and capsule; not active, not in a tree.
    static std::unique_ptr<VarnholdProjectile> create();
    // The arrow's mesh alone (the nocked arrow, an enemy archer's arrow).
    static std::unique_ptr<eng::MeshNode> create_visual();

    // Starts a flight; clears every per-shot field, so the shooter sets those afterwards.
    // A non-finite origin or direction, or a zero direction, flies along −z from the origin (or
    // from where the arrow stands).
    void launch(glm::vec3 origin, glm::vec3 shot_direction, double shot_damage, eng::WorldNode* shot_target);
    // The look from armor_bonus, explode_on_hit and visual_style.
    void refresh_style();
    void retire();
    // One flight tick (what on_tick runs).
    void flight_tick(double dt);
    // A hit on a body: counted once per body, whichever of ray and contact reports it.
    void resolve_hit(eng::Node* body);
    void hit_ground(glm::vec3 at);
    // Lets the arrow pass a body without hitting it (a fragment leaving the enemy it split from).
    void pass_through(eng::Node* body);

    glm::vec3 direction{0.0f, 0.0f, -1.0f};
    float speed = SPEED;
    double damage = 10.0;
    float life = 0.0f;
    eng::ObjectId target = 0;
    bool hit_resolved = false;
    bool impact_sound_played = false;
    bool active = false;
    bool pooled = false;
    bool retiring = false;
    int pierce_remaining = 0;
    double armor_bonus = 0.0;
    ArrowStyle visual_style = ArrowStyle::Plain;
    bool split_on_hit = false;
    HitCallback split_callback;
    bool explode_on_hit = false;
    HitCallback explode_callback;
    std::unordered_set<eng::ObjectId> pierced_ids;
    std::vector<eng::BodyId> pierced_rids;
    float traveled = 0.0f;
    float arc_lift = 0.0f;
    float arc_span = 0.0f;
    glm::vec3 flight_base{0.0f};
    float flat_traveled = 0.0f;
    // The map's terrain at launch; none on flat ground (no arc, no ground test).
    std::shared_ptr<const VarnholdTerrainGenerator> terrain;
    // Bodies hit in all (for tests and the pierce count).
    int hits = 0;

protected:
    void on_enter_tree() override;
    void on_ready() override;
    void on_tick(double dt) override;

private:
    void deactivate();
    void face(glm::vec3 heading);
    void set_style_material(const std::shared_ptr<eng::Material>& material);
    void update_trail();
    void steer(float dt);
    eng::WorldNode* live_target() const;

    eng::MeshNode* mesh_ = nullptr;
    eng::SpriteNode* trail_ = nullptr;
    std::shared_ptr<eng::Material> style_material_;
};

}  // namespace varnhold

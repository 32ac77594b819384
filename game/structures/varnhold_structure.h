#pragma once
// Every building of the base, the core included: a static body with health, in one of three
// states (active, empty slot, ruin), with a health bar, a plinth where the ground under it falls
// away, a reinforcement level with its re-skin and label, and range and line-of-fire answers
// for the kinds that shoot.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/signal.h"
#include "engine/physics/static_body.h"
#include "game/enemies/varnhold_line_of_fire.h"
#include "game/structures/enemy_target.h"

namespace eng {
class CollisionShapeNode;
class Material;
class MeshNode;
class NodeTree;
}  // namespace eng

namespace varnhold {

class WorldHealthBar;

class VarnholdStructure : public eng::StaticBody, public Damageable {
public:
    static constexpr const char* GROUP = "varnhold_structure";
    static constexpr const char* CORE_NODE_NAME = "VarnholdCore";
    // Metadata keys set by the stage and build mode.
    static constexpr const char* META_HALF_EXTENTS = "placement_half_extents";
    static constexpr const char* META_RADIUS = "placement_radius";
    static constexpr const char* META_NO_FOUNDATION = "no_foundation";
    static constexpr const char* META_CORE_TIER = "core_tier";
    static constexpr float FOUNDATION_MIN_GAP = 0.08f;  // metres
    static constexpr float FOUNDATION_SINK = 0.15f;     // metres below the lowest ground
    static constexpr float FOUNDATION_LIFT = 0.05f;     // top above the structure's origin
    static constexpr float FOUNDATION_STEP = 0.02f;     // gaps are snapped to this
    static constexpr float HIGH_GROUND_HEIGHT = 3.0f;   // metres above a target for the bonus
    static constexpr float HIGH_GROUND_RANGE = 1.25f;
    static constexpr float SIGHT_HEIGHT = 2.5f;         // metres above the origin
    static constexpr float TARGET_AIM_HEIGHT = 0.85f;   // metres above an enemy's origin

    explicit VarnholdStructure(std::string name = "VarnholdStructure");
    ~VarnholdStructure() override;

    // Tunable fields (the scenes override them).
    std::string structure_name = "建筑";  // Chinese source text
    double max_health = 160.0;
    bool starts_active = true;
    double max_hit_ratio = 0.0;  // above 0: one hit takes at most this share of max_health
    bool tune_thatch_roof = false;  // dress every mesh under Visual with the thatch material at start
    static constexpr const char* THATCH_SHADER = "shaders/thatch_roof_tuning";
    // The scene the structure was made from, by file name without folder ("crossbow_turret"):
    // picks the material profile and groups copies of one kind. Set by the scene factory.
    std::string scene_profile;

    // State.
    double health = 0.0;
    bool active = false;
    int reinforcement_level = 1;
    float foundation_gap = -1.0f;  // -1: the next update_foundation re-measures
    // Stats before the first reinforcement, by name; filled once by apply_reinforcement_level.
    std::map<std::string, double> reinforcement_base_stats;
    std::shared_ptr<eng::Material> highlight_overlay;

    // Children looked up at start: "Visual" and "Collision" (required), "HealthBar" and
    // "SlotMarker" (optional); "Ruin", "Foundation" and "ReinforcementVisual" made here.
    eng::WorldNode* visual() const { return visual_; }
    eng::CollisionShapeNode* collision() const { return collision_; }
    WorldHealthBar* health_bar() const { return health_bar_; }
    eng::WorldNode* slot_marker() const { return slot_marker_; }
    eng::WorldNode* ruin() const { return ruin_; }
    eng::MeshNode* foundation() const { return foundation_; }
    // A scene without Visual or Collision: one error line, and the building never acts.
    bool inert() const { return inert_; }

    void set_active(bool value, bool refill = false);
    bool is_ruined() const { return !active && health <= 0.0; }
    // Ignored while inactive or for amounts that are not finite and above 0.
    void take_damage(double amount) override;
    // The health gained; 0 when inactive, already full, or the amount is not finite and above 0.
    double repair(double amount);
    void restore_full_health();
    // A ratio that is not a number counts as 0; ±inf clamp.
    void restore_health_ratio(double ratio);
    void restore_health_value(double value);
    // Footprint half sizes along the structure's own x and z: the radius meta, else the half
    // extents meta, else (1, 1).
    glm::vec2 footprint_half_extents() const;
    // Measures the ground under the footprint and sizes the plinth; nothing outside the tree or
    // without footprint metadata; hidden with the no_foundation meta.
    void update_foundation();

    float horizontal_distance_squared_to(glm::vec3 point) const;
    // Within base_range horizontally, ×1.25 when standing 3 m or more above the point.
    bool reaches(glm::vec3 point, float base_range) const;
    // Metres of terrain over the straight line a shot may still arc over (the default 3 m);
    // read once, when the structure's sight is made.
    virtual float line_of_fire_limit() const;
    virtual glm::vec3 sight_origin() const;
    // The enemy, aimed at 0.85 m above its origin, is clear of the terrain from sight_origin, by
    // this structure's own sight (answers kept 0.2 s; a locked target held 0.3 s once hidden).
    bool has_line_of_fire(const eng::WorldNode& enemy, bool locked = false);
    // Made on the first has_line_of_fire; none before.
    const VarnholdLineOfFire::Sight* line_of_sight() const { return line_of_sight_.get(); }

    // Sets the level (clamped 1..20) and scales the stats from the first snapshot.
    void apply_reinforcement_level(int requested_level, bool preserve_health_ratio = true);
    virtual bool is_attack_structure() const { return false; }
    int equipment_tier() const;
    // Every structure's level label; also the visibility new labels get.
    static void show_level_labels(eng::NodeTree& tree, bool value);
    static bool level_labels_visible();
    void refresh_overlay();
    void apply_thatch_roof_material();
    void update_reinforcement_visual();

    eng::Signal<double, double> health_changed;  // current, maximum
    eng::Signal<VarnholdStructure*> destroyed;
    eng::Signal<bool> state_changed;

protected:
    void on_ready() override;
    void on_global_transform_changed() override;
    // Stats that reinforcement scales, by name; kinds add theirs.
    virtual void snapshot_stats(std::map<std::string, double>& out) const;
    virtual void scale_stats(const std::map<std::string, double>& base, int level);
    void feed_health_bar();

private:
    void hide_foundation();
    void update_ruin_visual();
    void build_ruin();

    eng::WorldNode* visual_ = nullptr;
    eng::CollisionShapeNode* collision_ = nullptr;
    WorldHealthBar* health_bar_ = nullptr;
    eng::WorldNode* slot_marker_ = nullptr;
    eng::WorldNode* ruin_ = nullptr;
    eng::MeshNode* foundation_ = nullptr;
    std::unique_ptr<VarnholdLineOfFire::Sight> line_of_sight_;
    bool inert_ = false;
};

}  // namespace varnhold

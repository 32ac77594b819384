#pragma once
// Every building of the base, the core included: a static body with health, an active or ruined
// state, a footprint and a plinth where the ground under it falls away.
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/signal.h"
#include "engine/physics/static_body.h"

namespace eng {
class CollisionShapeNode;
class MeshNode;
}  // namespace eng

namespace varnhold {

class VarnholdStructure : public eng::StaticBody {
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

    explicit VarnholdStructure(std::string name = "VarnholdStructure");

    // Tunable fields (the scenes override them).
    std::string structure_name = "建筑";  // Chinese source text
    double max_health = 160.0;
    bool starts_active = true;
    double max_hit_ratio = 0.0;  // above 0: one hit takes at most this share of max_health

    // State.
    double health = 0.0;
    bool active = false;
    int reinforcement_level = 1;
    float foundation_gap = -1.0f;  // -1: the next update_foundation re-measures

    // Children looked up at start: "Visual" (required by the scenes) and "Collision".
    eng::WorldNode* visual() const { return visual_; }
    eng::CollisionShapeNode* collision() const { return collision_; }
    eng::MeshNode* foundation() const { return foundation_; }

    void set_active(bool value, bool refill = false);
    bool is_ruined() const { return !active && health <= 0.0; }
    // Ignored while inactive or for amounts that are not above 0 (NaN included).
    void take_damage(double amount);
    // The health gained; 0 when inactive or already full.
    double repair(double amount);
    void restore_full_health();
    void restore_health_ratio(double ratio);
    void restore_health_value(double value);
    // Footprint half sizes along the structure's own x and z: the radius meta, else the half
    // extents meta, else (1, 1).
    glm::vec2 footprint_half_extents() const;
    // Measures the ground under the footprint and sizes the plinth; nothing outside the tree or
    // without footprint metadata; hidden with the no_foundation meta.
    void update_foundation();

    eng::Signal<double, double> health_changed;  // current, maximum
    eng::Signal<VarnholdStructure*> destroyed;
    eng::Signal<bool> state_changed;

protected:
    void on_ready() override;

private:
    void hide_foundation();

    eng::WorldNode* visual_ = nullptr;
    eng::CollisionShapeNode* collision_ = nullptr;
    eng::MeshNode* foundation_ = nullptr;
};

}  // namespace varnhold

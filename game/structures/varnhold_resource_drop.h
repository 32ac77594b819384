#pragma once
// The pickup a slain enemy leaves: a small spinning, bobbing model of one resource, experience
// or a healing gourd. Within 4 m of the hero it flies to the hero; on contact it reports its kind
// and amount through `collected` and vanishes. The stage owns the pools and merges loot into
// live drops.
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/physics/trigger_area.h"
#include "game/campaign/resource_kind.h"

namespace varnhold {

class VarnholdResourceDrop : public eng::TriggerArea {
public:
    static constexpr const char* SCENE_PATH = "scenes/gameplay/resource_drop";
    static constexpr double EXPIRE_TIME = 25.0;   // s
    static constexpr float PULL_RADIUS = 4.0f;    // m
    static constexpr float COLLECT_RADIUS = 0.8f; // m
    static constexpr float SHAPE_RADIUS = 0.35f;  // m

    VarnholdResourceDrop();

    DropKind kind = DropKind::wood;
    int amount = 1;
    eng::ObjectId player = 0;  // the hero's body
    double age = 0.0;
    float base_y = 0.45f;
    bool active = true;
    bool retiring = false;

    eng::Signal<DropKind, int> collected;

    // Before the drop enters the tree: the model is chosen when it becomes ready.
    void configure(DropKind drop_kind, int drop_amount, const eng::Node* target);
    void activate_at(glm::vec3 spawn_position, int drop_amount, const eng::Node* target);
    // Emits once per activation; nothing when not live or not in the tree.
    void collect();
    void set_drop_active(bool value);
    void activate();
    void retire();
    void deactivate();
    // Adds loot to a live drop and restarts its 25 s (the stage's merge).
    void merge(int extra);

    static std::string_view model_path(DropKind kind);
    static float model_scale(DropKind kind);

protected:
    void on_ready() override;
    void on_frame(double dt) override;

private:
    void build_visual();
};

// Registers the drop scene (and its stand-in models) in the scene registry.
void register_drop_scene();

}  // namespace varnhold

/*
 * Runs a pickup that spins and bobs where it fell, slides toward its hero when near and reports
 * its kind and amount through the collected signal. Contact, closeness and expiry lead to collect,
 * except that an expired healing drop just retires. Retiring clears active at once but hides the
 * drop and stops its watching at the end of the frame, after which activate_at can use it again.
 * The kind has to be set before the drop becomes ready, because the model is built only then.
 */
#include "game/structures/varnhold_resource_drop.h"

#include <algorithm>
#include <cmath>

#include "engine/core/system.h"
#include "engine/animation/model_loader.h"
#include "engine/physics/collision_shape_node.h"
#include "engine/scene/scene_registry.h"
#include "game/assets/structure_standins.h"

namespace varnhold {

VarnholdResourceDrop::VarnholdResourceDrop() : eng::TriggerArea("ResourceDrop") {}

std::string_view VarnholdResourceDrop::model_path(DropKind kind) {
    switch (kind) {
        case DropKind::wood: return "assets/materials/mucai_optimized";
        case DropKind::stone: return "assets/materials/shiliao_optimized";
        case DropKind::iron: return "assets/materials/tiekuang_optimized";
        case DropKind::gunpowder: return "assets/materials/gunpowder_pack";
        case DropKind::xuantie: return "assets/materials/xuantie_ingot";
        case DropKind::coin: return "assets/materials/tongqian_optimized";
        case DropKind::crystal: return "assets/materials/lingjing_optimized";
        case DropKind::experience: return "assets/materials/jingyanyu_optimized";
        case DropKind::healing: return "assets/materials/xiaoyaohulu_optimized";
    }
    // Reached only by a value outside the enum, which then looks like wood.
    return "assets/materials/mucai_optimized";
}

float VarnholdResourceDrop::model_scale(DropKind kind) { return kind == DropKind::gunpowder ? 0.55f : 0.42f; }

// Leaves position and activity alone. The hero is held by id, and a null target is stored as 0.
void VarnholdResourceDrop::configure(DropKind drop_kind, int drop_amount, const eng::Node* target) {
    kind = drop_kind;
    amount = drop_amount;
    player = target ? target->id() : 0;
}

void VarnholdResourceDrop::build_visual() {
    // A drop whose model fails to load still gets its shape below, so it can be collected though
    // nothing is drawn.
    if (auto model = eng::ModelLoader::instance(model_path(kind))) {
        model->set_name("Model");
        model->set_scale(glm::vec3(model_scale(kind)));
        add_child(std::move(model));
    }
    make_child<eng::CollisionShapeNode>(std::make_shared<eng::SphereShape>(SHAPE_RADIUS), "Shape");
}

void VarnholdResourceDrop::on_ready() {
    eng::TriggerArea::on_ready();
    // Nothing detects a drop; it watches layer 1 and reacts only to its hero.
    set_layer_bits(0);
    set_mask_bits(1);
    body_arrived.connect_to(this, [this](eng::Node* body) {
        if (body && body->id() == player) collect();
    });
    build_visual();
    // Passes the starting state through activate or retire, so visibility, frame updates and
    // watching agree with the flag.
    set_drop_active(active);
}

void VarnholdResourceDrop::activate_at(glm::vec3 spawn_position, int drop_amount, const eng::Node* target) {
    set_global_position(spawn_position);
    amount = drop_amount;
    player = target ? target->id() : 0;
    age = 0.0;
    // The bob swings around this height, so it must be set along with the position, or on_frame
    // would pull the drop back to its old level.
    base_y = spawn_position.y;
    activate();
}

void VarnholdResourceDrop::merge(int extra) {
    amount += extra;
    // Restarts the expiry time, so a drop that keeps growing stays on the ground longer.
    age = 0.0;
}

void VarnholdResourceDrop::collect() {
    // Contact and the distance test can both fire for one pickup; retire clears active, so the
    // second call pays nothing.
    if (!is_inside_tree() || !active) return;
    collected.emit(kind, amount);
    retire();
}

void VarnholdResourceDrop::set_drop_active(bool value) {
    if (value) activate();
    else retire();
}

void VarnholdResourceDrop::activate() {
    active = true;
    retiring = false;
    show();
    set_frame_enabled(true);
    // Watching starts at the end of the frame, once the drop stands at its new place; a drop
    // retired before then stays unwatched.
    defer([this] {
        if (!active) return;
        set_watching(true);
        set_detectable(true);
    });
}

void VarnholdResourceDrop::retire() {
    // A second call before the queued deactivate has run does nothing.
    if (retiring) return;
    active = false;
    retiring = true;
    defer([this] { deactivate(); });
}

void VarnholdResourceDrop::deactivate() {
    active = false;
    hide();
    set_frame_enabled(false);
    set_watching(false);
    set_detectable(false);
    retiring = false;
}

void VarnholdResourceDrop::on_frame(double dt) {
    if (!active) return;
    age += dt;
    set_yaw(rotation().y + 1.8f * static_cast<float>(dt));
    glm::vec3 p = global_position();
    // Computed from base_y instead of added to the last height, so the 8 cm bob does not drift.
    // One swing takes about 2.1 s.
    p.y = base_y + 0.08f * static_cast<float>(std::sin(3.0 * age));
    auto* hero = dynamic_cast<eng::WorldNode*>(player ? eng::object_from_id(player) : nullptr);
    bool reached = false;
    if (hero && hero->is_inside_tree()) {
        const glm::vec3 h = hero->global_position();
        const float d = glm::length(h - p);
        if (d < PULL_RADIUS) {
            const glm::vec3 centre = h + glm::vec3(0.0f, 0.7f, 0.0f);
            const glm::vec3 to = centre - p;
            // The pull grows from 2.5 m/s at the edge of the radius to 5.75 halfway and 9 at the
            // hero.
            const float speed = glm::mix(2.5f, 9.0f, 1.0f - d / PULL_RADIUS);
            const float len = glm::length(to);
            // The step is capped at the remaining distance so a long frame cannot overshoot; the
            // length test avoids dividing by zero.
            if (len > 1e-6f) p += to / len * std::min(len, speed * static_cast<float>(dt));
        }
        // Uses the distance from before this frame's pull, measured to the hero's origin and not
        // to the raised centre.
        reached = d < COLLECT_RADIUS;
    }
    set_global_position(p);
    if (reached) {
        collect();
        return;
    }
    // An uncollected drop is paid out on expiry, while healing is lost.
    if (age > EXPIRE_TIME) {
        if (kind == DropKind::healing) retire();
        else collect();
    }
}

void register_drop_scene() {
    std::vector<std::pair<std::string, std::string>> models;
    // A new DropKind has to be added to this list by hand, or its model gets no entry here.
    for (DropKind k : {DropKind::wood, DropKind::stone, DropKind::iron, DropKind::gunpowder, DropKind::xuantie,
                       DropKind::coin, DropKind::crystal, DropKind::experience, DropKind::healing})
        models.emplace_back(std::string(drop_kind_id(k)), std::string(VarnholdResourceDrop::model_path(k)));
    register_drop_standins(models);
    auto& scenes = eng::system<eng::SceneRegistry>();
    // Lets the function run again without registering the scene twice.
    if (!scenes.has(VarnholdResourceDrop::SCENE_PATH))
        scenes.register_scene(VarnholdResourceDrop::SCENE_PATH, [] { return std::make_unique<VarnholdResourceDrop>(); });
}

}  // namespace varnhold

/*
 * Flies an arrow from launch to parking. Each tick turns the heading toward the target, advances a
 * straight base path, adds the terrain arc on top, then tests that step for enemies and ground
 * before moving. The ray in the tick and the area's contact signal both end in resolve_hit, which
 * deals damage, runs the shooter's callbacks and either lets the arrow pierce on or retires it. A
 * shooter calls launch first, then sets the per-shot fields, then refresh_style, because launch
 * resets them all. The look is shared: meshes and materials are built once and compared by
 * pointer.
 */
#include "game/structures/varnhold_projectile.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collision_shape_node.h"
#include "engine/physics/physics_service.h"
#include "engine/render/camera_node.h"
#include "engine/render/material.h"
#include "engine/render/mesh_node.h"
#include "engine/render/primitives.h"
#include "engine/render/sprite_node.h"
#include "engine/render/texture.h"
#include "engine/scene/tree.h"
#include "game/services/audio_director.h"
#include "game/enemies/varnhold_line_of_fire.h"
#include "game/structures/current_camera.h"
#include "game/structures/enemy_target.h"
#include "game/structures/varnhold_hit_effect.h"

namespace varnhold {

namespace {

// The limit is about 2.6 degrees from vertical; closer than that, the cross product with +y in
// heading_basis gets too short to normalize well.
constexpr float UP_LIMIT = 0.999f;  // |dot(direction, up)| above this faces with −z as up
constexpr float MIN_STEP = 0.001f;
// Serves both as the shortest trail and as the distance the trail reaches ahead of the arrow's
// centre.
constexpr float TRAIL_MIN = 0.15f;
constexpr glm::vec3 GLOW_SCALE{1.5f, 1.5f, 1.3f};
constexpr glm::vec3 PIERCE_GLOW_SCALE{2.0f, 2.0f, 1.7f};
constexpr float FRAGMENT_SCALE = 0.7f;
// 120 ticks of 1/60 s sum to a hair over 2 s in floats; the last tick still ends the flight.
constexpr float LIFE_SLACK = 1e-4f;

glm::vec3 rgb(uint32_t c) { return {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f}; }

std::shared_ptr<eng::SurfaceMaterial> plain(glm::vec3 colour, float metallic = 0.0f) {
    auto m = std::make_shared<eng::SurfaceMaterial>();
    m->albedo_color = glm::vec4(colour, 1.0f);
    m->metallic = metallic;
    return m;
}

std::shared_ptr<eng::SurfaceMaterial> glow(uint32_t colour, float energy) {
    auto m = plain(rgb(colour));
    m->emission_enabled = true;
    m->emission = rgb(colour);
    m->emission_energy = energy;
    return m;
}

// Meshes and materials shared by every arrow of the process.
struct ArrowLooks {
    std::shared_ptr<eng::Mesh> shaft, tip, feather;
    std::shared_ptr<eng::SurfaceMaterial> shaft_material, tip_material, feather_material;
    std::shared_ptr<eng::SurfaceMaterial> pierce_glow, explosive_glow, multi_glow;
};

// Built on the first call and kept for the process. set_style_material tells the looks apart by
// comparing these pointers, so a copy of a material with equal colours would not be recognised as
// plain or pierce.
const ArrowLooks& looks() {
    static const ArrowLooks l = [] {
        ArrowLooks a;
        a.shaft = eng::make_box_mesh({0.035f, 0.035f, 0.55f});
        a.tip = eng::make_cylinder_mesh(0.0f, 0.035f, 0.12f, 4);
        a.feather = eng::make_box_mesh({0.07f, 0.006f, 0.1f});
        a.shaft_material = plain({0.38f, 0.22f, 0.09f});
        a.tip_material = plain({0.65f, 0.68f, 0.7f}, 0.65f);
        a.feather_material = plain({0.85f, 0.79f, 0.64f});
        a.pierce_glow = glow(0xa1d9ff, 1.15f);
        a.explosive_glow = glow(0xff9b32, 1.45f);
        a.multi_glow = glow(0x74e4b6, 0.7f);
        return a;
    }();
    return l;
}

// Axes whose −z is the heading.
glm::mat3 heading_basis(glm::vec3 heading) {
    // The heading must not be zero, or normalize yields NaN; callers test the length first. A
    // heading of (0, 0, -1) gives x = (1, 0, 0) and y = (0, 1, 0), the identity.
    const glm::vec3 d = glm::normalize(heading);
    const glm::vec3 up = std::abs(glm::dot(d, glm::vec3(0, 1, 0))) > UP_LIMIT ? glm::vec3(0, 0, -1) : glm::vec3(0, 1, 0);
    const glm::vec3 z = -d;
    const glm::vec3 x = glm::normalize(glm::cross(up, z));
    return {x, glm::cross(z, x), z};
}

// Spherical interpolation between two unit vectors; opposite ones turn about the vertical.
glm::vec3 slerp_direction(glm::vec3 from, glm::vec3 to, float weight) {
    const float cosine = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    if (angle < 1e-5f) return to;
    // For nearly opposite vectors the division below by sin(angle) would blow up, and the plane of
    // the turn is undefined, so the vertical is chosen as axis.
    if (std::sin(angle) < 1e-4f) {
        const glm::mat3 half_turn = glm::mat3_cast(glm::angleAxis(3.1415927f * weight, glm::vec3(0, 1, 0)));
        return half_turn * from;
    }
    return (std::sin((1.0f - weight) * angle) * from + std::sin(weight * angle) * to) / std::sin(angle);
}

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Null outside a tree or when the root holds no such node, so the caller has to test the result.
AudioDirector* audio_of(const eng::Node& n) {
    return n.tree() ? n.tree()->root()->find_child_of<AudioDirector>(AudioDirector::NODE_NAME) : nullptr;
}

}  // namespace

VarnholdProjectile::VarnholdProjectile() : eng::TriggerArea("Arrow") {}

// The node's −z is the flight direction: the tip sits at −z and the feathers at +z, matching
// heading_basis.
std::unique_ptr<eng::MeshNode> VarnholdProjectile::create_visual() {
    const ArrowLooks& l = looks();
    auto mesh = std::make_unique<eng::MeshNode>("Mesh");
    mesh->set_mesh(l.shaft);
    mesh->set_surface_override(0, l.shaft_material);
    mesh->set_scale(PLAIN_SCALE);
    mesh->set_cast_shadow(false);
    auto* tip = mesh->make_child<eng::MeshNode>("Tip");
    tip->set_mesh(l.tip);
    tip->set_surface_override(0, l.tip_material);
    tip->set_rotation({-1.5707963f, 0.0f, 0.0f});
    // Half the shaft (0.275) plus half the tip (0.06) puts the tip's base flush with the shaft's
    // end.
    tip->set_position({0.0f, 0.0f, -0.335f});
    tip->set_cast_shadow(false);
    for (int k = 0; k < 2; ++k) {
        auto* feather = mesh->make_child<eng::MeshNode>("Feather" + std::to_string(k));
        feather->set_mesh(l.feather);
        feather->set_surface_override(0, l.feather_material);
        feather->set_position({0.0f, 0.0f, 0.17f});
        // The second feather is turned a quarter about the shaft, so the two plates form a cross.
        feather->set_rotation({0.0f, 0.0f, k == 0 ? 0.0f : 1.5707963f});
        feather->set_cast_shadow(false);
    }
    return mesh;
}

std::unique_ptr<VarnholdProjectile> VarnholdProjectile::create() {
    auto arrow = std::make_unique<VarnholdProjectile>();
    // The tree of nodes owns the mesh and trail; mesh_ and trail_ only point at them.
    arrow->mesh_ = static_cast<eng::MeshNode*>(arrow->add_child(create_visual()));
    // Matches what create_visual has just applied, so the first plain launch finds nothing to
    // swap.
    arrow->style_material_ = looks().shaft_material;
    arrow->trail_ = arrow->make_child<eng::SpriteNode>("Trail");
    arrow->trail_->set_visible(false);
    arrow->trail_->set_cast_shadow(false);
    auto* shape = arrow->make_child<eng::CollisionShapeNode>(std::make_shared<eng::CapsuleShape>(0.08f, 0.55f), "Collision");
    // A quarter turn about x carries the y axis onto z, laying the capsule along the flight.
    shape->set_rotation({1.5707963f, 0.0f, 0.0f});
    arrow->set_visible(false);
    return arrow;
}

void VarnholdProjectile::on_enter_tree() {
    eng::TriggerArea::on_enter_tree();
    join_group(TRANSIENT_GROUP);
}

void VarnholdProjectile::on_ready() {
    set_layer_bits(ARROW_LAYER);
    set_mask_bits(ENEMY_MASK);
    body_arrived.connect_to(this, [this](eng::Node* body) {
        // Contacts can still arrive while the arrow is idle, hence the test of active. If the ray
        // has already reported the same body, resolve_hit drops the second report.
        if (active && body && body->in_group(ENEMY_GROUP) && dynamic_cast<Damageable*>(body)) resolve_hit(body);
    });
    // An arrow launched before it became ready keeps its flight; any other is parked and hidden
    // here.
    if (!active) deactivate();
}

void VarnholdProjectile::launch(glm::vec3 origin, glm::vec3 shot_direction, double shot_damage,
                                eng::WorldNode* shot_target) {
    // A bad origin falls back to where the arrow stands, and to the parking place if that is not
    // finite either, so NaN does not reach the transform.
    if (!finite(origin)) origin = is_inside_tree() ? global_position() : position();
    if (!finite(origin)) origin = PARK_POSITION;
    set_global_position(origin);
    const bool usable = finite(shot_direction) && glm::dot(shot_direction, shot_direction) > 1e-12f;
    direction = usable ? glm::normalize(shot_direction) : glm::vec3(0.0f, 0.0f, -1.0f);
    damage = std::isfinite(shot_damage) ? shot_damage : 0.0;
    // Only the id is kept, so a target freed in flight is looked up as gone instead of leaving a
    // dangling pointer.
    target = shot_target ? shot_target->id() : 0;
    life = MAX_LIFETIME;
    traveled = 0.0f;
    // Clearing retiring here is what makes a parking step still queued from the previous flight do
    // nothing.
    hit_resolved = impact_sound_played = retiring = split_on_hit = explode_on_hit = false;
    split_callback = nullptr;
    explode_callback = nullptr;
    pierce_remaining = 0;
    pierced_ids.clear();
    pierced_rids.clear();
    armor_bonus = 0.0;
    visual_style = ArrowStyle::Plain;
    speed = SPEED;
    hits = 0;
    flight_base = origin;
    flat_traveled = arc_lift = arc_span = 0.0f;
    terrain = VarnholdLineOfFire::terrain_of(tree());
    if (eng::WorldNode* aim_at = live_target(); aim_at && terrain) {
        const glm::vec3 aim = aim_at->global_position() + glm::vec3(0.0f, AIM_HEIGHT, 0.0f);
        // A blocked shot flies without an arc (and normally ends on the ground).
        const float lift = VarnholdLineOfFire::plan_on(terrain.get(), origin, aim);
        arc_lift = std::isfinite(lift) ? lift : 0.0f;
        // The span is measured flat, since arc progress is flat distance flown divided by this
        // value.
        arc_span = std::hypot(aim.x - origin.x, aim.z - origin.z);
    }
    // Has to follow the resets above: the scale depends on visual_style and the trail on
    // armor_bonus.
    set_style_material(looks().shaft_material);
    face(direction);
    active = true;
    set_visible(true);
    set_tick_enabled(true);
    // The area starts watching at the end of the frame, once it stands where it was launched.
    defer([this] {
        if (!active) return;
        set_watching(true);
        set_detectable(true);
    });
}

// Gives null once the target is freed, out of the tree, dead or out of play; steer then leaves the
// heading alone and the arrow flies straight on. A node without an EnemyTarget counts as live as
// long as it is in the tree.
eng::WorldNode* VarnholdProjectile::live_target() const {
    auto* node = dynamic_cast<eng::WorldNode*>(target ? eng::object_from_id(target) : nullptr);
    if (!node || !node->is_inside_tree()) return nullptr;
    const EnemyTarget* t = enemy_target_of(node);
    return !t || (!t->target_is_dead() && t->target_in_play()) ? node : nullptr;
}

void VarnholdProjectile::face(glm::vec3 heading) {
    if (!finite(heading) || glm::dot(heading, heading) < 1e-12f) return;
    set_basis(heading_basis(heading));
}

void VarnholdProjectile::on_tick(double dt) { flight_tick(dt); }

void VarnholdProjectile::steer(float dt) {
    eng::WorldNode* aim_at = live_target();
    if (!aim_at) return;
    const glm::vec3 aim = aim_at->global_position() + glm::vec3(0.0f, AIM_HEIGHT, 0.0f);
    // Aims from the base path, not from the lifted position, so the arc's height does not bend the
    // homing direction.
    const glm::vec3 to = aim - flight_base;
    if (glm::dot(to, to) < 1e-12f) return;
    // At 60 ticks a second the weight is 9/60 = 0.15, so a target 90 degrees off turns the arrow
    // 13.5 degrees in one tick. The clamp keeps a long tick from turning past the target.
    const float weight = std::clamp(STEER_RATE * dt, 0.0f, 1.0f);
    const glm::vec3 turned = slerp_direction(direction, glm::normalize(to), weight);
    if (finite(turned) && glm::dot(turned, turned) > 1e-12f) direction = glm::normalize(turned);
    // A moving target changes the remaining distance, so the span is renewed: 6 m flown and 4 m
    // left make 10, and the arc stands at 0.6.
    if (arc_lift > 0.0f) arc_span = flat_traveled + std::hypot(aim.x - flight_base.x, aim.z - flight_base.z);
}

void VarnholdProjectile::flight_tick(double dt) {
    if (!active) return;
    const float step_time = static_cast<float>(dt);
    steer(step_time);
    // At 18 m/s and 1/60 s a step is 0.3 m, so the ray below covers the whole step rather than
    // just its end point.
    const glm::vec3 step = direction * speed * step_time;
    const glm::vec3 next_base = flight_base + step;
    const float next_flat = flat_traveled + std::hypot(step.x, step.z);
    glm::vec3 next = next_base;
    if (arc_lift > 0.0f && arc_span > 0.001f) next.y += VarnholdLineOfFire::arc_offset(arc_lift, next_flat / arc_span);
    const glm::vec3 here = global_position();
    // Measured before the move; a step of a millimetre or less keeps the old basis, as its
    // direction would be mostly rounding noise.
    const bool turns = glm::distance(here, next) > MIN_STEP;
    if (tree()) {
        eng::QueryFilter filter;
        filter.mask = ENEMY_MASK;
        // Without this the ray could stop at a body already pierced; resolve_hit would ignore it
        // and the return below would hold the arrow in place.
        filter.exclude = pierced_rids;
        if (auto hit = eng::physics_world(*tree()).cast_ray(here, next, filter)) {
            auto* body = dynamic_cast<eng::Node*>(hit->collider);
            if (body && body->in_group(ENEMY_GROUP) && dynamic_cast<Damageable*>(body)) {
                // The tick ends without taking the step. An arrow that pierces has been moved by
                // resolve_hit and flies on next tick.
                resolve_hit(body);
                return;
            }
        }
    }
    // Enemies are tested first, so a step that meets both an enemy and the ground counts as a hit.
    // With steps of 0.3 m the ground test starts on the fifth tick, after 1.2 m.
    if (terrain && traveled > GROUND_TEST_AFTER) {
        const float height = VarnholdLineOfFire::ground_height(terrain.get(), next);
        if (next.y < height) {
            hit_ground({next.x, height, next.z});
            return;
        }
    }
    flight_base = next_base;
    flat_traveled = next_flat;
    // One transform change a tick: the body follows it once.
    eng::Transform3 placed = global_transform();
    // The nose follows the real movement, arc included, while direction keeps describing the base
    // path only.
    if (turns) placed.basis = heading_basis(next - here);
    placed.origin = next;
    set_global_transform(placed);
    traveled += speed * step_time;
    update_trail();
    life -= step_time;
    if (life <= LIFE_SLACK) retire();
}

void VarnholdProjectile::hit_ground(glm::vec3 at) {
    VarnholdHitEffect::spawn(parent(), at, HitEffectStyle::ground_slam, 0.3f);
    retire();
}

// Fills two records: the object id makes resolve_hit ignore the body, and the physics id takes it
// out of the ray. A body without a physics id enters only the first.
void VarnholdProjectile::pass_through(eng::Node* body) {
    if (!body) return;
    pierced_ids.insert(body->id());
    if (auto* physical = dynamic_cast<eng::BodyNode*>(body); physical && physical->body_id())
        pierced_rids.push_back(physical->body_id());
}

void VarnholdProjectile::resolve_hit(eng::Node* body) {
    if (!body || hit_resolved || !active || pierced_ids.contains(body->id())) return;
    auto* victim = dynamic_cast<Damageable*>(body);
    if (!victim) return;
    // Closes the arrow to further hits while damage and callbacks run, since those may report
    // another contact. Only a pierce or a new launch opens it again.
    hit_resolved = true;
    pass_through(body);
    ++hits;
    const auto* heavy = dynamic_cast<const HeavyArrowTarget*>(body);
    const bool armoured = armor_bonus > 0.0 && heavy && heavy->is_heavy_arrow_target();
    const glm::vec3 at = global_position();
    // The body may be parked by this very hit; the arrow keeps what it needs first.
    const eng::ObjectId body_id = body->id();
    // Damage 10 with a bonus of 0.5 deals 15 to a heavy target. The raised amount is not stored,
    // so callbacks and later pierces work from the plain damage.
    const double amount = armoured ? damage * (1.0 + armor_bonus) : damage;
    if (std::isfinite(amount) && amount > 0.0) victim->take_damage(amount);
    if (armoured) VarnholdHitEffect::spawn(parent(), at, HitEffectStyle::armor, 0.85f, direction);
    const bool explosive = explode_on_hit && explode_callback;
    if (!impact_sound_played) {
        impact_sound_played = true;
        if (AudioDirector* audio = audio_of(*this))
            audio->play_sfx(explosive ? "enhanced_explosive_arrow" : armoured ? "enhanced_piercing_hit" : "arrow_hit", this);
    }
    // Looked up afresh after the damage; it is null if the body was freed, so callbacks must
    // accept a null enemy.
    eng::Node* still = dynamic_cast<eng::Node*>(eng::object_from_id(body_id));
    if (explosive) {
        // Cleared before the call so the blast runs once per flight, even when the arrow pierces
        // on; the split below works the same way.
        explode_on_hit = false;
        explode_callback(at, still, damage);
    }
    if (split_on_hit && split_callback) {
        split_on_hit = false;
        split_callback(at, still, damage);
    }
    if (!active) return;  // a callback retired it
    // A count of 2 allows three bodies in all, with damage going 10, 8.5, 7.225. Homing ends at
    // the first pierce, as the target may lie behind the arrow.
    if (pierce_remaining > 0) {
        target = 0;
        if (!armoured && !explosive) VarnholdHitEffect::spawn(parent(), at, HitEffectStyle::pierce, 0.35f, direction);
        --pierce_remaining;
        damage *= PIERCE_DAMAGE;
        // Base path and node move by the same amount; shifting only one would make the arrow jump
        // by the difference on the next tick.
        flight_base += direction * PIERCE_ADVANCE;
        set_global_position(global_position() + direction * PIERCE_ADVANCE);
        hit_resolved = false;
        return;
    }
    retire();
}

// Stops the flight at once. An unpooled arrow is destroyed, while a pooled one stays in the tree
// for the next launch.
void VarnholdProjectile::retire() {
    if (retiring) return;
    active = false;
    retiring = true;
    target = 0;
    set_tick_enabled(false);
    if (!pooled) {
        destroy_later();
        return;
    }
    // Parked at the end of the frame, unless it was launched again meanwhile.
    defer([this] {
        if (retiring) deactivate();
    });
}

void VarnholdProjectile::deactivate() {
    active = false;
    retiring = false;
    set_visible(false);
    set_tick_enabled(false);
    set_watching(false);
    set_detectable(false);
    set_global_position(PARK_POSITION);
}

// ---- Look ------------------------------------------------------------------------------------

void VarnholdProjectile::refresh_style() {
    const ArrowLooks& l = looks();
    // The order sets the precedence: an arrow with both an armour bonus and a blast shows the
    // pierce look.
    if (armor_bonus > 0.0) return set_style_material(l.pierce_glow);
    if (explode_on_hit) return set_style_material(l.explosive_glow);
    if (visual_style != ArrowStyle::Plain) return set_style_material(l.multi_glow);
    set_style_material(l.shaft_material);
}

void VarnholdProjectile::set_style_material(const std::shared_ptr<eng::Material>& material) {
    const ArrowLooks& l = looks();
    if (!mesh_) return;
    const bool is_plain = material == l.shaft_material;
    // Skips only the material swap. Scale and trail are still redone, because Multi and Fragment
    // share one material but differ in size.
    if (style_material_ != material) {
        style_material_ = material;
        mesh_->set_surface_override(0, material);
        for (size_t i = 0; i < mesh_->child_count(); ++i) {
            auto* part = dynamic_cast<eng::MeshNode*>(mesh_->child(i));
            if (!part) continue;
            const bool tip = part->name() == "Tip";
            // A glowing style covers tip and feathers with one material; going back to plain must
            // give each part its own again.
            part->set_surface_override(0, is_plain ? (tip ? l.tip_material : l.feather_material) : material);
        }
    }
    glm::vec3 scale = is_plain ? PLAIN_SCALE : material == l.pierce_glow ? PIERCE_GLOW_SCALE : GLOW_SCALE;
    if (visual_style == ArrowStyle::Fragment) scale *= FRAGMENT_SCALE;
    mesh_->set_scale(scale);
    const char* file = material == l.explosive_glow ? "trail_fire.png" : is_plain ? nullptr : "trail_pierce.png";
    std::shared_ptr<eng::Texture> picture = file ? VarnholdHitEffect::texture(file) : nullptr;
    if (!trail_) return;
    if (!picture || picture->width() <= 0) {
        trail_->set_visible(false);
        return;
    }
    trail_->set_texture(picture);
    // Makes the picture one unit wide at scale 1, so update_trail can use the length in metres as
    // its scale.
    trail_->set_pixel_size(1.0f / static_cast<float>(picture->width()));
    trail_->set_tint(material == l.multi_glow ? glm::vec4(rgb(0x82ff8c), 1.0f) : glm::vec4(1.0f));
    trail_->set_double_sided(true);
    trail_->set_visible(true);
    update_trail();
}

void VarnholdProjectile::update_trail() {
    if (!trail_ || !trail_->visible() || !tree()) return;
    const float factor = armor_bonus > 0.0 ? 1.35f : visual_style == ArrowStyle::Fragment ? 0.6f : 0.85f;
    // Grows from 0.15 m as the arrow leaves the bow, up to 1.6 × 0.85 = 1.36 m, or 2.16 m with an
    // armour bonus and 0.96 m for a fragment.
    const float length = std::clamp(traveled + TRAIL_MIN, TRAIL_MIN, TRAIL_LENGTH * factor);
    const float thickness = armor_bonus > 0.0 ? 1.4f : visual_style == ArrowStyle::Fragment ? 0.65f : 1.0f;
    const glm::vec3 heading = -global_transform().basis[2];
    if (glm::dot(heading, heading) < 1e-12f) return;
    eng::CameraNode* camera = current_camera(*tree());
    const glm::vec3 back = camera ? camera->global_transform().basis[2] : glm::vec3(0, 1, 0);
    const glm::mat3 axes = VarnholdHitEffect::facing_basis(heading, back);
    eng::Transform3 placed;
    // Height is scaled by length too, so the picture keeps its proportions and thickness alone
    // fattens or thins it.
    placed.basis = glm::mat3(axes[0] * length, axes[1] * (length * thickness), axes[2]);
    // Sets the centre back so that the front edge stays 0.15 m ahead of the arrow at any length: a
    // 1.36 m trail is centred 0.53 m behind.
    placed.origin = global_position() - glm::normalize(heading) * (length * 0.5f - TRAIL_MIN);
    trail_->set_global_transform(placed);
}

}  // namespace varnhold

/*
 * Keeps a building's health, visibility, collision and signals in step. Damage and the restore
 * calls change health and then go through set_active, which switches the child nodes and tells
 * listeners; a hit that leaves health above 0 and a repair only feed the bar and emit. Start-up
 * finds the children first, because set_active works on those pointers. Reinforcement rescales
 * stats from one stored snapshot, and the plinth is measured again whenever the building's
 * transform changes.
 */
#include "game/structures/varnhold_structure.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/collision_shape_node.h"
#include "engine/render/glsl_material.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/mesh_node.h"
#include "engine/render/primitives.h"
#include "engine/scene/tree.h"
#include "game/campaign/varnhold_equipment_tier.h"
#include "game/map/varnhold_map_manager.h"
#include "game/services/audio_director.h"
#include "game/structures/varnhold_equipment_materials.h"
#include "game/structures/world_health_bar.h"

namespace varnhold {

namespace {

bool g_level_labels_visible = true;

std::shared_ptr<eng::SurfaceMaterial> foundation_material() {
    // One material shared by every plinth, so a change to it would show under all buildings.
    static const auto material = [] {
        auto m = std::make_shared<eng::SurfaceMaterial>();
        // Stone grey under the rock texture's tint (0.86, 0.84, 0.8).
        m->albedo_color = {0.86f * 0.62f, 0.84f * 0.6f, 0.8f * 0.58f, 1.0f};
        m->roughness = 0.92f;
        m->triplanar = true;
        m->uv_scale = glm::vec3(0.5f);
        return m;
    }();
    return material;
}

// The map manager's ground (flat at height 0 without one or without terrain).
float ground_height_at(const eng::Node& node, const glm::vec3& p) {
    return static_cast<float>(VarnholdMapManager::ground_y(node.tree(), p.x, p.z));
}

}  // namespace

VarnholdStructure::VarnholdStructure(std::string name) : eng::StaticBody(std::move(name)) {}
VarnholdStructure::~VarnholdStructure() = default;

void VarnholdStructure::on_ready() {
    join_group(GROUP);
    visual_ = dynamic_cast<eng::WorldNode*>(find_child("Visual"));
    collision_ = find_child_of<eng::CollisionShapeNode>("Collision");
    health_bar_ = find_child_of<WorldHealthBar>("HealthBar");
    slot_marker_ = dynamic_cast<eng::WorldNode*>(find_child("SlotMarker"));
    if (!visual_ || !collision_) {
        eng::log_error("structures: " + name() + " lacks Visual or Collision and stays idle");
        // Setup still goes on and switches whichever children exist, but take_damage now returns
        // at once.
        inert_ = true;
    }
    set_transform_notify(true);
    // Deferred, so the first measurement comes after this ready call; later ones come from
    // transform changes.
    defer([this] { update_foundation(); });
    if (tune_thatch_roof) apply_thatch_roof_material();
    // The refill lifts health from its default 0 to max_health, which a scene may have overridden.
    set_active(starts_active, true);
}

void VarnholdStructure::on_global_transform_changed() {
    eng::StaticBody::on_global_transform_changed();
    // Transform changes before ready are skipped; the deferred call in on_ready covers them.
    if (is_ready()) update_foundation();
}

void VarnholdStructure::feed_health_bar() {
    if (health_bar_) health_bar_->set_health(health, max_health);
}

void VarnholdStructure::set_active(bool value, bool refill) {
    active = value;
    // A building switched on with health left keeps it, say 40 of 160; only a refill or an empty
    // bar fills it. This comes first because the bar and the signals below report the result.
    if (active && (refill || health <= 0.0)) health = max_health;
    if (visual_) visual_->set_visible(active);
    if (collision_) collision_->set_disabled_deferred(!active);
    if (health_bar_) {
        // Fed first: a bar that hides when full decides its own visibility while active.
        feed_health_bar();
        if (!active) health_bar_->hide();
        else if (!health_bar_->hide_when_full) health_bar_->show();
    }
    if (slot_marker_) slot_marker_->set_visible(!active);
    update_ruin_visual();
    // Both signals go out even if the state did not change, as when an active building is
    // restored, so listeners must accept repeats.
    state_changed.emit(active);
    health_changed.emit(health, max_health);
}

void VarnholdStructure::take_damage(double amount) {
    if (inert_ || !active || !std::isfinite(amount) || !(amount > 0.0)) return;
    // With max_health 160 and a ratio of 0.25, a hit of 500 takes 40, so a full building survives
    // at least three hits.
    if (max_hit_ratio > 0.0) amount = std::min(amount, max_health * max_hit_ratio);
    health = std::max(0.0, health - amount);
    feed_health_bar();
    health_changed.emit(health, max_health);
    if (health > 0.0) return;
    // Goes inactive before destroyed is emitted: listeners then find is_ruined true, and a further
    // hit stops at the guard above, so one fall is reported once. This call also emits
    // health_changed a second time.
    set_active(false);
    if (name() != CORE_NODE_NAME && tree()) {
        if (auto* audio = tree()->root()->find_child_of<AudioDirector>(AudioDirector::NODE_NAME))
            audio->play_sfx("building_destroy", this);
    }
    destroyed.emit(this);
}

double VarnholdStructure::repair(double amount) {
    if (!active || health >= max_health || !std::isfinite(amount) || !(amount > 0.0)) return 0.0;
    const double before = health;
    health = std::min(max_health, health + amount);
    feed_health_bar();
    health_changed.emit(health, max_health);
    // Reports what was really gained: 30 given to 150 of 160 returns 10.
    return health - before;
}

void VarnholdStructure::restore_full_health() {
    // Set before activation, so this also revives a ruin and no refill flag is needed.
    health = max_health;
    set_active(true);
}

void VarnholdStructure::restore_health_ratio(double ratio) {
    // NaN is replaced before the clamp, which would let it through because every comparison with
    // it is false.
    health = max_health * std::clamp(std::isnan(ratio) ? 0.0 : ratio, 0.0, 1.0);
    set_active(health > 0.0);
}

void VarnholdStructure::restore_health_value(double value) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    health = std::clamp(std::isnan(value) ? 0.0 : value, 0.0, std::max(0.0, max_health));
    set_active(health > 0.0);
}

glm::vec2 VarnholdStructure::footprint_half_extents() const {
    if (has_meta(META_RADIUS)) {
        const float r = static_cast<float>(get_meta(META_RADIUS).as_float());
        return {r, r};
    }
    if (has_meta(META_HALF_EXTENTS)) return get_meta(META_HALF_EXTENTS).as_vec2();
    return {1.0f, 1.0f};
}

void VarnholdStructure::hide_foundation() {
    if (foundation_) foundation_->hide();
}

void VarnholdStructure::update_foundation() {
    if (!is_inside_tree() || !(has_meta(META_HALF_EXTENTS) || has_meta(META_RADIUS))) return;
    if (has_meta(META_NO_FOUNDATION)) {
        hide_foundation();
        return;
    }
    const glm::vec2 half = footprint_half_extents();
    const eng::Transform3& t = global_transform();
    // Normalizing drops the building's scale but keeps its turn, so the sample points follow a
    // rotated footprint.
    const glm::vec3 ax = glm::normalize(t.basis[0]);
    const glm::vec3 az = glm::normalize(t.basis[2]);
    const glm::vec3 origin = t.origin;
    float lowest = ground_height_at(*this, origin);
    // With the origin this makes nine samples: four corners and four edge middles. The lowest one
    // sets the plinth's depth.
    constexpr float CORNERS[8][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const auto& c : CORNERS)
        lowest = std::min(lowest, ground_height_at(*this, origin + ax * (c[0] * half.x) + az * (c[1] * half.y)));
    // An origin at 1.0 over lowest ground at 0.632 gives 0.368, snapped to 0.36. Snapping lets the
    // equality test below skip rebuilding the mesh for tiny moves.
    const float gap = std::round((origin.y - lowest) / FOUNDATION_STEP) * FOUNDATION_STEP;
    if (gap == foundation_gap) return;
    foundation_gap = gap;
    // Also catches negative gaps, where even the lowest sample lies above the origin.
    if (gap < FOUNDATION_MIN_GAP) {
        hide_foundation();
        return;
    }
    if (!foundation_) foundation_ = make_child<eng::MeshNode>("Foundation");
    // For a gap of 0.36 the box is 0.56 high and centred at -0.23: its top is at 0.05 and its
    // bottom at -0.51, which is 0.15 under the lowest ground.
    const float height = gap + FOUNDATION_SINK + FOUNDATION_LIFT;
    foundation_->set_mesh(eng::make_box_mesh({2 * half.x * 0.94f, height, 2 * half.y * 0.94f}, foundation_material()));
    foundation_->set_position({0, FOUNDATION_LIFT - height / 2, 0});
    foundation_->show();
}

float VarnholdStructure::horizontal_distance_squared_to(glm::vec3 point) const {
    const glm::vec3 p = global_position();
    const float dx = point.x - p.x, dz = point.z - p.z;
    return dx * dx + dz * dz;
}

bool VarnholdStructure::reaches(glm::vec3 point, float base_range) const {
    // Squares are compared to avoid a root. A range of 14 m becomes 17.5 from high ground, so a
    // point 16 m away (256) is within 306.25 but not within 196.
    const float reach = global_position().y - point.y >= HIGH_GROUND_HEIGHT ? base_range * HIGH_GROUND_RANGE : base_range;
    return horizontal_distance_squared_to(point) <= reach * reach;
}

float VarnholdStructure::line_of_fire_limit() const { return VarnholdLineOfFire::DEFAULT_MAX_OBSTRUCTION; }

glm::vec3 VarnholdStructure::sight_origin() const { return global_position() + glm::vec3(0, SIGHT_HEIGHT, 0); }

bool VarnholdStructure::has_line_of_fire(const eng::WorldNode& enemy, bool locked) {
    // Made on first use and not in the constructor, where the virtual limit would still resolve to
    // this class's own version. It is then kept, because it remembers earlier answers.
    if (!line_of_sight_) line_of_sight_ = std::make_unique<VarnholdLineOfFire::Sight>(line_of_fire_limit());
    return line_of_sight_->can_see(tree(), sight_origin(), enemy, TARGET_AIM_HEIGHT, locked);
}

void VarnholdStructure::snapshot_stats(std::map<std::string, double>& out) const { out["max_health"] = max_health; }

void VarnholdStructure::scale_stats(const std::map<std::string, double>& base, int level) {
    // at() throws if the snapshot lacks this name, so an overriding snapshot_stats must call the
    // base one.
    max_health = base.at("max_health") * VarnholdEquipmentTier::health_multiplier(level);
}

void VarnholdStructure::apply_reinforcement_level(int requested_level, bool preserve_health_ratio) {
    // Taken before max_health changes: 80 of 160 is 0.5, and if the maximum becomes 240 health
    // becomes 120. A maximum of 0 counts as full.
    const double old_ratio = max_health > 0.0 ? health / max_health : 1.0;
    // Filled only while empty, so a max_health set directly after the first call is overwritten by
    // the next one.
    if (reinforcement_base_stats.empty()) snapshot_stats(reinforcement_base_stats);
    reinforcement_level = VarnholdEquipmentTier::clamp_level(requested_level);
    scale_stats(reinforcement_base_stats, reinforcement_level);
    if (preserve_health_ratio) health = max_health * std::clamp(std::isnan(old_ratio) ? 1.0 : old_ratio, 0.0, 1.0);
    feed_health_bar();
    health_changed.emit(health, max_health);
    update_reinforcement_visual();
}

int VarnholdStructure::equipment_tier() const { return VarnholdEquipmentTier::tier_of(reinforcement_level); }

bool VarnholdStructure::level_labels_visible() { return g_level_labels_visible; }

void VarnholdStructure::show_level_labels(eng::NodeTree& tree, bool value) {
    g_level_labels_visible = value;
    tree.for_each_in_group(GROUP, [value](eng::Node* n) {
        // Structures without a label yield null here and are passed over; the stored flag covers
        // labels made later.
        if (auto* label = dynamic_cast<eng::WorldNode*>(n->find_path("ReinforcementVisual/LevelLabel")))
            label->set_visible(value);
    });
}

void VarnholdStructure::apply_thatch_roof_material() {
    if (!visual_) return;
    auto code = eng::ShaderCode::load(THATCH_SHADER);
    // Without the shader the meshes keep their own materials.
    if (!code) return;
    // One material per structure: later models under Visual keep their own.
    auto m = std::make_shared<eng::GlslMaterial>(code);
    const std::string base = "assets/buildings/zhucheng_Lv1_caowu_optimized_texture_pbr_20250901";
    if (auto t = eng::Texture::load(base)) m->set_param("albedo_texture", t);
    if (auto t = eng::Texture::load(base + "_normal")) m->set_param("normal_texture", t);
    if (auto t = eng::Texture::load(base + "_metallic-texture_pbr_20250901_roughness"))
        m->set_param("metallic_roughness_texture", t);
    std::vector<eng::MeshNode*> meshes;
    visual_->collect_descendants_of<eng::MeshNode>(meshes);
    for (auto* mesh : meshes) {
        if (!mesh->mesh()) continue;
        // Every surface of every mesh gets the same material object, so one parameter change
        // reaches the whole building.
        for (int s = 0; s < mesh->surface_count(); ++s) mesh->set_surface_override(s, m);
    }
}

void VarnholdStructure::refresh_overlay() {
    if (!visual_) return;
    std::vector<eng::MeshNode*> meshes;
    visual_->collect_descendants_of<eng::MeshNode>(meshes);
    // Setting highlight_overlay alone shows nothing; call this after changing it and after adding
    // models under Visual.
    for (auto* m : meshes) m->set_overlay(highlight_overlay);
}

}  // namespace varnhold

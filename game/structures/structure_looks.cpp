// The structure's ruin and its level visual (re-skin and level label).
#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/physics/collision_shape_node.h"
#include "engine/render/material.h"
#include "engine/render/mesh_node.h"
#include "engine/render/primitives.h"
#include "engine/render/world_label.h"
#include "game/campaign/varnhold_equipment_tier.h"
#include "game/structures/varnhold_equipment_materials.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

namespace {

// Alpha below 1 also switches the material to transparent, as the scorch mark's 0.62 does.
std::shared_ptr<eng::SurfaceMaterial> matte(uint32_t rgb, float alpha = 1.0f) {
    auto m = std::make_shared<eng::SurfaceMaterial>();
    m->albedo_color = {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha};
    m->roughness = 1.0f;
    m->transparent = alpha < 1.0f;
    return m;
}

// Dark wood, wood, stone, light stone.
const std::array<std::shared_ptr<eng::SurfaceMaterial>, 4>& ruin_materials() {
    static const std::array<std::shared_ptr<eng::SurfaceMaterial>, 4> m = {matte(0x3b2a1e), matte(0x5a4331),
                                                                           matte(0x6f6a63), matte(0x8a8378)};
    return m;
}

// Unit boxes in each ruin material, shared by every ruin so they batch.
std::shared_ptr<eng::Mesh> ruin_box(int material) {
    // Indices 0 and 1 are the woods, 2 and 3 the stones; a box is made at its first use and then
    // kept for the run.
    static std::array<std::shared_ptr<eng::Mesh>, 4> boxes;
    if (!boxes[material]) boxes[material] = eng::make_box_mesh(glm::vec3(1.0f), ruin_materials()[material]);
    return boxes[material];
}

// A quarter of white is mixed in, so a channel of 0 becomes 0.25 and dark tiers come out lighter.
glm::vec4 tier_label_colour(int level) {
    const uint32_t c = VarnholdEquipmentTier::tier_color(level);
    const glm::vec3 rgb{((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f};
    return {glm::mix(rgb, glm::vec3(1.0f), 0.25f), 1.0f};
}

}  // namespace

// The ruin is built at the first collapse and afterwards just shown or hidden, so it keeps the
// shape and footprint it was built with.
void VarnholdStructure::update_ruin_visual() {
    const bool ruined = is_ruined();
    if (ruined && !ruin_) build_ruin();
    if (ruin_) ruin_->set_visible(ruined);
}

void VarnholdStructure::build_ruin() {
    const glm::vec2 half = footprint_half_extents();
    const float hx = half.x, hz = half.y;
    ruin_ = make_child<eng::WorldNode>("Ruin");
    static const auto scorch_mesh = eng::make_cylinder_mesh(1.0f, 1.0f, 0.02f, 24, 1, matte(0x1f170f, 0.62f));
    auto* scorch = ruin_->make_child<eng::MeshNode>("Scorch");
    scorch->set_mesh(scorch_mesh);
    // The disc has radius 1, so the scale is its reach: with half extents of 1 it extends 1.15
    // along x and 1.4 along z, past the footprint.
    scorch->set_scale({hx * 1.15f, 1.0f, hz * 1.15f + 0.25f});
    scorch->set_position({0, 0.02f, 0});

    // One place always yields the same ruin.
    const glm::vec3 p = global_position();
    // The position is rounded to tenths of a unit, x 3.04 giving 30, so float noise rarely changes
    // the seed.
    const auto kx = static_cast<int64_t>(std::lround(p.x * 10.0f)), kz = static_cast<int64_t>(std::lround(p.z * 10.0f));
    // The pieces take their values from this one generator in turn: an added or dropped draw
    // changes the pieces after it.
    eng::RandomGenerator rng(static_cast<uint64_t>(kx * 73856093LL) ^ static_cast<uint64_t>(kz * 19349663LL));
    auto range = [&rng](double a, double b) { return static_cast<float>(rng.randf_range(a, b)); };

    // Half extents of 1 by 1 give 3 + 4 = 7 chunks, 0.5 by 0.5 give 1 + 4 = 5; the size factor s
    // is 0.9 (capped) for the first and 0.65 for the second.
    const int chunks = std::clamp(static_cast<int>(std::lround(hx * hz * 3)) + 4, 4, 14);
    const float s = std::clamp(std::min(hx, hz) * 0.7f + 0.3f, 0.35f, 0.9f);
    for (int i = 0; i < chunks; ++i) {
        const glm::vec3 size = glm::vec3(range(0.6, 1.4), range(0.35, 0.8), range(0.5, 1.0)) * s;
        auto* chunk = ruin_->make_child<eng::MeshNode>("Chunk");
        chunk->set_mesh(ruin_box(2 + static_cast<int>(rng.randi() % 2)));
        const float x = range(-hx, hx) * 0.85f, z = range(-hz, hz) * 0.85f + range(-0.15, 0.15);
        chunk->set_rotation({range(-0.5, 0.5), range(0, 6.2831853), range(-0.5, 0.5)});
        chunk->set_scale(size);
        chunk->set_position({x, size.y * 0.35f, z});
    }
    const int planks = std::clamp(static_cast<int>(std::lround(hx + hz)) + 1, 2, 6);
    for (int i = 0; i < planks; ++i) {
        const float length = range(0.9, 1.6) * std::clamp(std::max(hx, hz), 0.7f, 1.6f);
        auto* plank = ruin_->make_child<eng::MeshNode>("Plank");
        plank->set_mesh(ruin_box(static_cast<int>(rng.randi() % 2)));
        const float x = range(-hx, hx) * 0.75f, z = range(-hz, hz) * 0.75f;
        float rx = range(0.6, 1.1);
        // The lean is drawn as a size and then a side, so a plank tilts by 0.6 to 1.1 radians
        // either way and does not end up near zero tilt.
        if (!(rng.randf() < 0.5)) rx = -rx;
        plank->set_rotation({rx, range(0, 6.2831853), range(-0.3, 0.3)});
        plank->set_scale({0.16f, length, 0.16f});
        plank->set_position({x, length * 0.32f, z});
    }
}

void VarnholdStructure::update_reinforcement_visual() {
    // Removed at once and before the level check, so repeated calls leave one label and a fall
    // back to level 1 leaves none.
    if (eng::Node* old = find_child("ReinforcementVisual")) old->destroy_now();
    VarnholdEquipmentMaterials::apply(visual_, reinforcement_level, scene_profile, VarnholdEquipmentTier::LEVELS_PER_TIER);
    refresh_overlay();
    if (reinforcement_level <= 1) return;
    // Stays in use when there is no shape, or one that is neither box nor cylinder. A box 2 by 1
    // gives 2 * 0.62 = 1.24, which puts the label at z 1.39, outside the body.
    float r = 1.15f;
    if (collision_ && collision_->shape()) {
        if (auto* box = dynamic_cast<const eng::BoxShape*>(collision_->shape().get()))
            r = std::max(box->size().x, box->size().z) * 0.62f;
        else if (auto* cyl = dynamic_cast<const eng::CylinderShape*>(collision_->shape().get()))
            r = cyl->radius() * 1.3f;
    }
    auto* holder = make_child<eng::WorldNode>("ReinforcementVisual");
    auto* label = holder->make_child<eng::WorldLabel>("LevelLabel");
    label->set_text("Lv" + std::to_string(reinforcement_level));
    label->set_billboard(true);
    label->set_font_size(44);
    label->set_outline_size(12);
    label->set_pixel_size(0.006f);
    label->set_color(tier_label_colour(reinforcement_level));
    label->set_outline_color({0.12f, 0.08f, 0.05f, 0.9f});
    label->set_position({0.0f, 0.35f, r + 0.15f});
    label->set_visible(level_labels_visible());
}

}  // namespace varnhold

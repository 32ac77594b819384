/*
 * Builds two one-shot particle bursts and a ring when the node becomes ready, then animates only
 * the ring, frame by frame, from age_. The particle meshes are shared by all effects, while each
 * effect makes its own ring mesh and material.
 */
#include "game/structures/varnhold_core_upgrade_effect.h"

#include <algorithm>

#include "engine/render/material.h"
#include "engine/render/mesh_node.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/primitives.h"

namespace varnhold {

namespace {

glm::vec4 rgb(uint32_t c, float a = 1.0f) {
    return {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f, a};
}

eng::ParticleSettings chips() {
    eng::ParticleSettings s;
    s.amount = 32, s.lifetime = 0.9, s.one_shot = true, s.explosiveness = 0.82f, s.randomness = 0.55f;
    s.shape = eng::EmissionShape::Box, s.box_extents = {2.4f, 0.35f, 2.4f};
    s.direction = {0, 1, 0}, s.spread_degrees = 62.0f, s.speed_min = 2.8f, s.speed_max = 5.2f;
    s.gravity = {0, -8.5f, 0}, s.scale_min = 0.6f, s.scale_max = 1.35f, s.color = rgb(0xd99545);
    return s;
}

// The particle lifetimes here and in chips stay below LIFE_TIME; longer ones would be cut off when
// the node frees itself.
eng::ParticleSettings sparkles() {
    eng::ParticleSettings s;
    s.amount = 18, s.lifetime = 1.15, s.one_shot = true, s.explosiveness = 0.72f;
    s.shape = eng::EmissionShape::Sphere, s.sphere_radius = 1.8f;
    s.direction = {0, 1, 0}, s.spread_degrees = 38.0f, s.speed_min = 1.0f, s.speed_max = 2.6f;
    s.gravity = {0, -0.8f, 0}, s.scale_min = 0.5f, s.scale_max = 1.4f, s.color = rgb(0xffd86b);
    return s;
}

// Fast at first, then slowing: t = 0.5 already gives 0.75.
float ease_out_quad(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

}  // namespace

VarnholdCoreUpgradeEffect::VarnholdCoreUpgradeEffect() : eng::WorldNode("CoreUpgradeEffect") {}

// Falls linearly from 0.8: at 0.45 s it is 0.4, and from RING_TIME on it is 0.
float VarnholdCoreUpgradeEffect::ring_alpha() const {
    return 0.8f * (1.0f - std::clamp(static_cast<float>(age_ / RING_TIME), 0.0f, 1.0f));
}

void VarnholdCoreUpgradeEffect::on_ready() {
    static const auto chip_mesh = [] {
        auto m = std::make_shared<eng::SurfaceMaterial>();
        m->albedo_color = rgb(0xd99545);
        m->roughness = 0.9f;
        return eng::make_box_mesh({0.07f, 0.025f, 0.24f}, m);
    }();
    static const auto sparkle_mesh = [] {
        auto m = std::make_shared<eng::SurfaceMaterial>();
        m->albedo_color = rgb(0xffe58a);
        m->unshaded = m->transparent = m->billboard = true;
        return eng::make_quad_mesh({0.13f, 0.13f}, m);
    }();
    auto* wood = make_child<eng::ParticleEmitter>("WoodChips");
    wood->set_settings(chips());
    wood->set_draw_mesh(chip_mesh);
    wood->set_emitting(true);
    auto* gold = make_child<eng::ParticleEmitter>("GoldenSparkles");
    gold->set_position({0, 0.5f, 0});
    gold->set_settings(sparkles());
    gold->set_draw_mesh(sparkle_mesh);
    gold->set_emitting(true);
    ring_ = make_child<eng::MeshNode>("UpgradeRing");
    auto ring_material = std::make_shared<eng::SurfaceMaterial>();
    ring_material->unshaded = ring_material->transparent = true;
    ring_material->albedo_color = {1.0f, 0.78f, 0.24f, 0.8f};
    ring_->set_mesh(eng::make_torus_mesh(1.9f, 2.02f, 32, 8, ring_material));
    ring_->set_position({0, 0.12f, 0});
    // Equals the scale on_frame gives at age 0, so the ring does not jump on its first frame.
    ring_->set_scale(glm::vec3(0.3f));
    // Comes last because on_frame uses ring_ without a null check.
    set_frame_enabled(true);
}

void VarnholdCoreUpgradeEffect::on_frame(double dt) {
    age_ += dt;
    const float t = std::clamp(static_cast<float>(age_ / RING_TIME), 0.0f, 1.0f);
    // Halfway through RING_TIME the scale is 0.3 + 1.05 * 0.75, about 1.09; it ends at 1.35.
    ring_->set_scale(glm::vec3(0.3f + (1.35f - 0.3f) * ease_out_quad(t)));
    // The material already holds alpha 0.8, so dividing by 0.8 leaves a plain factor that runs
    // from 1 to 0.
    ring_->set_color({1.0f, 1.0f, 1.0f, ring_alpha() / 0.8f});
    if (age_ >= LIFE_TIME) destroy_later();
}

}  // namespace varnhold

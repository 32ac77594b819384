/*
 * Plays a short burst of particles, glow, light and rising caption over the parent node, then
 * removes itself. Entering the tree builds the children once; after that advance moves the clock
 * and apply derives the caption, light and glow values from elapsed, so no animation state is kept
 * besides that time. The confirmation flag selects a weaker variant with its own caption. It and
 * hero_level must be set before the node enters the tree, because the particle settings and the
 * caption text are fixed in build.
 */
#include "game/hero/hero_upgrade_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/translate.h"
#include "engine/render/light_nodes.h"
#include "engine/render/material.h"
#include "engine/render/mesh_node.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/primitives.h"
#include "engine/render/world_label.h"
#include "engine/ui/canvas.h"

namespace varnhold {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float EMITTER_HEIGHT = 0.25f, GLOW_HEIGHT = 0.75f, LIGHT_HEIGHT = 0.9f, CAPTION_HEIGHT = 2.65f;
constexpr float CAPTION_RISE = 0.26f;
constexpr float PICKED_POWER = 0.65f;
constexpr float PICKED_AMOUNT = 0.55f, PICKED_SPEED = 0.8f;
constexpr int MIN_PICKED_AMOUNT = 8;

// Eases from 0 at a to 1 at b with flat ends; a quarter of the way gives about 0.16. The edges
// must differ, as their distance is the divisor.
float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

std::shared_ptr<eng::SurfaceMaterial> glow_material(const char* hex) {
    auto m = std::make_shared<eng::SurfaceMaterial>();
    m->unshaded = true;
    m->transparent = true;
    m->blend_mode = eng::BlendMode::Add;
    m->billboard = true;
    m->albedo_color = eng::color_hex(hex);
    m->albedo_color.a = 0.0f;
    return m;
}

}  // namespace

VarnholdHeroUpgradeEffect::VarnholdHeroUpgradeEffect() : eng::WorldNode(NODE_NAME) {}

int VarnholdHeroUpgradeEffect::emitter_amount(const AuraEmitterEntry& e) const {
    if (!confirmation) return e.amount;
    // The count is cut to 55 percent but not below 8: 40 particles become 22, while 10 would give
    // 5 and are raised to 8.
    return std::max(MIN_PICKED_AMOUNT, static_cast<int>(static_cast<float>(e.amount) * PICKED_AMOUNT));
}

float VarnholdHeroUpgradeEffect::caption_alpha() const {
    const float e = static_cast<float>(elapsed);
    // The product of a rise and a fall: the caption is fully opaque from 0.12 s to 0.65 s and gone
    // at 1.2 s.
    return smoothstep(0.0f, 0.12f, e) * (1.0f - smoothstep(0.65f, 1.2f, e));
}

float VarnholdHeroUpgradeEffect::caption_height() const {
    // Climbs from 2.65 to 2.91 over the first second, then stays there.
    return CAPTION_HEIGHT + CAPTION_RISE * std::min(1.0f, static_cast<float>(elapsed));
}

float VarnholdHeroUpgradeEffect::flash() const {
    const float e = static_cast<float>(elapsed);
    // Peaks between 0.08 s and 0.12 s and is back to 0 at 0.48 s; the light and the flare share
    // this curve, so they always flash together.
    return smoothstep(0.0f, 0.08f, e) * (1.0f - smoothstep(0.12f, 0.48f, e));
}

float VarnholdHeroUpgradeEffect::light_energy() const { return 2.5f * flash() * (confirmation ? PICKED_POWER : 1.0f); }

float VarnholdHeroUpgradeEffect::flare_opacity() const { return 0.8f * flash() * (confirmation ? PICKED_POWER : 1.0f); }

float VarnholdHeroUpgradeEffect::glow_opacity() const {
    // Half a sine wave, slower than the flash: it starts at 0, peaks at 0.65 s and ends at 1.3 s.
    // The clamp keeps the sine from turning negative afterwards.
    const float aura = std::sin(PI * std::clamp(static_cast<float>(elapsed) / 1.3f, 0.0f, 1.0f));
    return 0.9f * aura * (confirmation ? PICKED_POWER : 1.0f);
}

std::string VarnholdHeroUpgradeEffect::caption_text() const {
    if (confirmation) return eng::tr("强化领悟");
    // A level below 1 is shown as 1.
    return eng::tr_format("境界提升 · Lv%d", {static_cast<int64_t>(std::max(1, hero_level))});
}

void VarnholdHeroUpgradeEffect::on_enter_tree() {
    // Keeps the effect running while the game is paused.
    set_pause_mode(eng::PauseMode::Always);
    const eng::WorldNode* parent = world_parent();
    // As a top-level node it ignores the parent's transform, so the parent's turning and scaling
    // do not reach the effect; the position has to be copied by hand, here and in each advance.
    set_top_level(true);
    set_global_transform(eng::Transform3{glm::mat3(1.0f), parent ? parent->global_position() : glm::vec3(0.0f)});
    // Entering the tree a second time must not add a second set of children.
    if (!built_) build();
    // Sets the values for the current time at once, so nothing shows its build-time defaults
    // before the first advance.
    apply();
    set_frame_enabled(true);
}

void VarnholdHeroUpgradeEffect::build() {
    built_ = true;
    for (size_t i = 0; i < EMITTERS.size(); ++i) {
        const AuraEmitterEntry& e = EMITTERS[i];
        // The third entry of EMITTERS is the burst: it releases its particles closer together in
        // time and from a smaller sphere than the others.
        const bool burst = i == 2;
        auto* emitter = make_child<eng::ParticleEmitter>(e.name);
        eng::ParticleSettings s;
        s.amount = emitter_amount(e);
        s.lifetime = e.lifetime;
        s.one_shot = true;
        s.explosiveness = burst ? 0.85f : 0.65f;
        s.randomness = 0.35f;
        s.shape = eng::EmissionShape::Sphere;
        s.sphere_radius = burst ? 0.45f : 0.75f;
        s.direction = {0, 1, 0};
        s.spread_degrees = e.spread;
        s.speed_min = e.speed_min;
        s.speed_max = e.speed_max * (confirmation ? PICKED_SPEED : 1.0f);
        s.gravity = {0, -0.5f, 0};
        s.damping_min = 0.35f;
        s.damping_max = 0.8f;
        s.scale_min = 0.45f;
        s.scale_max = 1.35f;
        const eng::Color c = eng::color_hex(e.color);
        // Each particle fades in over the first 14 percent of its life, thins to 0.8 opacity at 60
        // percent and fades out by the end, so none pops in or out.
        s.color_ramp = {{0.0f, {c.r, c.g, c.b, 0.0f}},
                        {0.14f, eng::lightened({c.r, c.g, c.b, 1.0f}, 0.1f)},
                        {0.6f, {c.r, c.g, c.b, 0.8f}},
                        {1.0f, {c.r, c.g, c.b, 0.0f}}};
        emitter->set_settings(s);
        emitter->set_visibility_box({{-3, -1, -3}, {6, 6, 6}});
        emitter->set_draw_mesh(eng::make_quad_mesh({e.quad_w, e.quad_h}, glow_material("ffffff")));
        emitter->set_position({0, EMITTER_HEIGHT, 0});
        emitter->set_emitting(true);
    }
    // These two materials are kept as members because apply rewrites their alpha; each effect
    // makes its own, so two effects at once do not disturb each other's fade.
    flare_material_ = glow_material("9efff3");
    glow_material_ = glow_material("6874ff");
    auto* flare = make_child<eng::MeshNode>("AwakeningFlare");
    flare->set_mesh(eng::make_quad_mesh({2.5f, 2.5f}, flare_material_));
    flare->set_position({0, GLOW_HEIGHT, 0});
    auto* glow = make_child<eng::MeshNode>("SpiritGlow");
    glow->set_mesh(eng::make_quad_mesh({4.2f, 4.2f}, glow_material_));
    glow->set_position({0, GLOW_HEIGHT, 0});
    light_ = make_child<eng::PointLight>("AwakeningLight");
    light_->set_color(glm::vec3(eng::color_hex("73e8ff")));
    light_->set_range(3.8f);
    light_->set_energy(0.0f);
    light_->set_shadow(false);
    light_->set_position({0, LIGHT_HEIGHT, 0});
    caption_ = make_child<eng::WorldLabel>("UpgradeCaption");
    caption_->set_font_size(44);
    caption_->set_outline_size(8);
    caption_->set_pixel_size(0.0033f);
    caption_->set_billboard(true);
    caption_->set_color(eng::color_hex("d4f9f2"));
    caption_->set_outline_color({0.035f, 0.09f, 0.13f, 0.85f});
    caption_->set_text(caption_text());
}

void VarnholdHeroUpgradeEffect::advance(double dt) {
    // A negative dt cannot take the clock below 0.
    elapsed = std::max(0.0, elapsed + dt);
    if (const auto* parent = world_parent()) set_global_position(parent->global_position());
    apply();
    // Removal is deferred, so the node still exists for the rest of this call.
    if (elapsed >= LIFE_TIME) destroy_later();
}

void VarnholdHeroUpgradeEffect::apply() {
    if (caption_) {
        caption_->set_position({0, caption_height(), 0});
        // The colour is rebuilt from the same hex value as in build, with only the alpha changing;
        // a new caption colour has to be set in both places.
        eng::Color c = eng::color_hex("d4f9f2");
        c.a = caption_alpha();
        caption_->set_color(c);
    }
    if (light_) light_->set_energy(light_energy());
    if (flare_material_) flare_material_->albedo_color.a = flare_opacity();
    if (glow_material_) glow_material_->albedo_color.a = glow_opacity();
}

}  // namespace varnhold

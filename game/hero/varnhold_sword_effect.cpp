/*
 * Animates a short-lived sword effect from stacked arc layers and one layer of flecks. build
 * creates the layers and their materials in matching order, with the flecks last, and leaves the
 * effect hidden. play places it, limits its inputs and starts the clock; on_frame advances the
 * time, and apply_progress turns that time into a transform and shader parameters for each layer
 * until stop hides it again. pulse raises a brightness that fades over the next frames.
 */
#include "game/hero/varnhold_sword_effect.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/format.h"
#include "engine/render/glsl_material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_node.h"

namespace varnhold {

namespace {

constexpr float PI = 3.14159265f;
constexpr glm::vec3 GOLD_TINT{0xc5 / 255.0f, 0x79 / 255.0f, 0x26 / 255.0f};
constexpr glm::vec3 GOLD_EDGE{1.0f, 0xf0 / 255.0f, 0xc0 / 255.0f};
constexpr glm::vec3 TEAL_TINT{0x16 / 255.0f, 0x7e / 255.0f, 0x98 / 255.0f};
constexpr glm::vec3 TEAL_EDGE{0xcc / 255.0f, 1.0f, 0xf4 / 255.0f};

// Eases from 0 at a to 1 at b with flat ends; a and b must differ, since their distance is the
// divisor.
float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Expects vertices in pairs, one pair more than there are quads. Step 1 joins vertices 2 to 5 as
// the triangles 2, 3, 4 and 3, 5, 4.
void add_strip_triangles(eng::SurfaceArrays& s, int quads) {
    for (int step = 0; step < quads; ++step) {
        const auto a = static_cast<uint32_t>(2 * step);
        s.indices.insert(s.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
}

bool gold_layer(SwordEffectStyle style, int i) {
    return style == SwordEffectStyle::heavy || (style == SwordEffectStyle::guard && i == 1);
}

}  // namespace

std::string_view sword_effect_style_id(SwordEffectStyle style) {
    switch (style) {
        case SwordEffectStyle::heavy: return "heavy";
        case SwordEffectStyle::guard: return "guard";
        // Leaves the switch for the shared return, which also answers for a value outside the
        // enum.
        case SwordEffectStyle::sweep: break;
    }
    return "sweep";
}

VarnholdSwordEffect::VarnholdSwordEffect() : eng::WorldNode("SwordEffect") {}

// Built on the first call and then shared. The arc runs from -60 to 60 degrees around +z with an
// outer radius of 1, so a layer's scale is its reach in metres; 49 vertex pairs make 48 quads.
std::shared_ptr<eng::Mesh> VarnholdSwordEffect::arc_mesh() {
    static const std::shared_ptr<eng::Mesh> mesh = [] {
        eng::SurfaceArrays s;
        for (int step = 0; step <= ARC_SEGMENTS; ++step) {
            const float a = glm::radians(-60.0f + 120.0f * static_cast<float>(step) / ARC_SEGMENTS);
            const float u = static_cast<float>(step) / ARC_SEGMENTS;
            for (float r : {INNER_RADIUS, 1.0f}) {
                s.positions.push_back({std::sin(a) * r, 0.0f, std::cos(a) * r});
                s.normals.push_back({0.0f, 1.0f, 0.0f});
                s.uvs.push_back({u, r == 1.0f ? 1.0f : 0.0f});
            }
        }
        add_strip_triangles(s, ARC_SEGMENTS);
        auto m = std::make_shared<eng::Mesh>();
        m->add_surface(std::move(s));
        return m;
    }();
    return mesh;
}

// Lays thin quads in a fan of about 64 degrees to either side of +z. The remainders of k vary
// height, distance and length by a fixed pattern, so the spray is the same each time.
std::shared_ptr<eng::Mesh> VarnholdSwordEffect::fleck_mesh() {
    static const std::shared_ptr<eng::Mesh> mesh = [] {
        eng::SurfaceArrays s;
        for (int k = 0; k < FLECKS; ++k) {
            const float angle = -1.12f + 2.24f * static_cast<float>(k) / (FLECKS - 1);
            const glm::vec3 dir = glm::normalize(glm::vec3(std::sin(angle), 0.15f + 0.15f * (k % 3), std::cos(angle)));
            const glm::vec3 centre = dir * (0.7f + 0.09f * (k % 4));
            const glm::vec3 along = dir * (0.08f + 0.035f * (k % 3));
            const glm::vec3 across = glm::vec3(std::cos(angle), 0.3f, -std::sin(angle)) * 0.016f;
            const glm::vec3 corners[4] = {centre - along - across, centre + along - across, centre - along + across,
                                          centre + along + across};
            const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
            // Taken before the corners are added, so it is the index of this quad's first vertex:
            // 8 for k = 2.
            const auto base = static_cast<uint32_t>(s.positions.size());
            for (int c = 0; c < 4; ++c) {
                s.positions.push_back(corners[c]);
                s.normals.push_back({0.0f, 1.0f, 0.0f});
                s.uvs.push_back(uv[c]);
            }
            s.indices.insert(s.indices.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
        }
        auto m = std::make_shared<eng::Mesh>();
        m->add_surface(std::move(s));
        return m;
    }();
    return mesh;
}

void VarnholdSwordEffect::build(SwordEffectStyle kind) {
    style = kind;
    set_name(eng::strformat("SwordEffect_%s", std::string(sword_effect_style_id(kind)).c_str()));
    // Guard has three arcs and the others four, plus the flecks.
    const int count = kind == SwordEffectStyle::guard ? 4 : 5;
    std::shared_ptr<eng::ShaderCode> code = eng::ShaderCode::load(SHADER);
    for (int i = 0; i < count; ++i) {
        const bool fleck = i == count - 1;
        auto* layer = make_child<eng::MeshNode>(eng::strformat("Layer%d", i));
        layer->set_mesh(fleck ? fleck_mesh() : arc_mesh());
        layer->set_cast_shadow(false);
        // Each layer needs its own material because progress and strength differ between layers;
        // the shader code is shared.
        auto material = std::make_shared<eng::GlslMaterial>(code);
        material->set_param("fleck", fleck);
        const bool gold = gold_layer(kind, i);
        material->set_param("tint", gold ? GOLD_TINT : TEAL_TINT);
        material->set_param("edge_tint", gold ? GOLD_EDGE : TEAL_EDGE);
        material->render_priority = fleck ? 2 : 1;
        layer->set_material_override(material);
        layers.push_back(layer);
        materials.push_back(material);
    }
    stop();
}

void VarnholdSwordEffect::play(glm::vec3 at, float yaw, float radius, float angle, float seconds) {
    eng::Transform3 placed;
    placed.origin = at;
    // The matrix is given column by column: local +z goes to (sin yaw, 0, cos yaw), so a yaw of 90
    // degrees faces +x.
    placed.basis = glm::mat3(std::cos(yaw), 0.0f, -std::sin(yaw), 0.0f, 1.0f, 0.0f, std::sin(yaw), 0.0f, std::cos(yaw));
    if (is_inside_tree()) set_global_transform(placed);
    else set_transform(placed);
    // Tested for finiteness first because clamp would let NaN through: NaN or infinity becomes
    // 0.5, while 9 becomes 5.
    reach = std::clamp(std::isfinite(radius) ? radius : 0.5f, 0.5f, 5.0f);
    spread = std::clamp(std::isfinite(angle) ? angle : 30.0f, 30.0f, 175.0f);
    // The lower limit also keeps the division by duration in apply_progress valid.
    duration = std::max(std::isfinite(seconds) ? seconds : 0.1f, 0.1f);
    elapsed = 0.0f;
    // Clears an earlier pulse, so a flash has to be asked for after play.
    flash = 0.0f;
    const float arc = glm::radians(style == SwordEffectStyle::guard ? GUARD_ARC : spread);
    for (auto& m : materials) m->set_param("arc_angle", arc);
    playing_ = true;
    set_visible(true);
    set_frame_enabled(true);
    // Sets the first pose at once, so the layers do not show the end of the previous run until the
    // next frame.
    apply_progress();
}

void VarnholdSwordEffect::stop() {
    playing_ = false;
    set_visible(false);
    set_frame_enabled(false);
}

void VarnholdSwordEffect::on_frame(double dt) {
    elapsed += static_cast<float>(dt);
    // A full flash of 1 is gone after 1/7 s, about 0.14 s.
    flash = std::max(0.0f, flash - FLASH_FADE * static_cast<float>(dt));
    if (elapsed >= duration) return stop();
    apply_progress();
}

void VarnholdSwordEffect::apply_progress() {
    const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
    const int count = static_cast<int>(layers.size());
    for (int i = 0; i < count; ++i) {
        eng::MeshNode* layer = layers[static_cast<size_t>(i)];
        const bool fleck = i == count - 1;
        const float fi = static_cast<float>(i);
        const float lag = fleck ? 0.0f : 0.035f * fi;
        // Later arcs start later but all end together: arc 3 waits until t = 0.105, stands at 0.44
        // when t = 0.5 and reaches 1 at t = 1.
        float progress = std::clamp((t - lag) / (1.0f - lag), 0.0f, 1.0f);
        glm::vec3 rotation{0.0f}, scale{1.0f}, position{0.0f};
        if (style == SwordEffectStyle::guard) {
            // Holds at 0.18 until 65 percent of the duration, then eases to 1; at t = 0.825 it is
            // 0.59.
            progress = 0.18f + 0.82f * smoothstep(0.65f, 1.0f, t);
            // Runs on seconds, not on t, so a longer guard circles for longer at the same pace.
            // The arcs sit a third of a turn apart.
            const float orbit = elapsed * 2.4f + fi * 2.0f * PI / 3.0f;
            rotation = {0.16f * std::sin(orbit), orbit, 0.12f * std::cos(orbit)};
            scale = glm::vec3(1.0f, 0.65f, 1.0f) * (reach + 0.08f * flash);
            position = {0.0f, 0.65f + 0.35f * static_cast<float>(i % 2), 0.0f};
        } else {
            // Grows quickly at first and then settles: halfway through, the size is already 0.991
            // of full.
            const float expand = 0.93f + 0.07f * (1.0f - std::pow(1.0f - progress, 3.0f));
            scale = glm::vec3(reach * expand * (1.0f - 0.045f * fi));
            rotation = {0.08f * (fi - 1.0f), glm::radians(-12.0f + 20.0f * progress), -0.07f * fi};
            position = {0.0f, 0.75f + 0.08f * fi, 0.0f};
            // The last heavy arc is tipped by about 77 degrees, so it stands nearly upright across
            // the flat ones.
            if (style == SwordEffectStyle::heavy && i == 3) {
                rotation.z = 0.43f * PI;
                position.y = 0.9f;
            }
        }
        float strength = fleck ? 0.8f : style == SwordEffectStyle::guard ? 1.3f : (i == 0 ? 1.1f : 0.48f);
        strength += flash;
        if (fleck) {
            scale *= 0.55f + 0.65f * t;
            // The flecks rise about 0.1 m by t = 0.38, then fall to 0.15 m below their start.
            position.y += 0.5f * t - 0.65f * t * t;
        }
        auto& material = materials[static_cast<size_t>(i)];
        material->set_param("progress", progress);
        material->set_param("strength", strength);
        layer->set_rotation(rotation);
        layer->set_scale(scale);
        layer->set_position(position);
    }
}

}  // namespace varnhold

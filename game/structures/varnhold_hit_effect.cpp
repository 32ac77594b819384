/*
 * Plays short impact effects made of several sprite layers, reusing finished nodes through a pool
 * for each style. spawn picks or builds a node under the host and starts it with play; on_frame
 * then advances its life, and apply_progress sets size, tint and placement of the layers from that
 * one number. When the life runs out the node hides, and being hidden is what marks it as free for
 * the next spawn. Pools, textures and dissolve materials are shared by all effects. build must
 * have run before play, since it creates the layers.
 */
#include "game/structures/varnhold_hit_effect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/camera_node.h"
#include "engine/render/glsl_material.h"
#include "engine/render/sprite_node.h"
#include "engine/render/texture.h"
#include "engine/scene/tree.h"
#include "game/map/varnhold_map_manager.h"
#include "game/structures/current_camera.h"

namespace varnhold {

namespace {

constexpr float TAU = 6.2831853f;

// Unpacks 0xRRGGBB into 0..1 channels; 0xffc57c becomes about (1.0, 0.773, 0.486).
glm::vec3 rgb(uint32_t c) { return {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f}; }

// One row of a style's recipe, which build turns into one or more sprites.
struct LayerPlan {
    const char* file;
    int priority;
    bool billboard_material;  // a plain billboard sprite; else a dissolve layer
    Facing facing;
    int count;  // layers of this row; more than 1 get slots 0..count-1
    LayerTiming timing;
};

// Start and end are seconds of the effect's life, from and to are sizes in multiples of its
// radius, and fade is the share of the layer's own time after which it starts to vanish. T(0.04,
// 0.6, 0.24, 0.1, 0.5) shrinks from 0.24 to 0.1 radius and begins fading at 0.32 s.
LayerTiming T(float s, float e, float from, float to, float fade, glm::vec3 c = glm::vec3(1.0f)) {
    LayerTiming t;
    t.start = s, t.end = e, t.from = from, t.to = to, t.fade_from = fade, t.color = c;
    return t;
}
// Setting alpha does more than lower the opacity: play takes a layer with alpha for smoke when it
// spreads the slots around the circle.
LayerTiming smoke(LayerTiming t, float alpha, float drift, float rise) {
    t.alpha = alpha, t.drift = drift, t.rise = rise;
    return t;
}
// Leaves alpha unset on purpose of the slot spacing in play, which treats such layers as embers.
LayerTiming ember(LayerTiming t, float drift, float rise, float gravity) {
    t.drift = drift, t.rise = rise, t.gravity = gravity;
    return t;
}
// The roll is in radians per second of effect life. With lift, the layer's centre is kept clear of
// the ground.
LayerTiming rolled(LayerTiming t, float roll, bool lift = false) {
    t.roll = roll, t.lift = lift;
    return t;
}
LayerTiming axis_rolled(LayerTiming t, float r) {
    t.axis_roll = r;
    return t;
}

// The tables are built once and shared. Within a style no layer may end later than
// hit_effect_duration, because on_frame hides the whole effect at that moment; the explosion's
// smoke ends exactly at its 0.72 s.
const std::vector<LayerPlan>& plans(HitEffectStyle style) {
    static const std::vector<LayerPlan> explosion = {
        {"shockwave_ring.png", 1, false, Facing::GROUND, 1, T(0.01f, 0.4f, 0.25f, 2.0f, 0.2f, rgb(0xffc57c))},
        {"smoke_puff.png", 0, true, Facing::BILLBOARD, 3, smoke(T(0.12f, 0.72f, 0.18f, 0.48f, 0.2f, rgb(0xa89a89)), 0.58f, 0.55f, 0.8f)},
        {"ember_spark.png", 3, false, Facing::CAMERA_ROLL, 1, rolled(T(0.0f, 0.12f, 0.6f, 1.3f, 0.2f), 0.6f)},
        {"explosion_burst.png", 2, false, Facing::CAMERA_ROLL, 1, rolled(T(0.025f, 0.38f, 0.25f, 0.86f, 0.22f), 0.55f, true)},
        {"ember_spark.png", 4, true, Facing::BILLBOARD, 5, ember(T(0.04f, 0.6f, 0.24f, 0.1f, 0.5f), 1.4f, 1.6f, 5.0f)},
    };
    // Two bursts from the same picture, the second turned by 1.1 rad, so that they cross.
    static const std::vector<LayerPlan> armor = {
        {"pierce_burst.png", 3, false, Facing::ALONG_DIRECTION, 1, T(0.0f, 0.25f, 0.65f, 1.7f, 0.15f, rgb(0xcaedff))},
        {"pierce_burst.png", 2, false, Facing::ALONG_DIRECTION, 1, axis_rolled(T(0.015f, 0.3f, 0.45f, 1.1f, 0.2f, rgb(0x92bfff)), 1.1f)},
        {"ember_spark.png", 4, true, Facing::BILLBOARD, 4, ember(T(0.02f, 0.34f, 0.12f, 0.025f, 0.18f, rgb(0x9cddff)), 0.8f, 0.8f, 3.0f)},
    };
    static const std::vector<LayerPlan> ground_slam = {
        {"shockwave_ring.png", 1, false, Facing::GROUND, 1, T(0.0f, 0.45f, 0.5f, 3.2f, 0.2f)},
        {"smoke_puff.png", 0, true, Facing::BILLBOARD, 5, smoke(T(0.0f, 0.8f, 0.45f, 1.0f, 0.3f), 0.85f, 1.3f, 0.5f)},
    };
    static const std::vector<LayerPlan> wind_burst = {
        {"shockwave_ring.png", 1, false, Facing::GROUND, 1, T(0.0f, 0.4f, 0.4f, 2.2f, 0.2f)},
        {"smoke_puff.png", 0, true, Facing::BILLBOARD, 3, smoke(T(0.0f, 0.6f, 0.3f, 0.7f, 0.3f), 0.6f, 1.0f, 1.4f)},
    };
    static const std::vector<LayerPlan> pierce = {
        {"pierce_burst.png", 2, false, Facing::ALONG_DIRECTION, 1, T(0.0f, 0.3f, 0.7f, 1.4f, 0.2f)},
    };
    switch (style) {
        case HitEffectStyle::explosion: return explosion;
        case HitEffectStyle::armor: return armor;
        case HitEffectStyle::ground_slam: return ground_slam;
        case HitEffectStyle::wind_burst: return wind_burst;
        case HitEffectStyle::pierce: break;
    }
    return pierce;
}

// Weak handles, by style; freed effects are pruned before each use.
std::array<std::vector<eng::ObjectId>, 5>& pools() {
    // Indexed by the integer value of the style, so a new style needs a larger array.
    static std::array<std::vector<eng::ObjectId>, 5> p;
    return p;
}

std::map<std::string, std::shared_ptr<eng::Texture>>& shared_textures() {
    // A null entry means the picture was looked for and not found.
    static std::map<std::string, std::shared_ptr<eng::Texture>> t;
    return t;
}

std::map<std::pair<std::string, int>, std::shared_ptr<eng::GlslMaterial>>& shared_materials() {
    // The priority is part of the key because it is stored on the material, so layers with
    // different priorities cannot share one.
    static std::map<std::pair<std::string, int>, std::shared_ptr<eng::GlslMaterial>> m;
    return m;
}

VarnholdHitEffect* effect_of(eng::ObjectId id) { return dynamic_cast<VarnholdHitEffect*>(eng::object_from_id(id)); }

// The map manager's ground (flat at height 0 without one or without terrain).
float ground_y(const eng::Node& node, float x, float z) {
    return static_cast<float>(VarnholdMapManager::ground_y(node.tree(), x, z));
}

}  // namespace

std::string_view hit_effect_style_id(HitEffectStyle style) {
    switch (style) {
        case HitEffectStyle::explosion: return "explosion";
        case HitEffectStyle::pierce: return "pierce";
        case HitEffectStyle::armor: return "armor";
        case HitEffectStyle::ground_slam: return "ground_slam";
        case HitEffectStyle::wind_burst: return "wind_burst";
    }
    return "pierce";
}

// Compares against hit_effect_style_id, which keeps the spelling in one place. A new style must
// join this list to be found; an unknown id gives nullopt.
std::optional<HitEffectStyle> hit_effect_style_from(std::string_view id) {
    for (auto s : {HitEffectStyle::explosion, HitEffectStyle::pierce, HitEffectStyle::armor, HitEffectStyle::ground_slam,
                   HitEffectStyle::wind_burst})
        if (hit_effect_style_id(s) == id) return s;
    return std::nullopt;
}

// Seconds until the node hides itself, equal to the latest layer end in the style's table.
double hit_effect_duration(HitEffectStyle style) {
    switch (style) {
        case HitEffectStyle::explosion: return 0.72;
        case HitEffectStyle::pierce: return 0.3;
        case HitEffectStyle::armor: return 0.34;
        case HitEffectStyle::ground_slam: return 0.8;
        case HitEffectStyle::wind_burst: return 0.6;
    }
    return 0.8;
}

VarnholdHitEffect::VarnholdHitEffect() : eng::WorldNode("HitEffect") {}

// Failures are cached as well, so a missing file is loaded and warned about once, not at each
// build.
std::shared_ptr<eng::Texture> VarnholdHitEffect::texture(const std::string& file) {
    auto& cache = shared_textures();
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    auto t = eng::Texture::load(std::string(VFX_DIR) + file);
    if (t && t->width() <= 0) t = nullptr;
    if (!t) eng::log_warning("structures: effect texture " + file + " is missing; its layers are left out");
    cache[file] = t;
    return t;
}

// Drops the dissolve materials made from this file, including cached failures, so that the next
// request builds them with the new picture. Sprites that already exist are not touched.
void VarnholdHitEffect::set_texture(const std::string& file, std::shared_ptr<eng::Texture> picture) {
    shared_textures()[file] = std::move(picture);
    std::erase_if(shared_materials(), [&file](const auto& entry) { return entry.first.first == file; });
}

// Returns null when the picture or the shader is missing and remembers that result until
// set_texture replaces the picture.
std::shared_ptr<eng::GlslMaterial> VarnholdHitEffect::dissolve_material_for(const std::string& file, int priority) {
    auto& cache = shared_materials();
    const auto key = std::make_pair(file, priority);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<eng::GlslMaterial> material;
    if (auto picture = texture(file)) {
        material = eng::GlslMaterial::load(DISSOLVE_SHADER);
        if (material) {
            material->set_param("effect_texture", picture);
            material->render_priority = priority;
        }
    }
    cache[key] = material;
    return material;
}

std::unique_ptr<eng::SpriteNode> VarnholdHitEffect::make_sprite(const std::string& file, bool billboard, int priority) {
    auto picture = texture(file);
    if (!picture) return nullptr;
    auto s = std::make_unique<eng::SpriteNode>("Layer");
    s->set_texture(picture);
    // Makes the picture one unit wide at scale 1, whatever its resolution: 256 pixels × 1/256 = 1.
    // The size computed in apply_progress can therefore be used directly as the scale.
    s->set_pixel_size(1.0f / static_cast<float>(picture->width()));
    s->set_cast_shadow(false);
    s->set_shaded(false);
    s->set_double_sided(true);
    s->set_render_priority(priority);
    s->set_billboard(billboard);
    return s;
}

std::unique_ptr<eng::SpriteNode> VarnholdHitEffect::make_dissolve_sprite(const std::string& file, int priority) {
    auto s = make_sprite(file, false, priority);
    if (s) s->set_material_override(dissolve_material_for(file, priority));
    return s;
}

// Also drops effects queued for destruction, so spawn cannot pick a node that is about to go. The
// pointers returned are valid for immediate use and should not be kept.
std::vector<VarnholdHitEffect*> VarnholdHitEffect::pool(HitEffectStyle style) {
    auto& ids = pools()[static_cast<size_t>(style)];
    std::erase_if(ids, [](eng::ObjectId id) {
        VarnholdHitEffect* e = effect_of(id);
        return !e || e->is_destroy_queued();
    });
    std::vector<VarnholdHitEffect*> out;
    for (auto id : ids) out.push_back(effect_of(id));
    return out;
}

// Tries three sources in order: a hidden effect under this host, then, once the style's pool is
// full, this host's effect that is furthest along, then a new one. Nodes are not moved between
// hosts.
void VarnholdHitEffect::spawn(eng::Node* host, glm::vec3 at, HitEffectStyle style, float effect_radius,
                              glm::vec3 travel_direction) {
    if (!host || !eng::is_alive(host->id()) || host->is_destroy_queued()) return;
    const std::vector<VarnholdHitEffect*> live = pool(style);
    VarnholdHitEffect* chosen = nullptr;
    for (auto* e : live)
        if (!e->visible() && e->parent() == host) {
            chosen = e;
            break;
        }
    // The limit counts effects under every host, but only this host's can be taken over. If it has
    // none, a new one is built even above the limit.
    if (!chosen && live.size() >= POOL_LIMIT_PER_STYLE) {
        double best = -1.0;
        for (auto* e : live) {
            if (e->parent() != host) continue;
            // Cutting off the effect nearest its end loses the least: one at 0.6 of 0.72 s (0.83)
            // goes before one at 0.2 s (0.28).
            const double progress = e->life / std::max(e->duration, 1e-6);
            if (progress > best) best = progress, chosen = e;
        }
    }
    if (!chosen) {
        auto made = std::make_unique<VarnholdHitEffect>();
        made->build(style);
        // The host owns the node from here on; the pool keeps just its id.
        chosen = static_cast<VarnholdHitEffect*>(host->add_child(std::move(made)));
        pools()[static_cast<size_t>(style)].push_back(chosen->id());
    }
    chosen->play(at, effect_radius, travel_direction);
}

// Meant to run once on a fresh node, since it appends to layers. Rows whose picture is missing are
// skipped, which leaves the rest of the effect working.
void VarnholdHitEffect::build(HitEffectStyle effect_style) {
    style = effect_style;
    set_name("HitEffect_" + std::string(hit_effect_style_id(style)));
    duration = hit_effect_duration(style);
    for (const LayerPlan& plan : plans(style)) {
        auto picture = texture(plan.file);
        if (!picture) continue;
        for (int i = 0; i < plan.count; ++i) {
            auto made = plan.billboard_material ? make_sprite(plan.file, true, plan.priority)
                                                : make_dissolve_sprite(plan.file, plan.priority);
            auto* s = static_cast<eng::SpriteNode*>(add_child(std::move(made)));
            // Layers other than billboards get global transforms in apply_progress, so they must
            // not inherit this node's transform.
            s->set_top_level(plan.facing != Facing::BILLBOARD);
            HitEffectLayer layer{s, plan.facing, plan.timing, glm::vec3(0.0f)};
            // Single layers keep no slot, so play gives them no sideways offset.
            if (plan.count > 1) layer.timing.slot = i;
            layers.push_back(layer);
        }
    }
    // Stays dormant until play, so a built effect neither shows nor costs frame updates.
    hide();
    set_frame_enabled(false);
}

// Restarts the effect from zero, whether the node is new, finished or still running.
void VarnholdHitEffect::play(glm::vec3 at, float effect_radius, glm::vec3 travel_direction) {
    // NaN, infinite and too small radii all end up as 0.3.
    radius = std::max(std::isfinite(effect_radius) ? effect_radius : 0.3f, 0.3f);
    life = 0.0;
    set_global_position(at);
    // A direction shorter than 0.01 cannot be normalized reliably, so the one already held stays.
    if (glm::dot(travel_direction, travel_direction) > 0.0001f) direction = glm::normalize(travel_direction);
    eng::RandomGenerator& rng = eng::global_rng();
    roll_seed = static_cast<float>(rng.randf_range(0.0, TAU));
    for (HitEffectLayer& l : layers) {
        if (!l.timing.slot) continue;
        // The circle is divided by the constant for the layer's kind, not by the row's count. The
        // jitter of up to 0.3 of a step keeps neighbouring slots from swapping places.
        const int n = l.timing.alpha ? SMOKE_COUNT : EMBER_COUNT;
        const float angle = TAU * (static_cast<float>(*l.timing.slot) + static_cast<float>(rng.randf_range(-0.3, 0.3))) /
                            static_cast<float>(n);
        l.offset = {std::cos(angle), 0.0f, std::sin(angle)};
    }
    show();
    // Places the layers at once, after life and position are set, so the poses of an earlier run
    // are not left over until the next frame.
    apply_progress();
    set_frame_enabled(true);
}

void VarnholdHitEffect::on_frame(double dt) {
    life += dt;
    if (life >= duration) {
        hide();
        set_frame_enabled(false);
        return;
    }
    apply_progress();
}

// Builds a right-handed basis whose x follows the axis and whose z leans as far toward the viewer
// as that allows. For axis (1, 0, 0) and view (0, 0.6, 0.8), z is (0, 0.6, 0.8) and y is (0, 0.8,
// -0.6).
glm::mat3 VarnholdHitEffect::facing_basis(glm::vec3 axis, glm::vec3 view_back) {
    const glm::vec3 x = glm::normalize(axis);
    glm::vec3 z = view_back - x * glm::dot(view_back, x);
    if (glm::dot(z, z) < 0.0001f) z = glm::vec3(0, 1, 0) - x * x.y;
    z = glm::normalize(z);
    const glm::vec3 y = glm::normalize(glm::cross(z, x));
    return glm::mat3(x, y, z);
}

// Computes every layer afresh from life, so nothing accumulates between frames. Without a current
// camera, the identity axes stand in.
void VarnholdHitEffect::apply_progress() {
    eng::CameraNode* cam = tree() ? current_camera(*tree()) : nullptr;
    const glm::mat3 cam_axes = cam ? glm::mat3(cam->global_transform().basis) : glm::mat3(1.0f);
    const glm::vec3 here = global_position();
    for (HitEffectLayer& l : layers) {
        const LayerTiming& t = l.timing;
        const float lf = static_cast<float>(life);
        if (lf < t.start || lf > t.end) {
            l.sprite->hide();
            continue;
        }
        l.sprite->show();
        const float p = std::clamp((lf - t.start) / std::max(t.end - t.start, 0.001f), 0.0f, 1.0f);
        // Cubic ease-out: fast at first, then settling. For the explosion's ring at radius 1 and
        // 0.205 s, p is 0.5, eased 0.875 and the size 0.25 + 1.75 × 0.875 = 1.78, with opacity
        // down to 0.625.
        const float eased = 1.0f - (1.0f - p) * (1.0f - p) * (1.0f - p);
        const float size = radius * glm::mix(t.from, t.to, eased);
        const float fade = std::clamp((p - t.fade_from) / std::max(1.0f - t.fade_from, 0.001f), 0.0f, 1.0f);
        // Colour and fade go through the sprite because the dissolve material is shared with other
        // effects.
        l.sprite->set_tint({t.color, t.alpha.value_or(1.0f) * (1.0f - fade)});
        glm::vec3 shift(0.0f);
        if (t.drift) {
            const float elapsed = lf - t.start;
            shift = l.offset * (*t.drift * radius * eased);
            // The height follows a throw in plain seconds and does not scale with the radius,
            // unlike the sideways drift. Explosion embers with rise 1.6 and gravity 5 peak at 0.32
            // s, 0.256 above the start.
            shift.y = t.rise * elapsed - 0.5f * t.gravity * elapsed * elapsed;
        }
        switch (l.facing) {
            case Facing::GROUND: {
                // Lays the sprite flat with its normal pointing up. The height comes from the
                // ground under the effect, not from the hit, and the 0.08 keeps it from sinking
                // into the surface.
                const glm::mat3 flat(glm::vec3(1, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
                l.sprite->set_global_transform({flat * size, {here.x, ground_y(*this, here.x, here.z) + 0.08f, here.z}});
                break;
            }
            case Facing::ALONG_DIRECTION: {
                glm::mat3 b = facing_basis(direction, cam ? cam_axes[2] : glm::vec3(0, 1, 0));
                const float c = std::cos(t.axis_roll), s = std::sin(t.axis_roll);
                // Turns the burst in its own plane, around its normal b[2], so a roll of 1.1
                // swings it about 63 degrees away from the travel direction.
                b = glm::mat3(b[0] * c + b[1] * s, b[1] * c - b[0] * s, b[2]);
                l.sprite->set_global_transform({b * size, here + shift});
                break;
            }
            case Facing::CAMERA_ROLL: {
                // The random seed is shared by the effect's rolling layers, and the angle grows
                // with the effect's life, not with the layer's own time.
                const float a = roll_seed + t.roll * lf;
                const float c = std::cos(a), s = std::sin(a);
                const glm::mat3 b(cam_axes[0] * c + cam_axes[1] * s, cam_axes[1] * c - cam_axes[0] * s, cam_axes[2]);
                glm::vec3 centre = here;
                // Uses the final size, so the centre does not climb while the burst grows. With
                // radius 2 and to 0.86 it stays at least 0.774 above the ground.
                if (t.lift) centre.y = std::max(centre.y, ground_y(*this, here.x, here.z) + radius * t.to * 0.45f);
                l.sprite->set_global_transform({b * size, centre});
                break;
            }
            case Facing::BILLBOARD:
                // Billboards remain children of this node, so the shift is relative to the hit
                // point and the camera facing is left to the sprite.
                l.sprite->set_position(shift);
                l.sprite->set_scale(glm::vec3(size));
                break;
        }
    }
}

}  // namespace varnhold

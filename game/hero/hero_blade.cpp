/*
 * Carries a saber swing from the attack request to its damage. begin_attack() opens the guard,
 * starts the clip and stores one pending slash with the damage, range and facing of that moment;
 * tick() counts it down and hands it to slash() once. Death or a weapon change before the impact
 * drops the swing. The combo, strike count, lunge and guard time live on the Player, so they
 * outlast a single swing.
 */
#include "game/hero/hero_blade.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/animation/clip_player.h"
#include "engine/physics/collision_shape_node.h"
#include "engine/physics/shapes.h"
#include "engine/scene/tree.h"
#include "game/hero/hero_animation.h"
#include "game/hero/hero_targets.h"
#include "game/hero/player.h"
#include "game/hero/varnhold_sword_effect.h"
#include "game/services/audio_director.h"
#include "game/structures/enemy_target.h"

namespace varnhold {

namespace {

constexpr const char* SWORD_CLIP = "attack_sword";
constexpr const char* SWEEP_CLIP = "attack_sword_sweep";
constexpr float ON_SPOT_SQ = 0.001f;
constexpr float MIN_FACING_SQ = 0.01f;

AudioDirector* audio_of(const eng::Node& n) {
    return n.tree() ? n.tree()->root()->find_child_of<AudioDirector>(AudioDirector::NODE_NAME) : nullptr;
}

// Only a capsule under a child named "Collision" gives a measured radius; anything else counts as
// 0.42 m.
double target_radius(const eng::WorldNode& enemy) {
    auto* shape = enemy.find_child_of<eng::CollisionShapeNode>("Collision");
    auto* capsule = shape ? dynamic_cast<const eng::CapsuleShape*>(shape->shape().get()) : nullptr;
    return capsule ? capsule->radius() : HeroBlade::DEFAULT_TARGET_RADIUS;
}

}  // namespace

// The hero's node owns the ribbon, so the returned pointer is only borrowed.
VarnholdSwordEffect* HeroBlade::effect(Player& hero, int style) const {
    const auto kind = static_cast<SwordEffectStyle>(style);
    const std::string name = "SwordEffect_" + std::string(sword_effect_style_id(kind));
    if (auto* found = hero.find_child_of<VarnholdSwordEffect>(name)) return found;
    auto made = std::make_unique<VarnholdSwordEffect>();
    made->build(kind);
    // Sweeps and heavy cuts stay where they were struck; the guard moves with the hero.
    made->set_top_level(kind != SwordEffectStyle::guard);
    return static_cast<VarnholdSwordEffect*>(hero.add_child(std::move(made)));
}

// An even combo count gives the plain cut and an odd one the sweep: 0 sword, 1 sweep, 2 sword.
// Without the sweep clip both turns use the sword clip.
std::string_view HeroBlade::next_sword_clip(const Player& hero) const {
    if (hero.sword_combo % 2 == 0) return SWORD_CLIP;
    eng::ClipPlayer* main = hero.animation()->main_player();
    return main && main->has_clip(SWEEP_CLIP) ? SWEEP_CLIP : SWORD_CLIP;
}

void HeroBlade::begin_sword_guard(Player& hero) {
    if (hero.growth_count("sword_guard") <= 0) return;
    hero.sword_guard_left = GUARD_DURATION;
    effect(hero, static_cast<int>(SwordEffectStyle::guard))
        ->play(hero.global_position(), hero.yaw, GUARD_RADIUS, GUARD_ANGLE, static_cast<float>(GUARD_DURATION));
}

void HeroBlade::begin_attack(Player& hero, eng::WorldNode* target) {
    begin_sword_guard(hero);
    // The clip is chosen before the count goes up; the other way round the alternation would start
    // with the sweep.
    const std::string_view clip = next_sword_clip(hero);
    ++hero.sword_combo;
    if (hero.locomotion_moving || hero.mounted) {
        hero.play_moving_attack(clip, 1.0);
    } else {
        hero.standing_attack = true;
        hero.play_animation(clip, STANDING_BLEND);
        start_sword_lunge(hero, target, clip);
    }
    PendingSlash slash;
    slash.time = clip == SWORD_CLIP ? IMPACT_SWORD : clip == SWEEP_CLIP ? IMPACT_SWEEP : IMPACT_OTHER;
    slash.weapon = hero.weapon_index;
    slash.target = target ? target->id() : 0;
    slash.damage = hero.base_attack + hero.weapon().damage;
    slash.range = hero.weapon().range;
    // Fixed at the start of the swing, so turning before the impact does not move the arc.
    slash.direction = hero.facing();
    pending_ = slash;
}

void HeroBlade::start_sword_lunge(Player& hero, eng::WorldNode* enemy, std::string_view clip) {
    // Cleared before the early returns, so a swing that needs no lunge does not carry on an older
    // one.
    hero.lunge_time_left = 0.0;
    hero.lunge_velocity = glm::vec3(0.0f);
    if (!enemy) return;
    glm::vec3 offset = enemy->global_position() - hero.global_position();
    offset.y = 0.0f;
    const double distance = glm::length(offset);
    const double sweet = clip == SWORD_CLIP ? SWEET_SWORD : clip == SWEEP_CLIP ? SWEET_SWEEP : SWEET_OTHER;
    // Distance left to close after the target's radius and the clip's sweet spot. With the sword
    // clip and a 0.42 m radius, 2.0 m gives 2.0 - 0.42 - 0.62 = 0.96 m, or 4.8 m/s over 0.2 s; 3.0
    // m is capped at 1.4 m, and 1.0 m gives no lunge.
    const double advance = std::clamp(distance - target_radius(*enemy) - sweet, 0.0, LUNGE_MAX);
    if (advance < MIN_LUNGE || distance <= 0.0) return;
    hero.lunge_velocity = offset / static_cast<float>(distance) * static_cast<float>(advance / LUNGE_TIME);
    hero.lunge_time_left = LUNGE_TIME - 0.001;
}

void HeroBlade::cancel(Player& /*hero*/) { pending_.reset(); }

void HeroBlade::tick(Player& hero, double dt) {
    if (!pending_) return;
    if (hero.is_dead || hero.weapon_index != pending_->weapon) {
        pending_.reset();
        hero.lunge_time_left = 0.0;
        hero.lunge_velocity = glm::vec3(0.0f);
        return;
    }
    pending_->time -= dt;
    // The small margin takes a rounding remainder as zero, so the impact does not slip by a frame.
    if (pending_->time > 1e-9) return;
    const PendingSlash strike = *pending_;
    // Cleared before slash() runs, so a new attack begun in the course of the damage would not be
    // wiped afterwards.
    pending_.reset();
    auto* enemy = dynamic_cast<eng::WorldNode*>(strike.target ? eng::object_from_id(strike.target) : nullptr);
    slash(hero, enemy, strike.damage, strike.range, strike.direction);
}

// Reach is measured between the two node positions, height included, and angle is the full width
// of the arc. For 90 degrees the limit is cos 45 = 0.707: a target 40 degrees off (0.766) is hit
// and one 50 degrees off (0.643) is not. forward must be flat and of unit length.
bool HeroBlade::sword_target_in_arc(const Player& hero, const eng::WorldNode* target, double reach, glm::vec3 forward,
                                    double angle) {
    if (!hero_target_live(target)) return false;
    const glm::vec3 offset = target->global_position() - hero.global_position();
    if (std::abs(offset.y) > MAX_HEIGHT_GAP || glm::length(offset) > reach) return false;
    const glm::vec3 flat{offset.x, 0.0f, offset.z};
    // Within about 3 cm on the ground the direction means nothing and could not be normalized, so
    // the target counts as in front.
    if (glm::dot(flat, flat) < ON_SPOT_SQ) return true;
    return glm::dot(forward, glm::normalize(flat)) >= std::cos(glm::radians(angle) / 2.0);
}

void HeroBlade::slash(Player& hero, eng::WorldNode* enemy, double damage, double attack_range, glm::vec3 facing) {
    last_hit_count = 0;
    last_strike_heavy = false;
    if (hero.is_dead || hero.holds_bow()) return;
    AudioDirector* audio = audio_of(hero);
    if (audio) audio->play_sfx("hero_sword_swing", &hero);
    // Counted before any target is looked for, so a miss also moves the hero toward the third,
    // heavy strike.
    ++hero.sword_strikes;
    ++impacts;
    const int64_t sweep = hero.growth_count("sword_sweep"), heavy_rank = hero.growth_count("sword_heavy");
    const bool heavy = heavy_rank > 0 && hero.sword_strikes % 3 == 0;
    const double reach = std::max(attack_range, rank_value(SWEEP_RANGES, sweep));
    const double arc = sweep > 0 ? rank_value(SWEEP_ANGLES, sweep) : PLAIN_ARC;
    glm::vec3 forward = glm::dot(facing, facing) > MIN_FACING_SQ ? facing : hero.facing();
    forward.y = 0.0f;
    // A direction that points straight up or down has no flat part left and falls back to the
    // hero's facing.
    forward = glm::dot(forward, forward) > 1e-12f ? glm::normalize(forward) : hero.facing();

    struct Cut {
        eng::WorldNode* node;
        double ratio;
    };
    // Targets are all chosen before the first damage. The aimed enemy takes the full ratio and is
    // skipped in the group loop, so it is not cut twice.
    std::vector<Cut> cuts;
    if (enemy && sword_target_in_arc(hero, enemy, reach, forward, arc)) cuts.push_back({enemy, 1.0});
    if (sweep > 0 && hero.tree()) {
        for (eng::Node* n : hero.tree()->group_members(Player::ENEMY_GROUP)) {
            auto* other = dynamic_cast<eng::WorldNode*>(n);
            if (other && other != enemy && sword_target_in_arc(hero, other, reach, forward, arc))
                cuts.push_back({other, rank_value(SWEEP_RATIOS, sweep)});
        }
    }
    if (!cuts.empty() && audio) audio->play_sfx(heavy ? "enhanced_piercing_hit" : "hero_sword_hit", &hero);
    const double multiplier = heavy ? 1.0 + rank_value(HEAVY_BONUSES, heavy_rank) : 1.0;
    for (const Cut& c : cuts) {
        // Taken before the damage, which may free the enemy; the stagger then looks it up again
        // and reaches only a live one.
        const eng::ObjectId id = c.node->id();
        const double amount = damage * c.ratio * multiplier;
        auto* victim = dynamic_cast<Damageable*>(c.node);
        if (victim && std::isfinite(amount) && amount > 0.0) victim->take_damage(amount);
        auto* still = dynamic_cast<eng::Node*>(eng::object_from_id(id));
        if (heavy && hero_target_live(still))
            if (auto* staggered = dynamic_cast<SwordStaggerTarget*>(still))
                staggered->apply_sword_stagger(rank_value(HEAVY_STAGGERS, heavy_rank));
    }
    last_hit_count = static_cast<int>(cuts.size());
    last_strike_heavy = heavy;
    if (sweep > 0 || heavy) {
        const auto style = heavy ? SwordEffectStyle::heavy : SwordEffectStyle::sweep;
        // The ribbon takes the reach and arc used for the hit test. atan2(x, z) makes +z yaw 0 and
        // +x 90 degrees.
        effect(hero, static_cast<int>(style))
            ->play(hero.global_position(), std::atan2(forward.x, forward.z), static_cast<float>(reach),
                   static_cast<float>(arc), heavy ? HEAVY_SECONDS : SWEEP_SECONDS);
    }
}

}  // namespace varnhold

// The hero's side of the damage contract: hits through the guard and the horse, burn, healing,
// death with its delayed defeat, and the reset at every battle start and return.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/render/material.h"
#include "engine/render/mesh_node.h"
#include "engine/render/primitives.h"
#include "engine/scene/tree.h"
#include "engine/scene/timer.h"
#include "game/hero/player.h"
#include "game/hero/varnhold_sword_effect.h"
#include "game/structures/world_health_bar.h"
#include "game/services/audio_director.h"

namespace varnhold {

namespace {

// Ticks are counted in sums of 1/60 s; this absorbs their rounding.
constexpr double TICK_SLACK = 1e-9;
constexpr float FLAME_RADIUS = 0.11f, FLAME_HEIGHT = 0.3f;
constexpr int FLAME_SEGMENTS = 8, FLAME_RINGS = 4;
constexpr glm::vec3 FLAME_COLOR{1.0f, 0x7a / 255.0f, 0x24 / 255.0f};
constexpr float FLAME_ENERGY = 1.8f;
constexpr std::array<glm::vec3, 4> FLAME_SPOTS = {{
    {0.15f, 0.6f, 0.05f}, {-0.18f, 0.9f, -0.05f}, {0.05f, 1.15f, 0.12f}, {-0.05f, 0.4f, -0.1f}}};

// Gives null outside the tree or when no director is found, so callers test the result.
AudioDirector* audio_of(const eng::Node& n) {
    return n.tree() ? n.tree()->root()->find_child_of<AudioDirector>(AudioDirector::NODE_NAME) : nullptr;
}

}  // namespace

void Player::emit_health() {
    if (WorldHealthBar* bar = health_bar()) bar->set_health(health, max_health);
    health_changed.emit(health, max_health);
}

// Spends a hit in a fixed order: guard, horse, then the hero's own health. Zero, negative, NaN and
// infinite amounts change nothing, nor does a hit on a dead hero. Without a guard and with 30
// horse health left, a 50 hit kills the horse and takes 20 from the rider.
void Player::take_damage(double amount, bool flinch) {
    if (is_dead || !std::isfinite(amount) || amount <= 0.0) return;
    // The reduction is a share: 0.3 would turn a 50 hit into 35. Holding a bow switches the guard
    // off even while its time still runs.
    if (sword_guard_left > 0.0 && !holds_bow()) {
        amount *= 1.0 - rank_value(GUARD_REDUCTION, growth_count("sword_guard"));
        if (sword_guard_effect) sword_guard_effect->pulse();
    }
    if (mounted) {
        horse_takes(amount);
        // horse_takes has cut amount down to what the horse could not absorb. A hit it swallowed
        // whole ends here, without a flinch or a health signal.
        if (amount <= 0.0) return;
    }
    // Compares what reaches the hero with maximum, not current, health. Burn ticks pass flinch as
    // false, so they do not interrupt a shot.
    if (flinch && amount >= FLINCH_HEALTH_RATIO * max_health) cancel_bow_shot();
    health = std::max(0.0, health - amount);
    emit_health();
    if (health <= 0.0) die();
}

void Player::horse_takes(double& amount) {
    const double share = std::min(amount, horse_health);
    horse_health -= share;
    amount -= share;
    if (WorldHealthBar* bar = mount_health_bar()) bar->set_health(horse_health, horse_max_health);
    mount_health_changed.emit(horse_health, horse_max_health);
    if (horse_health > 0.0) return;
    horse_health = 0.0;
    horse_dead = true;
    set_mounted(false);
    mount_changed.emit(mounted);
}

void Player::die() {
    is_dead = true;
    if (AudioDirector* audio = audio_of(*this)) audio->play_sfx("hero_death", this);
    sword_guard_left = 0.0;
    if (sword_guard_effect) sword_guard_effect->stop();
    set_velocity(glm::vec3(0.0f));
    // Only the life this hit ended may report the defeat: a reset (a return to the build phase
    // or a new battle) raises the serial and cancels the timer.
    const uint64_t life = ++life_serial_;
    if (defeat_timer_) defeat_timer_->cancel();
    if (!tree()) return;
    defeat_timer_ = tree()->start_timer(DEFEAT_DELAY, true);
    // A death that raises the serial to 5 captures 5; a reset makes it 6, so a late callback fails
    // the comparison and stays silent.
    defeat_timer_->timed_out.connect_to(this, [this, life] {
        if (life == life_serial_ && is_dead) defeated.emit();
    });
}

void Player::apply_burn(double dps, double duration) {
    if (is_dead || !std::isfinite(dps) || !std::isfinite(duration) || dps <= 0.0 || duration <= 0.0) return;
    // Overlapping burns do not add up: the stronger rate and the longer time win. 5 per second
    // with 2 s left, joined by 3 per second for 4 s, becomes 5 per second for 4 s. burn_tick is
    // left alone, so renewing a burn does not delay its next tick.
    burn_dps = burn_time_left > 0.0 ? std::max(burn_dps, dps) : dps;
    burn_time_left = std::max(burn_time_left, duration);
    ensure_burn_effect();
    if (burn_effect) burn_effect->set_visible(true);
}

// Collects frame time in burn_tick and pays it out in whole BURN_TICK portions through
// take_damage, so guard and horse absorb burn too. A long frame pays several ticks; time short of
// a full tick is dropped when the burn ends.
void Player::advance_burn(double dt) {
    if (burn_time_left <= 0.0) return;
    burn_time_left -= dt;
    burn_tick += dt;
    while (burn_tick >= BURN_TICK - TICK_SLACK && !is_dead) {
        burn_tick -= BURN_TICK;
        take_damage(burn_dps * BURN_TICK, false);
    }
    if (burn_effect) {
        const double t = static_cast<double>(eng::clock::ticks_usec()) / 1e6;
        for (size_t k = 0; k < burn_effect->child_count(); ++k) {
            if (auto* flame = dynamic_cast<eng::WorldNode*>(burn_effect->child(k))) {
                const double kk = static_cast<double>(k);
                // Scales swing between 0.45 and 1.15, flame 0 at 11 rad/s and flame 3 at 20 rad/s,
                // so the flames do not pulse together.
                flame->set_scale(glm::vec3(static_cast<float>(0.8 + 0.35 * std::sin(t * (11.0 + 3.0 * kk) + kk))));
            }
        }
    }
    if (burn_time_left <= TICK_SLACK || is_dead) clear_burn();
}

void Player::clear_burn() {
    burn_time_left = 0.0;
    // A leftover fraction would bring the next burn's first tick early.
    burn_tick = 0.0;
    burn_dps = 0.0;
    if (burn_effect) burn_effect->set_visible(false);
}

// Builds the flames at the first burn and keeps them for later ones; all four share one mesh and
// material.
void Player::ensure_burn_effect() {
    if (burn_effect) return;
    auto* cluster = make_child<eng::WorldNode>("BurnEffect");
    auto material = std::make_shared<eng::SurfaceMaterial>();
    material->unshaded = true;
    material->albedo_color = glm::vec4(FLAME_COLOR, 1.0f);
    material->emission_enabled = true;
    material->emission = FLAME_COLOR;
    material->emission_energy = FLAME_ENERGY;
    auto mesh = eng::make_sphere_mesh(FLAME_RADIUS, FLAME_HEIGHT, FLAME_SEGMENTS, FLAME_RINGS, material);
    for (size_t k = 0; k < FLAME_SPOTS.size(); ++k) {
        auto* flame = cluster->make_child<eng::MeshNode>("Flame" + std::to_string(k));
        flame->set_mesh(mesh);
        flame->set_cast_shadow(false);
        flame->set_position(FLAME_SPOTS[k]);
    }
    cluster->set_visible(false);
    burn_effect = cluster;
}

void Player::heal(double amount) {
    if (is_dead || !std::isfinite(amount) || amount <= 0.0) return;
    health = std::min(max_health, health + amount);
    emit_health();
}

// Works on a dead hero as well, and reaching 0 here does not run die().
void Player::set_health(double value) {
    if (!std::isfinite(value)) return;
    health = std::clamp(value, 0.0, max_health);
    emit_health();
}

void Player::reset_for_battle() {
    if (AudioDirector* audio = audio_of(*this)) audio->reset_hero_audio();
    sword_strikes = 0;
    sword_combo = 0;
    sword_guard_left = 0.0;
    for (VarnholdSwordEffect* effect : {sword_sweep_effect, sword_heavy_effect, sword_guard_effect})
        if (effect) effect->stop();
    drop_pending_attacks();
    clear_burn();
    // The death this reset undoes must not report a defeat later.
    ++life_serial_;
    if (defeat_timer_) defeat_timer_->cancel();
    defeat_timer_.reset();
    health = max_health;
    attack_timer = 0.0;
    is_dead = false;
    set_velocity(glm::vec3(0.0f));
    standing_attack = false;
    set_pause_mode(eng::PauseMode::Inherit);
    // Sent once health and is_dead are both restored, so listeners see a living hero at full
    // health.
    emit_health();
    if (!horse_dead) restore_horse();
    set_mounted(start_mounted);
    play_animation("idle");
}

}  // namespace varnhold

/*
 * Carries an enemy through its life: built and configured once, then activated, hurt, killed,
 * parked and activated again. configure has to run before on_ready, which scales the body from the
 * configured values. activate_at resets the state for a new life; take_damage leads to die, which
 * starts a wait that parks the body and emits recycle_ready. Groups, crowd registration and
 * collision bits are derived from spawn_active, is_dead and ground_volume_enabled, so change those
 * through the setters, which bring the rest in line.
 */
#include "game/enemies/varnhold_enemy.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/clip_player.h"
#include "engine/physics/collision_shape_node.h"
#include "engine/physics/shapes.h"
#include "engine/render/screen_notifier.h"
#include "engine/scene/tree.h"
#include "game/enemies/enemy_crowd.h"
#include "game/structures/world_health_bar.h"

namespace varnhold {

namespace {
constexpr float WOLF_BODY_RADIUS = 0.45f, WOLF_BODY_HEIGHT = 1.2f;  // metres
constexpr double SHIELD_GUARD_DAMAGE_TAKEN = 0.55;
constexpr double BOSS_DAMAGE = 1.5, BOSS_RANGE = 1.15, BOSS_INTERVAL_DIVISOR = 1.25;
constexpr double BOSS_BODY_SCALE = 1.35;
constexpr int SLIDE_ITERATIONS = 4;
constexpr int DECISION_PHASES = 12;
constexpr float HEALTH_BAR_WIDTH = 1.0f;  // metres
constexpr glm::vec4 HEALTH_BAR_FILL{0.78f, 0.12f, 0.08f, 1.0f};
// The box that switches the clip player on while any of it is on screen (enemy's frame).
constexpr eng::Aabb SCREEN_BOX{{-1.2f, 0.0f, -1.2f}, {2.4f, 3.0f, 2.4f}};
constexpr eng::Aabb BOSS_SCREEN_BOX{{-3.0f, 0.0f, -3.0f}, {6.0f, 7.0f, 6.0f}};

// Gives enemies different starting offsets within one AI interval, in steps of 0.01 s, so that a
// wave does not start all its timers together. Id 7 gives 7 * 0.12 / 12 = 0.07 s, and id 19 gives
// the same.
double decision_phase(eng::ObjectId id) { return double(id % DECISION_PHASES) * VarnholdEnemy::AI_TICK_INTERVAL / DECISION_PHASES; }
}  // namespace

VarnholdEnemy::VarnholdEnemy(std::string name) : eng::CharacterBody(std::move(name)) {
    // BODY_LAYER counts from 1, so layer 2 becomes the bit value 2; WORLD_MASK is already a mask
    // and is passed as it is.
    set_layer_bits(1u << (BODY_LAYER - 1));
    set_mask_bits(WORLD_MASK);
    // activate_at restores speed, damage and interval from these, so they need values even when
    // configure is never called.
    phase_base_speed = speed;
    phase_base_attack_damage = attack_damage;
    phase_base_attack_interval = attack_interval;
    phase_base_structure_multiplier = structure_damage_multiplier;
    nav_path.reserve(PATH_CAPACITY);
    core_route.reserve(PATH_CAPACITY);
    rescue_path.reserve(PATH_CAPACITY);
    build_parts();
}

VarnholdEnemy::~VarnholdEnemy() = default;

void VarnholdEnemy::build_parts() {
    // The scene contract: Visual, Collision and HealthBar children, found by name.
    if (!find_child("Visual")) make_child<eng::WorldNode>("Visual");
    if (!find_child("Collision")) {
        auto* shape = make_child<eng::CollisionShapeNode>(
            std::make_shared<eng::CapsuleShape>(DEFAULT_CROWD_RADIUS, DEFAULT_CROWD_HEIGHT), "Collision");
        // The shape is placed by its centre: half of 1.78 m puts it at y = 0.89 and its foot at
        // the body's origin.
        shape->set_position({0, DEFAULT_CROWD_HEIGHT * 0.5f, 0});
    }
    if (!find_child("HealthBar")) {
        auto* bar = make_child<WorldHealthBar>("HealthBar");
        bar->set_position({0, 2.1f, 0});
        bar->width = HEALTH_BAR_WIDTH;
        bar->fill_color = HEALTH_BAR_FILL;
    }
    visual_ = find_child_of<eng::WorldNode>("Visual");
    collision_ = find_child_of<eng::CollisionShapeNode>("Collision");
    health_bar_ = find_child_of<WorldHealthBar>("HealthBar");
}

void VarnholdEnemy::configure(const EnemyConfig& c) {
    // An absent key keeps the field's current value. A second call without max_health would
    // therefore multiply a boss's already raised health again.
    auto take = [](auto& field, const auto& value) {
        if (value) field = *value;
    };
    take(model_path, c.model_path);
    take(animation_profile, c.animation_profile);
    take(attack_style, c.attack_style);
    take(display_name, c.display_name);
    take(max_health, c.max_health);
    take(attack_damage, c.attack_damage);
    take(attack_interval, c.attack_interval);
    take(attack_range, c.attack_range);
    take(aggro_range, c.aggro_range);
    take(speed, c.speed);
    take(model_scale, c.model_scale);
    take(model_yaw_degrees, c.model_yaw_degrees);
    take(attack_playback_speed, c.attack_playback_speed);
    take(move_playback_speed, c.move_playback_speed);
    take(structure_damage_multiplier, c.structure_damage_multiplier);
    take(fire_arrows, c.fire_arrows);
    const bool wolf = animation_profile == AnimationProfile::wolf;
    // Unlike the fields above, these four fall back to a default when the key is absent, not to
    // their earlier value. A size of 0 tells apply_character_scale to keep the scaled capsule.
    body_radius = c.body_radius.value_or(wolf ? WOLF_BODY_RADIUS : 0.0);
    body_height = c.body_height.value_or(wolf ? WOLF_BODY_HEIGHT : 0.0);
    armored = c.armored.value_or(false);
    is_boss = c.is_boss.value_or(false);

    if (animation_profile == AnimationProfile::shield_guard) damage_taken_multiplier = SHIELD_GUARD_DAMAGE_TAKEN;
    if (is_boss) {
        // With the default stats a boss gets 54 * 6 = 324 health, 11 * 1.5 = 16.5 damage and a
        // blow every 1.15 / 1.25 = 0.92 s.
        max_health *= BOSS_HEALTH_MULTIPLIER;
        attack_damage *= BOSS_DAMAGE;
        attack_range *= BOSS_RANGE;
        attack_interval /= BOSS_INTERVAL_DIVISOR;
    }
    // Taken after the boss factors, so each activation restores the raised values and not the
    // plain ones.
    phase_base_speed = speed;
    phase_base_attack_damage = attack_damage;
    phase_base_attack_interval = attack_interval;
    phase_base_structure_multiplier = structure_damage_multiplier;
    health = max_health;
}

void VarnholdEnemy::on_enter_tree() {
    eng::CharacterBody::on_enter_tree();
    join_group(GROUP);
}

void VarnholdEnemy::on_ready() {
    // The set-up must not run twice: resize_capsule multiplies the current size, so a second pass
    // would scale the capsule again.
    if (set_up_) return;
    build_model();
    apply_character_scale();
    set_ground_volume(uses_ground_volume());
    set_slide_limit(SLIDE_ITERATIONS);
    if (health_bar_) health_bar_->hide_when_full = true;
    show_health();
    play_animation(idle_animation());
    // Has to be true before set_spawn_active, which leaves the collision shape alone until the
    // set-up is done.
    set_up_ = true;
    set_spawn_active(spawn_active);
    add_screen_switch();
}

// Off screen the clips stand still; a death clip plays out wherever the body is.
void VarnholdEnemy::add_screen_switch() {
    if (find_child("OnScreen")) return;
    auto* notifier = make_child<eng::ScreenNotifier>("OnScreen");
    notifier->set_box(is_boss ? BOSS_SCREEN_BOX : SCREEN_BOX);
    notifier->screen_entered.connect([this] {
        if (animation_player_) animation_player_->set_active(true);
    });
    notifier->screen_exited.connect([this] {
        if (animation_player_ && !is_dead) animation_player_->set_active(false);
    });
}

void VarnholdEnemy::show_health() {
    if (health_bar_) health_bar_->set_health(health, max_health);
}

void VarnholdEnemy::on_exit_tree() {
    if (crowd) crowd->unregister(this);
    eng::CharacterBody::on_exit_tree();
}

// The crowd asks for the sizes many times a tick: they are read again only when the shape changed.
void VarnholdEnemy::read_capsule() const {
    const eng::Shape* shape = collision_ ? collision_->shape().get() : nullptr;
    // The cache is checked by the shape's address, so a size changed in place goes unnoticed
    // unless capsule_read_ is cleared as well. The flag also makes the first call read when there
    // is no shape and both pointers are null.
    if (shape == capsule_seen_ && capsule_read_) return;
    const auto* cap = dynamic_cast<const eng::CapsuleShape*>(shape);
    capsule_seen_ = shape;
    capsule_read_ = true;
    capsule_radius_ = cap ? cap->radius() : DEFAULT_CROWD_RADIUS;
    capsule_height_ = cap ? cap->height() : DEFAULT_CROWD_HEIGHT;
}

float VarnholdEnemy::crowd_radius() const {
    read_capsule();
    return capsule_radius_;
}

float VarnholdEnemy::crowd_height() const {
    read_capsule();
    return capsule_height_;
}

// Shapes are shared by enemies made from one scene: resize a copy.
void VarnholdEnemy::resize_capsule(float radius_factor, float height_factor) {
    const auto* cap = collision_ ? dynamic_cast<const eng::CapsuleShape*>(collision_->shape().get()) : nullptr;
    if (!cap) return;
    auto copy = std::make_shared<eng::CapsuleShape>(cap->radius() * radius_factor, cap->height() * height_factor);
    collision_->set_shape(copy);
    capsule_read_ = false;
    collision_->set_position({0, copy->height() * 0.5f, 0});
}

void VarnholdEnemy::apply_character_scale() {
    if (is_boss) join_group(BOSS_CANDIDATE_GROUP);
    const float boss = is_boss ? float(BOSS_BODY_SCALE) : 1.0f;
    const float combined = float(model_scale) * boss;
    if (std::abs(combined - 1.0f) < 1e-4f && body_radius <= 0 && body_height <= 0) return;
    // A boss is drawn at 1.6 times the model scale while its capsule grows by 1.35, so it looks
    // larger than the room it takes up.
    const float visual_scale = is_boss ? float(model_scale) * 1.6f : combined;
    if (visual_) visual_->set_scale(glm::vec3(visual_scale));
    // Needed even at a factor of 1: it swaps in a private copy, which the set_size call below can
    // then change without resizing other enemies that share the shape.
    resize_capsule(combined, combined);
    if (auto* cap = collision_ ? dynamic_cast<eng::CapsuleShape*>(collision_->shape().get()) : nullptr) {
        float r = cap->radius(), h = cap->height();
        if (body_radius > 0) r = float(body_radius) * boss;
        // A capsule is at least as high as its two round ends, hence the floor of 2r. A wolf boss
        // gets r = 0.45 * 1.35 = 0.6075 and h = max(1.62, 1.215) = 1.62.
        if (body_height > 0) h = std::max(float(body_height) * boss, 2.0f * r);
        cap->set_size(r, h);
        capsule_read_ = false;
        collision_->set_position({0, cap->height() * 0.5f, 0});
    }
    if (auto* bar = find_child_of<eng::WorldNode>("HealthBar")) {
        glm::vec3 p = bar->position();
        // With a set body height the bar floats 0.32 m above the finished capsule, at 1.52 m for
        // an ordinary wolf. Otherwise its old height grows with the visual.
        p.y = body_height > 0 ? crowd_height() + 0.32f : p.y * visual_scale;
        bar->set_position(p);
    }
}

void VarnholdEnemy::set_spawn_active(bool value) {
    spawn_active = value;
    set_visible(value);
    set_tick_enabled(value);
    set_frame_enabled(value);
    if (value) {
        join_group(ACTIVE_GROUP);
        if (animation_profile == AnimationProfile::breach_general) join_group(BREACH_GENERAL_GROUP);
    } else {
        leave_group(ACTIVE_GROUP);
        leave_group(BREACH_GENERAL_GROUP);
    }
    if (set_up_ && collision_) collision_->set_disabled_deferred(!value);
    if (crowd) {
        // Types without a ground volume are not registered even when they are in play.
        if (value && uses_ground_volume()) crowd->register_member(this);
        else crowd->unregister(this);
    }
    // activate_at calls set_ground_volume first, which zeroes this timer, so the offset set here
    // is the one that stands.
    separation_timer = decision_phase(id());
    separation_velocity = glm::vec3(0.0f);
    crowd_blocked_timer = 0.0;
    crowd_flank_side = 0;
    crowd_flank_time = 0.0;
    crowd_goal = glm::vec3(std::numeric_limits<float>::infinity());
}

void VarnholdEnemy::set_ground_volume(bool value) {
    // Turning it on has no effect for a type whose uses_ground_volume() is false.
    ground_volume_enabled = value && uses_ground_volume();
    separation_velocity = glm::vec3(0.0f);
    separation_timer = 0.0;
    refresh_ground_collision();
    if (!ground_volume_enabled && crowd) crowd->forget(this);
}

void VarnholdEnemy::refresh_ground_collision() {
    const bool on = ground_volume_enabled && !is_dead;
    const uint32_t bit = EnemyCrowd::GROUND_LAYER;
    // Just the ground bit is added or removed, so the layer and mask set by the constructor
    // survive.
    set_layer_bits(on ? layer_bits() | bit : layer_bits() & ~bit);
    // Without a crowd node the bodies block one another; with one, the crowd keeps them apart.
    const bool in_mask = on && !crowd;
    set_mask_bits(in_mask ? mask_bits() | bit : mask_bits() & ~bit);
}

void VarnholdEnemy::activate_at(const glm::vec3& position) {
    ++life_;
    sword_stagger_left = 0.0;
    ++attack_revision;
    set_global_position(crowd ? crowd->spawn_position(this, position) : position);
    health = max_health;
    // Must come before set_ground_volume, because refresh_ground_collision keeps the ground bit
    // off while is_dead is true.
    is_dead = false;
    set_ground_volume(uses_ground_volume());
    attack_timer = special_timer = resurrection_cooldown = 0.0;
    boss_phase = 1;
    slow_timer = 0.0;
    slow_factor = 1.0;
    speed = phase_base_speed;
    attack_damage = phase_base_attack_damage;
    attack_interval = phase_base_attack_interval;
    structure_damage_multiplier = phase_base_structure_multiplier;
    damage_taken_multiplier = animation_profile == AnimationProfile::shield_guard ? SHIELD_GUARD_DAMAGE_TAKEN : 1.0;
    ai_tick_timer = decision_phase(id());
    target_refresh_timer = 0.0;
    current_target = nullptr;
    current_target_id = 0;
    detour_structure_id = 0;
    move_direction = glm::vec3(0.0f);
    avoidance_side = 0;
    avoidance_memory = 0.0;
    edge_steer_timer = 0.0;
    nav_path.clear();
    nav_path_index = 0;
    // Far enough in the past that a path counts as older than PATH_MAX_AGE_MSEC even when the
    // simulated time is 0.
    nav_path_time_msec = -1e9;
    core_route.clear();
    core_route_time_msec = -1e9;
    stop_lunge();
    reset_stuck_watchdog();
    show_health();
    // Comes after the position and the combat state are reset, so the crowd registers a body that
    // already stands in its place.
    set_spawn_active(true);
    play_animation(idle_animation());
}

void VarnholdEnemy::set_elite(bool value) {
    // The factors below multiply the current values, so a repeated call with the same value must
    // change nothing.
    if (value == is_elite) return;
    is_elite = value;
    const double f = value ? ELITE_SCALE : 1.0 / ELITE_SCALE;
    if (visual_) visual_->set_scale(visual_->scale() * float(f));
    if (auto* bar = find_child_of<eng::WorldNode>("HealthBar")) {
        glm::vec3 p = bar->position();
        bar->set_position({p.x, p.y * float(f), p.z});
    }
    resize_capsule(float(f), float(f));
    if (value) {
        max_health *= ELITE_HEALTH;
        attack_damage *= ELITE_DAMAGE;
    } else {
        max_health /= ELITE_HEALTH;
        attack_damage /= ELITE_DAMAGE;
    }
    // Keeps the elite damage across activations: 11 becomes 17.6, and activate_at restores 17.6.
    // is_elite and max_health are not reset there either, so an elite stays one until
    // set_elite(false).
    phase_base_attack_damage = attack_damage;
    // A change of status also refills the health, whatever damage was taken before.
    health = max_health;
    show_health();
}

void VarnholdEnemy::take_damage(double amount) {
    if (is_dead || !spawn_active || !std::isfinite(amount) || amount <= 0.0) return;
    // The multiplier scales the blow before it is subtracted: 20 against a shield guard takes 20 *
    // 0.55 = 11 health.
    health = std::max(0.0, health - amount * damage_taken_multiplier);
    show_health();
    if (health <= 0.0) {
        die();
        return;
    }
    // The hurt clip would cut off a swing, so a hit during an attack shows on the health bar
    // alone.
    if (!is_attack_playing()) play_animation("hurt", 0.05);
}

bool VarnholdEnemy::is_attack_playing() const {
    return animation_player_ && animation_player_->is_playing() && animation_player_->current_clip() == attack_animation();
}

void VarnholdEnemy::apply_slow(double factor, double duration) {
    if (!std::isfinite(factor) || !std::isfinite(duration) || duration <= 0.0) return;
    factor = std::clamp(factor, 0.0, 1.0);
    // A running slow keeps the smaller factor and the longer time; times are not added. With 0.5
    // running for 1 more second, a new 0.8 for 3 s gives 0.5 for 3 s. Once the timer has run out,
    // the new factor simply replaces the old one.
    slow_factor = slow_timer > 0.0 ? std::min(slow_factor, factor) : factor;
    slow_timer = std::max(slow_timer, duration);
}

void VarnholdEnemy::apply_sword_stagger(double seconds) {
    if (is_dead || is_boss || !ground_volume_enabled || !spawn_active || !std::isfinite(seconds) || seconds <= 0.0)
        return;
    // One hit counts for at most 0.3 s and hits do not add up: 0.2 s left plus a hit of 1 s gives
    // 0.3 s.
    sword_stagger_left = std::max(sword_stagger_left, std::min(seconds, MAX_SWORD_STAGGER));
    ++attack_revision;
    // Raises the cooldown to cover the stagger but never shortens one that is already longer.
    attack_timer = std::max(attack_timer, sword_stagger_left);
    stop_lunge();
    move_direction = glm::vec3(0.0f);
    play_animation("hurt", 0.04);
}

bool VarnholdEnemy::update_sword_stagger(double delta) {
    // Tested before the countdown, so the tick that uses up the last of the stagger still returns
    // true.
    if (sword_stagger_left <= 0.0) return false;
    sword_stagger_left = std::max(0.0, sword_stagger_left - delta);
    move_direction = glm::vec3(0.0f);
    glm::vec3 v = velocity();
    ai_tick_timer = 0.0;
    // Without a terrain function the body still needs gravity and a slide to stay on the ground;
    // at 60 ticks a second the fall speed grows by 0.3 m/s each tick. With one it is just held
    // still.
    if (!terrain_height) {
        set_velocity({0.0f, v.y - float(GRAVITY) * float(delta), 0.0f});
        slide(delta);
    } else {
        set_velocity(glm::vec3(0.0f));
    }
    return true;
}

void VarnholdEnemy::die() {
    // Makes died fire once per life, even if die is called again before the body is parked.
    if (is_dead) return;
    // Set before refresh_ground_collision, which reads it to take the body off the ground layer.
    is_dead = true;
    refresh_ground_collision();
    if (crowd) crowd->unregister(this);
    set_velocity(glm::vec3(0.0f));
    if (collision_) collision_->set_disabled_deferred(true);
    play_animation("death", 0.12);
    died.emit(this, is_boss);
    run(death_wait(life_));
}

eng::Task<void> VarnholdEnemy::death_wait(uint64_t life) {
    // The wait counts on while the game is paused; a freed enemy never resumes.
    if (eng::NodeTree* t = tree()) co_await t->wait_seconds(RECYCLE_DELAY, true);
    // The enemy may have been activated again during the wait. A wait begun in life 3 stops here
    // when life_ is 4, and so does not park an enemy that is in play.
    if (life != life_ || !is_dead) co_return;
    // Parked before the signal, so a listener that activates the enemy at once is not undone by
    // this call.
    set_spawn_active(false);
    recycle_ready.emit(this);
}

double VarnholdEnemy::sim_msec() const {
    const eng::NodeTree* t = tree();
    // Counts 60 ticks as one second, so 90 ticks give 1500 ms; outside a tree the time is 0.
    return t ? double(t->tick_count()) * 1000.0 / 60.0 : 0.0;
}

// ---- Clips ----

std::string_view VarnholdEnemy::run_animation() const {
    // These profiles are settled before the sword check, so holds_sword has no influence on their
    // clip.
    switch (animation_profile) {
        case AnimationProfile::corpse_shaman:
        case AnimationProfile::shield_guard:
        case AnimationProfile::war_drum_demon:
        case AnimationProfile::black_armor_corpse:
        case AnimationProfile::stone_throwing_giant:
        case AnimationProfile::demon_healer:
        case AnimationProfile::breach_general:
        case AnimationProfile::black_armor_demon_king: return "walk";
        default: break;
    }
    if (holds_sword && animation_player_ && animation_player_->has_clip("run_sword")) return "run_sword";
    return "run";
}

std::string_view VarnholdEnemy::attack_animation() const {
    using S = AttackStyle;
    // The styles in this first switch win over the profile. The wolf check comes next, so a wolf
    // with the default weapon style bites, and the remaining styles matter for the other profiles
    // alone.
    switch (attack_style) {
        case S::staff: return "staff_attack";
        case S::shield:
        case S::drum: return "attack";
        case S::armored:
        case S::command: return "heavy_attack";
        case S::throw_: return "throw";
        case S::heal: return "heal_cast";
        case S::demon_king: return "combo_attack";
        default: break;
    }
    if (animation_profile == AnimationProfile::wolf) return "attack_bite";
    switch (attack_style) {
        case S::unarmed: return "attack_unarmed";
        case S::headbutt: return "attack_headbutt";
        case S::heavy_slam: return "attack_heavy_slam";
        default: return "attack_sword";
    }
}

void VarnholdEnemy::play_animation(std::string_view name, double blend, double speed_scale) {
    // A clip the player does not have leaves the current one running.
    if (!animation_player_ || !animation_player_->has_clip(name)) return;
    // Asking for the running clip again does not restart it, and the new blend and speed are
    // ignored. A clip that has ended starts over.
    if (animation_player_->current_clip() == name && animation_player_->is_playing()) return;
    current_clip.assign(name);  // the player takes a string: this one keeps its room between clips
    animation_player_->play(current_clip, blend, speed_scale);
}

void VarnholdEnemy::on_frame(double dt) {
    if (eng::NodeTree* t = tree()) step_animation(dt, t->frame_count());
    if (slow_timer > 0.0) {
        // Counted in frame time. Parking switches frames off, which would freeze a slow part way,
        // so activate_at clears it for the next life.
        slow_timer -= dt;
        if (slow_timer <= 0.0) {
            slow_timer = 0.0;
            slow_factor = 1.0;
        }
    }
}

}  // namespace varnhold

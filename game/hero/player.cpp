/*
 * Drives the hero from input to motion and attack. Each physics tick turns keys or stick into a
 * camera-relative velocity, ticks the weapon kinds, turns the body and slides it, then runs the
 * fall test, the arena clamp, the key actions and the auto attack. Attacks go through a shared
 * cooldown to the bow or blade kind, which works on the hero's public control state, such as the
 * lunge and guard fields. Camera, joystick and horse are kept as object ids and looked up on use.
 * Startup order matters, since pivots and horse both need the skeleton that the animation
 * provides.
 */
#include "game/hero/player.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/animation/bone_follower.h"
#include "engine/animation/skeleton.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/render/camera_node.h"
#include "engine/scene/tree.h"
#include "engine/scene/timer.h"
#include "engine/ui/button.h"
#include "game/hero/hero_animation.h"
#include "game/hero/hero_blade.h"
#include "game/hero/hero_bow.h"
#include "game/hero/hero_growth.h"
#include "game/hero/hero_motion.h"
#include "game/hero/hero_targets.h"
#include "game/hero/varnhold_hero_mount.h"
#include "game/hero/varnhold_sword_effect.h"
#include "game/hero/varnhold_virtual_joystick.h"
#include "game/structures/world_health_bar.h"

namespace varnhold {

namespace {

// Multiplied by the tick length before use: at 60 ticks per second 10 closes about 0.17 of the gap
// per tick, and 30 closes half.
constexpr float TURN_RATE = 10.0f;        // fraction of the gap per second
constexpr float AIM_TURN_RATE = 30.0f;    // with a held aim target
constexpr float HORSE_FOLLOW_RATE = 6.0f; // standing, the horse turns to the hero
constexpr float GRAVITY = 18.0f;          // m/s²
constexpr float FLOOR_PRESS = -0.2f;      // m/s, keeps the body on the floor
constexpr float MIN_FACING_SQ = 0.0001f;
constexpr float SNAP_FACING_SQ = 0.01f;   // 0.1 m

// Id 0 means unset and skips the lookup. An object of another type also comes back null, so
// callers have a single case to test.
template <class T>
T* from_id(eng::ObjectId id) {
    return id ? dynamic_cast<T*>(eng::object_from_id(id)) : nullptr;
}

bool live_target(const eng::Node* n) { return hero_target_live(n); }

}  // namespace

Player::Player() : eng::CharacterBody(NODE_NAME), animation_(std::make_unique<HeroAnimation>()) {
    // Gives every growth key an entry of 0, so the map is complete before any growth is loaded.
    for (std::string_view key : GROWTH_KEYS) growth_counts[std::string(key)] = 0;
}

Player::~Player() {
    // The timer is shared and may outlive the hero, so it is cancelled before the hero's memory
    // goes.
    if (defeat_timer_) defeat_timer_->cancel();
}

void Player::on_ready() {
    join_group(GROUP);
    emit_health();
    install_weapons();
    animation_->install(*this);
    attach_pivots();
    setup_mount();
    play_animation("idle");
    // Deferred so that a joystick or attack button that joins its group after this call can still
    // be found.
    defer([this] { bind_ui(); });
    // Null when another blade kind was installed beforehand; the three ribbon pointers then stay
    // null, so code that uses them must test them.
    if (auto* blade = dynamic_cast<HeroBlade*>(weapon_kind(WeaponKind::Blade))) {
        sword_sweep_effect = blade->effect(*this, static_cast<int>(SwordEffectStyle::sweep));
        sword_heavy_effect = blade->effect(*this, static_cast<int>(SwordEffectStyle::heavy));
        sword_guard_effect = blade->effect(*this, static_cast<int>(SwordEffectStyle::guard));
    }
    // The weapon of loadout slot 1, before any listener is connected.
    equip(weapon_loadout.front());
    // Ticks and frames start last, once weapons, animation and mount are in place.
    set_tick_enabled(true);
    set_frame_enabled(true);
}

void Player::attach_pivots() {
    eng::Skeleton* skeleton = animation_->skeleton();
    if (!skeleton) return;
    for (const char* path : {"Visual/BowPivot", "Visual/SwordPivot"}) {
        auto* pivot = dynamic_cast<eng::BoneFollower*>(find_path(path));
        if (!pivot) {
            eng::log_warning(std::string("hero: no ") + path + "; that weapon stays off the hand");
            continue;
        }
        pivot->reparent(skeleton);
        // Clears the offset left from the old parent, so the pivot adds none of its own on the
        // skeleton.
        pivot->set_position(glm::vec3(0.0f));
    }
}

void Player::install_weapons() {
    if (!weapon_kind(WeaponKind::Bow)) set_weapon_kind(WeaponKind::Bow, std::make_unique<HeroBow>());
    if (!weapon_kind(WeaponKind::Blade)) set_weapon_kind(WeaponKind::Blade, std::make_unique<HeroBlade>());
}

// ---- Static helpers --------------------------------------------------------------------------

double Player::level_attack_bonus(int level) {
    // Level 1 earns nothing, levels 2 to 20 the early rate and later ones the full rate. Level 25:
    // 19 × 0.75 + 5 × 1.5 = 21.75.
    const int early = std::min(std::max(level, 1), EARLY_LEVEL_CAP) - 1;
    return EARLY_LEVEL_ATTACK * early + LEVEL_ATTACK * std::max(0, level - EARLY_LEVEL_CAP);
}

double Player::level_health_bonus(int level) {
    // Same split as the attack bonus. Level 25: 19 × 4 + 5 × 6 = 106.
    const int early = std::min(std::max(level, 1), EARLY_LEVEL_CAP) - 1;
    return EARLY_LEVEL_HEALTH * early + LEVEL_HEALTH * std::max(0, level - EARLY_LEVEL_CAP);
}

std::vector<int> Player::sanitize_weapon_loadout(const eng::Value& raw) {
    std::vector<int> out;
    // Keeps the first of any duplicates. The range test runs on the 64-bit value, before it is
    // narrowed to int.
    const auto take = [&out](int64_t i) {
        if (out.size() >= WEAPON_SLOTS || i < 0 || i >= WEAPON_SLOTS) return;
        if (std::find(out.begin(), out.end(), i) == out.end()) out.push_back(static_cast<int>(i));
    };
    // Fractions are cut toward zero, and entries that are not numbers are skipped. The list 2, 2,
    // 7, 1.0 leaves 2, 1, and the fill below makes it 2, 1, 0.
    if (raw.is_array()) {
        for (const eng::Value& v : raw.as_array()) {
            if (v.is_int()) take(v.as_int());
            else if (v.is_float() && std::isfinite(v.as_float())) take(static_cast<int64_t>(v.as_float()));
        }
    }
    // After this the result is a permutation of 0, 1, 2, so it is never empty and each weapon has
    // exactly one slot.
    for (int i = 0; i < WEAPON_SLOTS && out.size() < WEAPON_SLOTS; ++i)
        if (std::find(out.begin(), out.end(), i) == out.end()) out.push_back(i);
    return out;
}

ResourceBundle Player::horse_revive_cost(int chapter) {
    // Chapter 3 costs 30 coin and 9 iron; chapter 0 or below is charged as chapter 1.
    const int64_t c = std::max(1, chapter);
    return {{ResourceKind::coin, 15 + 5 * c}, {ResourceKind::iron, 3 + 2 * c}};
}

// ---- Loadout ---------------------------------------------------------------------------------

void Player::equip(int index) {
    const int next = std::clamp(index, 0, WEAPON_SLOTS - 1);
    // Compared after clamping: equip(5) while holding the saber keeps its pending strike.
    if (next != weapon_index) drop_pending_attacks();
    // Changed only after the drop, so the kinds are cancelled while weapon() still names the old
    // weapon.
    weapon_index = next;
    show_equipped_weapon_node();
    weapon_changed.emit(weapon_index, WEAPONS[static_cast<size_t>(weapon_index)]);
}

void Player::equip_slot(int slot) {
    if (slot < 0 || slot >= static_cast<int>(weapon_loadout.size())) return;
    equip(weapon_loadout[static_cast<size_t>(slot)]);
}

void Player::set_weapon_loadout(const eng::Value& raw) { weapon_loadout = sanitize_weapon_loadout(raw); }

void Player::assign_weapon_slot(int slot, int weapon) {
    if (slot < 0 || slot >= static_cast<int>(weapon_loadout.size()) || weapon < 0 || weapon >= WEAPON_SLOTS) return;
    // Swapping keeps the loadout free of duplicates: with 0, 1, 2, putting weapon 2 into slot 0
    // gives 2, 1, 0. The weapon in hand stays the same until a slot is equipped.
    auto held = std::find(weapon_loadout.begin(), weapon_loadout.end(), weapon);
    if (held != weapon_loadout.end()) *held = weapon_loadout[static_cast<size_t>(slot)];
    weapon_loadout[static_cast<size_t>(slot)] = weapon;
}

void Player::set_auto_attack_enabled(bool enabled) {
    auto_attack_enabled = enabled;
    auto_attack_changed.emit(auto_attack_enabled);
}

void Player::toggle_auto_attack() { set_auto_attack_enabled(!auto_attack_enabled); }

void Player::set_weapon_kind(WeaponKind kind, std::unique_ptr<HeroWeapon> weapon) {
    // Takes ownership and destroys the kind held before, so pointers obtained earlier from
    // weapon_kind() go stale.
    weapon_kinds_[static_cast<size_t>(kind)] = std::move(weapon);
}

HeroWeapon* Player::weapon_kind(WeaponKind kind) const { return weapon_kinds_[static_cast<size_t>(kind)].get(); }

void Player::show_equipped_weapon_node() {
    for (int i = 0; i < WEAPON_SLOTS; ++i) {
        if (auto* node = dynamic_cast<eng::WorldNode*>(find_descendant(WEAPONS[static_cast<size_t>(i)].node)))
            node->set_visible(i == weapon_index);
    }
}

// Cancels both kinds, whichever is in hand. It leaves attack_timer alone, so changing weapons does
// not itself clear a running cooldown.
void Player::drop_pending_attacks() {
    cancel_bow_shot();
    if (HeroWeapon* blade = weapon_kind(WeaponKind::Blade)) blade->cancel(*this);
    lunge_time_left = 0.0;
    lunge_velocity = glm::vec3(0.0f);
    sword_strikes = 0;
    sword_guard_left = 0.0;
    if (sword_guard_effect) sword_guard_effect->stop();
}

void Player::cancel_bow_shot() {
    if (HeroWeapon* bow = weapon_kind(WeaponKind::Bow)) bow->cancel(*this);
}

// ---- Attack and targets ----------------------------------------------------------------------

double Player::attack_reach() const {
    if (holds_bow()) return weapon().range;
    // The sweep table can only lengthen the reach; the weapon's own range is the minimum.
    return std::max<double>(weapon().range, rank_value(SWEEP_RANGES, growth_count("sword_sweep")));
}

double Player::current_move_speed() const { return mounted ? move_speed * MOUNT_SPEED_MULTIPLIER : move_speed; }

void Player::attack() {
    if (is_dead || attack_timer > 0.0) return;
    // The cooldown starts even when there is no target. The long bow's 0.9 s at a multiplier of
    // 1.5 becomes 0.6 s.
    attack_timer = weapon().cooldown / attack_speed_multiplier;
    auto* target = nearest_enemy(false);
    // A bow fired on the move does not snap the body round; update_facing turns it toward the held
    // target instead. Targets within 0.1 m horizontally are skipped too, as their direction means
    // little.
    if (target && !(holds_bow() && locomotion_moving)) {
        glm::vec3 offset = target->global_position() - global_position();
        offset.y = 0.0f;
        if (glm::dot(offset, offset) > SNAP_FACING_SQ) face_yaw(yaw_toward(offset));
    }
    if (HeroWeapon* kind = weapon_kind(holds_bow() ? WeaponKind::Bow : WeaponKind::Blade))
        kind->begin_attack(*this, target);
}

eng::WorldNode* Player::nearest_enemy(bool require_in_range) const {
    if (!tree()) return nullptr;
    const double reach = attack_reach();
    // Distances are compared squared, which avoids a root per enemy; without the range condition
    // the limit is infinite.
    const double limit = require_in_range ? reach * reach : INFINITY;
    const glm::vec3 here = global_position();
    struct Candidate {
        eng::WorldNode* node;
        double distance_sq;
    };
    std::vector<Candidate> found;
    eng::WorldNode* best = nullptr;
    double best_sq = INFINITY;
    for (eng::Node* n : tree()->group_members(ENEMY_GROUP)) {
        if (!live_target(n)) continue;
        // This cast is unchecked, so live_target must let through only world nodes.
        auto* enemy = static_cast<eng::WorldNode*>(n);
        const glm::vec3 d = enemy->global_position() - here;
        const double sq = glm::dot(d, d);
        // Written as a negated test so that a NaN distance is rejected as well.
        if (!(sq <= limit)) continue;
        found.push_back({enemy, sq});
        if (sq < best_sq) best = enemy, best_sq = sq;
    }
    HeroWeapon* bow = holds_bow() ? weapon_kind(WeaponKind::Bow) : nullptr;
    // Sight is tested on the nearest enemy first, so sorting and further sight tests happen only
    // when that one is hidden.
    if (!best || !bow || bow->sees(*this, *best)) return best;
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance_sq < b.distance_sq; });
    for (const Candidate& c : found)
        if (c.node != best && bow->sees(*this, *c.node)) return c.node;
    // Enemies may be near, but the bow sees none of them; auto attack then holds fire.
    return nullptr;
}

// ---- Steering --------------------------------------------------------------------------------

void Player::set_joystick(VarnholdVirtualJoystick* stick) { joystick_id_ = stick ? stick->id() : 0; }

void Player::set_view_camera(eng::CameraNode* camera) { camera_id_ = camera ? camera->id() : 0; }

void Player::bind_ui() {
    if (!tree()) return;
    const auto sticks = tree()->group_members(JOYSTICK_GROUP);
    set_joystick(sticks.empty() ? nullptr : dynamic_cast<VarnholdVirtualJoystick*>(sticks.front()));
    const auto buttons = tree()->group_members(ATTACK_BUTTON_GROUP);
    if (auto* button = buttons.empty() ? nullptr : dynamic_cast<eng::ButtonBase*>(buttons.front()))
        button->pressed.connect_to(this, [this] { attack(); });
}

eng::CameraNode* Player::view_camera() const {
    // A camera set or found earlier is kept while it stays in the tree, even if another one
    // becomes current.
    auto* camera = from_id<eng::CameraNode>(camera_id_);
    if (camera && camera->is_inside_tree()) return camera;
    camera_id_ = 0;
    if (!tree()) return nullptr;
    std::vector<eng::CameraNode*> cameras;
    tree()->root()->collect_descendants_of(cameras);
    // Stores the id and returns the camera in one statement. If no camera is current the id stays
    // 0, and the next call searches the whole tree again.
    for (eng::CameraNode* c : cameras)
        if (c->is_current()) return camera_id_ = c->id(), c;
    return nullptr;
}

glm::vec2 Player::movement_input() const {
    const glm::vec2 keys = eng::input().vector("move_left", "move_right", "move_forward", "move_back");
    auto* stick = from_id<VarnholdVirtualJoystick>(joystick_id_);
    return stick ? choose_move_input(keys, stick->value) : keys;
}

glm::vec3 Player::facing() const { return {std::sin(yaw), 0.0f, std::cos(yaw)}; }

void Player::face_yaw(float radians) {
    // A NaN yaw would spread into every later turn, so it is dropped here. Going through this
    // method keeps the yaw field and the node's rotation equal.
    if (!std::isfinite(radians)) return;
    yaw = wrap_angle(radians);
    set_yaw(yaw);
}

void Player::on_tick(double dt) { physics_tick(dt); }

void Player::physics_tick(double dt) {
    if (is_dead) return;
    advance_burn(dt);
    // The burn just advanced may have killed the hero, so the state is tested again before
    // anything moves.
    if (is_dead) return;
    const float step = static_cast<float>(dt);
    sword_guard_left = std::max(0.0, sword_guard_left - dt);
    attack_timer -= dt;
    eng::CameraNode* camera = view_camera();
    // Without a camera, right is the world's x axis.
    const glm::vec3 right = camera ? camera->global_transform().basis[0] : glm::vec3(1, 0, 0);
    const glm::vec3 direction = camera_relative_direction(right, movement_input());
    locomotion_moving = glm::dot(direction, direction) > MOVING_THRESHOLD_SQ;
    glm::vec3 v = step_horizontal_velocity(velocity(), direction * static_cast<float>(current_move_speed()), step);
    // Both kinds tick, not just the equipped one. They run before the lunge test and the facing,
    // so a lunge set here already moves the hero in this tick.
    for (auto& kind : weapon_kinds_)
        if (kind) kind->tick(*this, dt);
    // A lunge replaces the horizontal velocity only while the player gives no movement input;
    // steering wins over it.
    if (lunge_time_left > 0.0 && !locomotion_moving) v.x = lunge_velocity.x, v.z = lunge_velocity.z;
    update_facing(dt, direction);
    // On the floor the speed is reset to a small press, so fall speed does not build up while
    // standing.
    v.y = on_floor() ? FLOOR_PRESS : v.y - GRAVITY * step;
    set_velocity(v);
    slide(dt);
    // Counted down after the slide, so the last tick of the lunge still moves. Its speed is then
    // cleared, or a standing hero would coast on from it.
    if (lunge_time_left > 0.0) {
        lunge_time_left -= dt;
        if (lunge_time_left <= 0.0 && !locomotion_moving) {
            glm::vec3 still = velocity();
            set_velocity({0.0f, still.y, 0.0f});
        }
    }
    // Emitted on each tick for which the test holds, so listeners must bear repeats.
    if (fell_off_check && fell_off_check(global_position())) fell_off_map.emit();
    if (arena_half_extent > 0.0f) {
        glm::vec3 p = position();
        p.x = std::clamp(p.x, -arena_half_extent, arena_half_extent);
        p.z = std::clamp(p.z, -arena_half_extent, arena_half_extent);
        set_position(p);
    }
    read_actions();
    // Comes after the key actions: a manual attack has just restarted attack_timer, so no second
    // attack starts in the same tick.
    if (auto_attack_enabled && attack_timer <= 0.0 && nearest_enemy(true)) attack();
}

void Player::update_facing(double dt, glm::vec3 direction) {
    const float step = static_cast<float>(dt);
    if (locomotion_moving) {
        standing_attack = false;
        const HeroWeapon* kind = weapon_kind(holds_bow() ? WeaponKind::Bow : WeaponKind::Blade);
        // While a target is held the hero faces it and not the way it runs, so it can aim sideways
        // or backwards.
        eng::WorldNode* held = kind ? kind->held_target(*this) : nullptr;
        glm::vec3 look = held ? held->global_position() - global_position() : direction;
        look.y = 0.0f;
        if (glm::dot(look, look) > MIN_FACING_SQ)
            face_yaw(turn_toward(yaw, yaw_toward(look), (held ? AIM_TURN_RATE : TURN_RATE) * step));
        play_animation(mounted ? "idle" : "run");
        // The horse turns to the direction of travel, independent of where the rider aims.
        if (mounted) horse_yaw = wrap_angle(turn_toward(horse_yaw, yaw_toward(direction), TURN_RATE * step));
        return;
    }
    // Idle would cut off a blade clip that plays on the whole body, so it waits until
    // standing_attack is cleared.
    if (!standing_attack) play_animation("idle");
    if (mounted) horse_yaw = wrap_angle(turn_toward(horse_yaw, yaw, HORSE_FOLLOW_RATE * step));
}

void Player::read_actions() {
    eng::InputState& in = eng::input();
    if (in.was_pressed_this_frame("attack")) attack();
    // These keys pick loadout slots, not weapon ids: with the loadout 2, 0, 1, weapon_1 equips the
    // saber.
    static constexpr std::array<const char*, 3> SLOT_ACTIONS = {"weapon_1", "weapon_2", "weapon_3"};
    for (int slot = 0; slot < 3; ++slot)
        if (in.was_pressed_this_frame(SLOT_ACTIONS[static_cast<size_t>(slot)])) equip_slot(slot);
    // This action may be absent from the input map, so its existence is tested first.
    if (in.has_action("toggle_mount") && in.was_pressed_this_frame("toggle_mount")) toggle_mount();
}

void Player::on_exit_tree() {
    const glm::vec3 p = global_position();
    eng::log_info(eng::strformat("hero: left the scene at %.2f %.2f %.2f", p.x, p.y, p.z));
    const auto* bow = dynamic_cast<const HeroBow*>(weapon_kind(WeaponKind::Bow));
    const auto* blade = dynamic_cast<const HeroBlade*>(weapon_kind(WeaponKind::Blade));
    eng::log_info(eng::strformat("hero: weapon %d, %d shots released, %d strikes", weapon_index,
                                 bow ? bow->released_shots : 0, blade ? blade->impacts : 0));
}

void Player::on_frame(double dt) {
    if (VarnholdHeroMount* horse = mount(); horse && mounted) {
        const glm::vec3 v = velocity();
        // The horse hangs below the hero and turns with it, so it is given its yaw relative to the
        // hero's.
        horse->update_motion(std::hypot(v.x, v.z), wrap_angle(horse_yaw - yaw));
    }
    for (auto& kind : weapon_kinds_)
        if (kind) kind->frame(*this, dt);
}

// ---- Mount -----------------------------------------------------------------------------------

VarnholdHeroMount* Player::mount() const { return from_id<VarnholdHeroMount>(mount_id_); }

WorldHealthBar* Player::health_bar() const { return find_child_of<WorldHealthBar>("HealthBar"); }

WorldHealthBar* Player::mount_health_bar() const { return from_id<WorldHealthBar>(mount_bar_id_); }

void Player::setup_mount() {
    auto* visual = find_child_of<eng::WorldNode>("Visual");
    auto* model = visual ? visual->find_child_of<eng::WorldNode>("Model") : nullptr;
    // Read before any mounting lifts the bar; place_health_bars adds the rider lift to this
    // height, and a later reading would count the lift twice.
    if (WorldHealthBar* bar = health_bar()) health_bar_rest_height_ = bar->position().y;
    if (!model) return;
    auto horse = std::make_unique<VarnholdHeroMount>();
    // On failure the horse is freed here and mount_id_ stays 0, so mount() gives null and mounting
    // is refused.
    if (!horse->setup(model, animation_->skeleton())) return;
    mount_id_ = visual->add_child(std::move(horse))->id();
    auto bar = std::make_unique<WorldHealthBar>("MountHealthBar");
    bar->fill_color = MOUNT_HEALTH_BAR_COLOR;
    bar->width = MOUNT_HEALTH_BAR_WIDTH;
    bar->max_screen_width = MOUNT_HEALTH_BAR_SCREEN_WIDTH;
    bar->set_visible(false);
    mount_bar_id_ = add_child(std::move(bar))->id();
    // Must precede set_mounted: horse_health starts at 0, and can_mount refuses a horse without
    // health.
    restore_horse();
    set_mounted(start_mounted);
}

bool Player::can_mount() const {
    return mount() && mount_unlocked && !is_dead && !horse_dead && horse_health > 0.0;
}

void Player::place_health_bars() {
    VarnholdHeroMount* horse = mount();
    const float lift = mounted && horse ? horse->rider_lift : 0.0f;
    WorldHealthBar* bar = health_bar();
    if (bar) bar->set_position({bar->position().x, health_bar_rest_height_ + lift, bar->position().z});
    if (WorldHealthBar* horse_bar = mount_health_bar()) {
        horse_bar->set_visible(mounted);
        horse_bar->set_position({0.0f, health_bar_rest_height_ + lift - MOUNT_HEALTH_BAR_DROP, 0.0f});
        horse_bar->set_health(horse_health, horse_max_health);
    }
}

void Player::set_mounted(bool value) {
    VarnholdHeroMount* horse = mount();
    if (!horse) {
        mounted = false;
        return;
    }
    // A refused request to mount counts as a dismount.
    const bool next = value && can_mount();
    const bool changed = next != mounted;
    mounted = next;
    // Starting a ride ends any lunge and aligns the horse with the hero, so it does not swing
    // round from an old yaw.
    if (mounted && changed) {
        lunge_time_left = 0.0;
        lunge_velocity = glm::vec3(0.0f);
        standing_attack = false;
        horse_yaw = yaw;
    }
    // Also runs when nothing changed, which refreshes the horse and the bars; only the signal
    // below depends on a change.
    horse->set_mounted(mounted);
    place_health_bars();
    if (changed) mount_changed.emit(mounted);
}

void Player::toggle_mount() {
    if (!mount_unlocked || is_dead) return;
    // Only asks for the revival; nothing changes until revive_horse is called.
    if (horse_dead) return horse_revive_requested.emit();
    set_mounted(!mounted);
}

void Player::restore_horse() {
    // With 130 maximum health the ratio gives 104, so the minimum of 120 applies; with 200 it
    // gives 160.
    horse_max_health = std::max(HORSE_MIN_HEALTH, max_health * HORSE_HEALTH_RATIO);
    horse_health = horse_max_health;
    if (WorldHealthBar* bar = mount_health_bar()) bar->set_health(horse_health, horse_max_health);
    mount_health_changed.emit(horse_health, horse_max_health);
}

void Player::revive_horse() {
    // Cleared first, because set_mounted refuses a dead horse.
    horse_dead = false;
    restore_horse();
    set_mounted(true);
    // Emitted even when set_mounted changed nothing; when it did mount the hero, listeners hear
    // the signal twice.
    mount_changed.emit(mounted);
}

// ---- Animation -------------------------------------------------------------------------------

void Player::play_animation(std::string_view name, double blend) { animation_->play(*this, name, blend); }

void Player::play_moving_attack(std::string_view name, double speed) { animation_->play_moving_attack(name, speed); }

}  // namespace varnhold

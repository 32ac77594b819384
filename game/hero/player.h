#pragma once
// The hero zu: a kinematic body the player steers relative to the camera, with health, burn and
// death, a three-weapon loadout, levels and growth, and a horse that takes hits first. The bow's
// shot and the saber's strike plug in as HeroWeapon kinds.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/physics/character_body.h"
#include "game/campaign/launch_request.h"
#include "game/campaign/resource_bundle.h"
#include "game/hero/hero_tables.h"
#include "game/hero/hero_weapon.h"

namespace eng {
class CameraNode;
class OneShotTimer;
}  // namespace eng

namespace varnhold {

class HeroAnimation;
class VarnholdHeroMount;
class VarnholdSwordEffect;
class VarnholdVirtualJoystick;
class WorldHealthBar;

struct WeaponEntry {
    std::string_view name;  // Chinese source text
    std::string_view node;  // the weapon's model node
    float damage = 0.0f;
    float cooldown = 1.0f;  // seconds
    float range = 1.0f;     // metres
    bool ranged = false;
};

class Player : public eng::CharacterBody {
public:
    static constexpr const char* NODE_NAME = "Player";
    static constexpr const char* GROUP = "player";
    static constexpr const char* ENEMY_GROUP = "active_enemy";
    static constexpr const char* JOYSTICK_GROUP = "virtual_joystick";
    static constexpr const char* ATTACK_BUTTON_GROUP = "attack_button";
    static constexpr int WEAPON_SLOTS = 3;
    static constexpr int SABER = 2;
    static constexpr std::array<WeaponEntry, WEAPON_SLOTS> WEAPONS = {{
        {.name = "短弓", .node = "Duangong", .damage = 18.0f, .cooldown = 0.55f, .range = 12.0f, .ranged = true},
        {.name = "长弓", .node = "Changgong", .damage = 27.0f, .cooldown = 0.9f, .range = 18.0f, .ranged = true},
        {.name = "长刀", .node = "Changdao", .damage = 34.0f, .cooldown = 0.72f, .range = 2.25f, .ranged = false},
    }};
    static constexpr double BASE_MAX_HEALTH = 130.0;
    static constexpr double BASE_ATTACK = 8.0;
    static constexpr double BASE_MOVE_SPEED = 4.2;
    static constexpr int EARLY_LEVEL_CAP = 20;
    static constexpr double EARLY_LEVEL_ATTACK = 0.75, EARLY_LEVEL_HEALTH = 4.0;
    static constexpr double LEVEL_ATTACK = 1.5, LEVEL_HEALTH = 6.0;
    static constexpr double HORSE_HEALTH_RATIO = 0.8, HORSE_MIN_HEALTH = 120.0;
    static constexpr int MOUNT_UNLOCK_STAGE = 11;
    static constexpr float TARGET_RADIUS = 0.42f;  // metres, the capsule's radius
    static constexpr glm::vec4 MOUNT_HEALTH_BAR_COLOR{0.93f, 0.62f, 0.12f, 1.0f};
    static constexpr float MOUNT_HEALTH_BAR_WIDTH = 1.3f;        // m
    static constexpr float MOUNT_HEALTH_BAR_SCREEN_WIDTH = 100.0f;  // px
    static constexpr float MOUNT_HEALTH_BAR_DROP = 0.2f;         // m below the hero's bar

    Player();
    ~Player() override;

    // Fields the stage and the interface read and write.
    double max_health = BASE_MAX_HEALTH;
    double health = BASE_MAX_HEALTH;
    double base_attack = BASE_ATTACK;
    double move_speed = BASE_MOVE_SPEED;  // m/s on foot
    double attack_speed_multiplier = 1.0;
    int hero_level = 1;
    int weapon_index = 0;
    std::vector<int> weapon_loadout{0, 1, 2};
    bool is_dead = false;
    bool auto_attack_enabled = true;
    float arena_half_extent = 0.0f;  // > 0: x and z held within ± this
    std::map<std::string, int64_t, std::less<>> growth_counts;  // UpgradeId -> count
    bool start_mounted = false;
    bool mount_unlocked = false;
    bool mounted = false;
    double horse_health = 0.0, horse_max_health = 0.0;
    bool horse_dead = false;

    // Control state shared with the weapon kinds.
    double attack_timer = 0.0;      // cooldown left, seconds; may go below 0
    bool locomotion_moving = false;
    bool standing_attack = false;   // a blade clip plays on the whole body while standing
    double sword_guard_left = 0.0;  // seconds of the guard window
    int sword_strikes = 0, sword_combo = 0;
    glm::vec3 lunge_velocity{0.0f};
    double lunge_time_left = 0.0;
    float yaw = 0.0f;      // radians; the hero faces (sin, 0, cos)
    float horse_yaw = 0.0f;

    // The blade ribbons (made at start, children of the hero).
    VarnholdSwordEffect* sword_sweep_effect = nullptr;
    VarnholdSwordEffect* sword_heavy_effect = nullptr;
    VarnholdSwordEffect* sword_guard_effect = nullptr;

    // Burn.
    double burn_dps = 0.0, burn_time_left = 0.0, burn_tick = 0.0;
    eng::WorldNode* burn_effect = nullptr;

    // ---- Static helpers ----
    // Level bonuses; levels below 1 count as 1.
    static double level_attack_bonus(int level);
    static double level_health_bonus(int level);
    // The valid, distinct weapon ids of raw in order (at most 3), the missing ones after in
    // ascending order; anything but a list gives 0, 1, 2.
    static std::vector<int> sanitize_weapon_loadout(const eng::Value& raw);
    // Coin 15 + 5c and iron 3 + 2c, c = max(1, chapter).
    static ResourceBundle horse_revive_cost(int chapter);

    // ---- Loadout and attack ----
    // Equips the weapon (index clamped to 0..2); always emits weapon_changed. A change of weapon
    // drops what the old one had pending.
    void equip(int index);
    // Equips weapon_loadout[slot]; a slot outside the loadout is ignored.
    void equip_slot(int slot);
    void set_weapon_loadout(const eng::Value& raw);
    // Puts a weapon into a slot, swapping with the slot that held it; out-of-range input is ignored.
    void assign_weapon_slot(int slot, int weapon);
    void set_auto_attack_enabled(bool enabled);
    void toggle_auto_attack();
    const WeaponEntry& weapon() const { return WEAPONS[static_cast<size_t>(weapon_index)]; }
    bool holds_bow() const { return weapon().ranged; }
    // Begins an attack with the equipped weapon when the cooldown is over.
    void attack();
    // The nearest live enemy in play, within reach when asked; null when none (or none a bow sees).
    eng::WorldNode* nearest_enemy(bool require_in_range) const;
    // The equipped weapon's reach in metres (the saber's grows with the sweep rank).
    double attack_reach() const;
    double current_move_speed() const;
    // The kind that runs shots or strikes; null leaves attacks as cooldown and facing only.
    void set_weapon_kind(WeaponKind kind, std::unique_ptr<HeroWeapon> weapon);
    HeroWeapon* weapon_kind(WeaponKind kind) const;

    // ---- Steering ----
    // The stick read in place of the keys when longer; found by bind_ui otherwise.
    void set_joystick(VarnholdVirtualJoystick* stick);
    // The camera whose right axis the movement follows; the scene's current camera by default.
    void set_view_camera(eng::CameraNode* camera);
    // Takes the first joystick of the scene and connects the first attack button.
    void bind_ui();
    // One physics tick of control (also what on_tick runs).
    void physics_tick(double dt);
    // The movement input of this tick: keys or stick, whichever is longer.
    glm::vec2 movement_input() const;
    glm::vec3 facing() const;
    void face_yaw(float radians);

    // ---- Damage, burn, healing, death ----
    void take_damage(double amount, bool flinch = true);
    void apply_burn(double dps, double duration);
    void heal(double amount);
    void set_health(double value);  // clamped to 0..max_health; non-finite values are ignored
    void ensure_burn_effect();
    void reset_for_battle();
    // Drops the bow shot being drawn (a flinch).
    void cancel_bow_shot();

    // ---- Levels and growth ----
    void load_growth(const HeroGrowth& growth);
    HeroGrowth save_growth() const;
    int64_t growth_count(std::string_view id) const;
    bool can_grow(std::string_view id) const;
    void apply_upgrade(std::string_view id);
    bool upgrade_matches_weapon(std::string_view id) const;
    void set_hero_level(int level);
    void recompute_core_stats();
    void play_level_up_effect(bool confirmation = false);
    static std::string bow_skill_description(std::string_view id, int rank);
    static std::string sword_skill_description(std::string_view id, int rank);

    // ---- Mount ----
    // Mounts only when the mount is unlocked and both hero and horse live; otherwise dismounts.
    void set_mounted(bool value);
    void toggle_mount();
    void restore_horse();
    void revive_horse();
    // A mount exists, it is unlocked, hero and horse live.
    bool can_mount() const;
    // The horse; null without a model or a horse model.
    VarnholdHeroMount* mount() const;
    WorldHealthBar* health_bar() const;
    WorldHealthBar* mount_health_bar() const;

    // ---- Animation ----
    void play_animation(std::string_view name, double blend = 0.12);
    void play_moving_attack(std::string_view name, double speed = 1.0);
    HeroAnimation* animation() const { return animation_.get(); }

    eng::Signal<double, double> health_changed;  // current, maximum
    eng::Signal<int, const WeaponEntry&> weapon_changed;
    eng::Signal<bool> auto_attack_changed;
    eng::Signal<bool> mount_changed;
    eng::Signal<double, double> mount_health_changed;
    eng::Signal<> horse_revive_requested;
    eng::Signal<> defeated;
    eng::Signal<> fell_off_map;

    // Whether the hero's position has fallen off the map (the stage sets it with the map
    // manager's test; none: never).
    std::function<bool(glm::vec3)> fell_off_check;

protected:
    void on_ready() override;
    void on_tick(double dt) override;
    void on_frame(double dt) override;
    // Logs where the hero stood and what its weapons did (read by the end-to-end runs).
    void on_exit_tree() override;

private:
    // Moves the bow and saber pivots onto the skeleton's hands.
    void attach_pivots();
    // The bow and the saber, unless a test put its own kinds in.
    void install_weapons();
    void setup_mount();
    // Where the bars stand: the hero's rises by the rider lift while mounted.
    void place_health_bars();
    void advance_burn(double dt);
    void clear_burn();
    void die();
    void emit_health();
    void update_facing(double dt, glm::vec3 direction);
    void read_actions();
    void drop_pending_attacks();
    void horse_takes(double& amount);
    // The horse's maximum follows max_health, keeping its health ratio.
    void follow_horse_maximum();
    void show_equipped_weapon_node();
    eng::CameraNode* view_camera() const;

    std::array<std::unique_ptr<HeroWeapon>, 2> weapon_kinds_;
    std::unique_ptr<HeroAnimation> animation_;
    eng::ObjectId joystick_id_ = 0;
    eng::ObjectId mount_id_ = 0, mount_bar_id_ = 0;
    float health_bar_rest_height_ = 0.0f;
    mutable eng::ObjectId camera_id_ = 0;
    std::shared_ptr<eng::OneShotTimer> defeat_timer_;
    uint64_t life_serial_ = 0;  // raised at each death and reset; a stale defeat timer sees it
};

}  // namespace varnhold

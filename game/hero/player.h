#pragma once
// The hero zu: a kinematic body with health, a three-weapon loadout, growth and levels, and a
// horse to ride. This is the part of the hero the stage drives; fighting and moving arrive with
// the hero's own work.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/signal.h"
#include "engine/physics/character_body.h"
#include "game/campaign/launch_request.h"
#include "game/campaign/resource_bundle.h"

namespace varnhold {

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
    static constexpr int WEAPON_SLOTS = 3;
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

    Player();

    // Fields the stage reads and writes.
    double max_health = BASE_MAX_HEALTH;
    double health = BASE_MAX_HEALTH;
    double base_attack = BASE_ATTACK;
    double move_speed = BASE_MOVE_SPEED;
    double attack_speed_multiplier = 1.0;
    int hero_level = 1;
    int weapon_index = 0;
    std::vector<int> weapon_loadout{0, 1, 2};
    bool is_dead = false;
    bool auto_attack_enabled = true;
    std::map<std::string, int64_t, std::less<>> growth_counts;  // UpgradeId -> count
    bool start_mounted = false;
    bool mount_unlocked = false;
    bool mounted = false;
    double horse_health = 0.0, horse_max_health = 0.0;
    bool horse_dead = false;

    // Level bonuses; levels below 1 count as 1.
    static double level_attack_bonus(int level);
    static double level_health_bonus(int level);
    // The valid, distinct indices of raw in order (at most 3), the missing ones after in
    // ascending order; anything but a list gives 0, 1, 2.
    static std::vector<int> sanitize_weapon_loadout(const eng::Value& raw);
    // Coin 15 + 5c and iron 3 + 2c, c = max(1, chapter).
    static ResourceBundle horse_revive_cost(int chapter);

    // Equips the weapon (index clamped to 0..2); always emits weapon_changed.
    void equip(int index);
    void set_weapon_loadout(const eng::Value& raw);
    void set_auto_attack_enabled(bool enabled);
    // Replaces the growth by a stored record (migrated and capped), recomputes the stats and
    // refills health.
    void load_growth(const HeroGrowth& growth);
    HeroGrowth save_growth() const;
    void set_hero_level(int level);
    // Mounts only when the mount is unlocked and both hero and horse live; otherwise dismounts.
    void set_mounted(bool value);
    void restore_horse();
    void revive_horse();

    eng::Signal<double, double> health_changed;  // current, maximum
    eng::Signal<int, const WeaponEntry&> weapon_changed;
    eng::Signal<bool> auto_attack_changed;
    eng::Signal<bool> mount_changed;
    eng::Signal<> horse_revive_requested;
    eng::Signal<> defeated;
    eng::Signal<> fell_off_map;

protected:
    void on_ready() override;

private:
    void recompute_stats();
};

}  // namespace varnhold

#include "game/hero/player.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/model_loader.h"
#include "engine/physics/collision_shape_node.h"
#include "game/hero/hero_growth.h"

namespace varnhold {

namespace {

constexpr double VITALITY_HEALTH = 20.0;
constexpr double POWER_ATTACK = 3.0;
constexpr double SPEED_STEP = 0.3;
constexpr double HASTE_FACTOR = 1.1;

}  // namespace

Player::Player() : eng::CharacterBody(NODE_NAME) {
    for (std::string_view key : GROWTH_KEYS) growth_counts[std::string(key)] = 0;
}

void Player::on_ready() {
    join_group(GROUP);
    // Weapon of loadout slot 1, before any listener is connected.
    equip(weapon_loadout.front());
}

double Player::level_attack_bonus(int level) {
    const int early = std::min(std::max(level, 1), EARLY_LEVEL_CAP) - 1;
    return EARLY_LEVEL_ATTACK * early + LEVEL_ATTACK * std::max(0, level - EARLY_LEVEL_CAP);
}

double Player::level_health_bonus(int level) {
    const int early = std::min(std::max(level, 1), EARLY_LEVEL_CAP) - 1;
    return EARLY_LEVEL_HEALTH * early + LEVEL_HEALTH * std::max(0, level - EARLY_LEVEL_CAP);
}

std::vector<int> Player::sanitize_weapon_loadout(const eng::Value& raw) {
    std::vector<int> out;
    if (raw.is_array()) {
        for (const eng::Value& v : raw.as_array()) {
            if (out.size() >= WEAPON_SLOTS || !v.is_int()) continue;
            const int64_t i = v.as_int();
            if (i < 0 || i >= WEAPON_SLOTS || std::find(out.begin(), out.end(), i) != out.end()) continue;
            out.push_back(static_cast<int>(i));
        }
    }
    for (int i = 0; i < WEAPON_SLOTS && out.size() < WEAPON_SLOTS; ++i)
        if (std::find(out.begin(), out.end(), i) == out.end()) out.push_back(i);
    return out;
}

ResourceBundle Player::horse_revive_cost(int chapter) {
    const int64_t c = std::max(1, chapter);
    return {{ResourceKind::coin, 15 + 5 * c}, {ResourceKind::iron, 3 + 2 * c}};
}

void Player::equip(int index) {
    weapon_index = std::clamp(index, 0, WEAPON_SLOTS - 1);
    weapon_changed.emit(weapon_index, WEAPONS[static_cast<size_t>(weapon_index)]);
}

void Player::set_weapon_loadout(const eng::Value& raw) { weapon_loadout = sanitize_weapon_loadout(raw); }

void Player::set_auto_attack_enabled(bool enabled) {
    auto_attack_enabled = enabled;
    auto_attack_changed.emit(enabled);
}

void Player::recompute_stats() {
    const auto count = [this](std::string_view id) {
        auto it = growth_counts.find(id);
        return it == growth_counts.end() ? 0.0 : static_cast<double>(it->second);
    };
    max_health = BASE_MAX_HEALTH + level_health_bonus(hero_level) + VITALITY_HEALTH * count("vitality");
    base_attack = BASE_ATTACK + level_attack_bonus(hero_level) + POWER_ATTACK * count("power");
    move_speed = BASE_MOVE_SPEED + SPEED_STEP * count("speed");
    attack_speed_multiplier = std::pow(HASTE_FACTOR, count("haste"));
}

void Player::load_growth(const HeroGrowth& growth) {
    const HeroGrowth normal = normalize_growth(eng::Value(growth));
    for (std::string_view key : GROWTH_KEYS) growth_counts[std::string(key)] = read_growth_count(normal, key);
    recompute_stats();
    health = max_health;
    health_changed.emit(health, max_health);
}

HeroGrowth Player::save_growth() const {
    HeroGrowth out;
    out["bow_skills_version"] = eng::Value(static_cast<int64_t>(BOW_SKILLS_VERSION));
    for (std::string_view key : GROWTH_KEYS) {
        auto it = growth_counts.find(key);
        out[std::string(key)] = eng::Value(it == growth_counts.end() ? int64_t{0} : it->second);
    }
    return out;
}

void Player::set_hero_level(int level) {
    const int target = std::max(1, level);
    if (target == hero_level) return;
    const double gain = level_health_bonus(target) - level_health_bonus(hero_level);
    hero_level = target;
    recompute_stats();
    health = std::clamp(health + gain, 0.0, max_health);
    health_changed.emit(health, max_health);
}

void Player::set_mounted(bool value) {
    const bool can_ride = mount_unlocked && !is_dead && !horse_dead && horse_health > 0.0;
    const bool next = value && can_ride;
    if (next == mounted) return;
    mounted = next;
    mount_changed.emit(mounted);
}

void Player::restore_horse() {
    horse_max_health = std::max(HORSE_MIN_HEALTH, max_health * HORSE_HEALTH_RATIO);
    horse_health = horse_max_health;
}

void Player::revive_horse() {
    horse_dead = false;
    restore_horse();
    set_mounted(true);
    mount_changed.emit(mounted);
}

}  // namespace varnhold

// How levels and growth turn into the hero's stats, the upgrade tests of the level-up choice,
// the skill texts and the level-up aura's start.
#include <algorithm>
#include <cmath>

#include "engine/core/translate.h"
#include "game/hero/hero_growth.h"
#include "game/hero/hero_upgrade_effect.h"
#include "game/hero/player.h"

namespace varnhold {

int64_t Player::growth_count(std::string_view id) const {
    auto it = growth_counts.find(id);
    return it == growth_counts.end() ? 0 : it->second;
}

// Rebuilds both stats from the counts and the level instead of adding to them, so repeated calls
// give the same result. It neither adjusts health nor emits; load_growth and set_hero_level do
// that afterwards.
void Player::recompute_core_stats() {
    max_health = BASE_MAX_HEALTH + VITALITY_STEP_HEALTH * static_cast<double>(growth_count("vitality")) +
                 level_health_bonus(hero_level);
    base_attack = BASE_ATTACK + POWER_STEP_ATTACK * static_cast<double>(growth_count("power")) +
                  level_attack_bonus(hero_level);
    follow_horse_maximum();
}

// Keeps the horse's share of health when its maximum moves: 40 of 80 becomes 50 of 100. It reads
// max_health, so that must be updated first. The early return also avoids dividing by 0.
void Player::follow_horse_maximum() {
    if (horse_max_health <= 0.0) return;
    const double ratio = horse_health / horse_max_health;
    horse_max_health = std::max(HORSE_MIN_HEALTH, max_health * HORSE_HEALTH_RATIO);
    horse_health = horse_max_health * ratio;
}

void Player::load_growth(const HeroGrowth& growth) {
    // Migrated, read defensively and capped; power and vitality stop at a stored ceiling.
    const HeroGrowth normal = normalize_growth(eng::Value(growth));
    for (std::string_view key : GROWTH_KEYS) growth_counts[std::string(key)] = read_growth_count(normal, key);
    recompute_core_stats();
    move_speed = BASE_MOVE_SPEED + SPEED_STEP * static_cast<double>(growth_count("speed"));
    // The power equals one multiplication per haste taken, as apply_upgrade does it, so a reloaded
    // hero attacks at the same speed.
    attack_speed_multiplier = std::pow(HASTE_STEP_FACTOR, static_cast<double>(growth_count("haste")));
    health = max_health;
    emit_health();
}

HeroGrowth Player::save_growth() const {
    HeroGrowth out;
    out["bow_skills_version"] = eng::Value(static_cast<int64_t>(BOW_SKILLS_VERSION));
    // Ids never taken are written too, as 0.
    for (std::string_view key : GROWTH_KEYS) out[std::string(key)] = eng::Value(growth_count(key));
    return out;
}

bool Player::can_grow(std::string_view id) const {
    const std::optional<int> cap = growth_id_cap(id);
    if (!cap) return false;
    // UNLIMITED_GROWTH is a marker, not a number to compare with; such ids still stop at
    // MAX_STORED_GROWTH. Ids without a cap were refused above as unknown.
    if (*cap == UNLIMITED_GROWTH) return growth_count(id) < MAX_STORED_GROWTH;
    return growth_count(id) < *cap;
}

// Adds one step in place. The steps must stay equal to those in recompute_core_stats and
// load_growth, or a reloaded hero would differ. Ids without a branch, such as sword_guard, only
// raise their count, which take_damage reads as the rank.
void Player::apply_upgrade(std::string_view id) {
    if (!can_grow(id)) return;
    ++growth_counts[std::string(id)];
    if (id == "power") {
        base_attack += POWER_STEP_ATTACK;
    } else if (id == "haste") {
        attack_speed_multiplier *= HASTE_STEP_FACTOR;
    } else if (id == "speed") {
        move_speed += SPEED_STEP;
    } else if (id == "vitality") {
        max_health += VITALITY_STEP_HEALTH;
        // Current health rises with the maximum: with a step of 20, 60 of 100 becomes 80 of 120.
        health += VITALITY_STEP_HEALTH;
        follow_horse_maximum();
        emit_health();
    }
}

bool Player::upgrade_matches_weapon(std::string_view id) const {
    if (is_sword_skill(id)) return !holds_bow();
    if (is_bow_skill(id)) return holds_bow();
    return growth_id_cap(id).has_value();
}

void Player::set_hero_level(int level) {
    const int target = std::max(1, level);
    if (target == hero_level) return;
    // Taken before hero_level changes, since both bonuses are needed. If the bonus grows from 20
    // to 35, 50 of 100 health becomes 65 of 115; a smaller bonus makes the gain negative.
    const double gain = level_health_bonus(target) - level_health_bonus(hero_level);
    hero_level = target;
    recompute_core_stats();
    health = std::clamp(health + gain, 0.0, max_health);
    emit_health();
}

void Player::play_level_up_effect(bool confirmation) {
    if (is_dead || !is_inside_tree()) return;
    // Removes a running effect so that quick level-ups do not stack; take_child hands back
    // ownership and reset destroys the node.
    if (eng::Node* old = find_child(VarnholdHeroUpgradeEffect::NODE_NAME)) take_child(old).reset();
    auto effect = std::make_unique<VarnholdHeroUpgradeEffect>();
    effect->confirmation = confirmation;
    effect->hero_level = hero_level;
    add_child(std::move(effect));
}

std::string Player::sword_skill_description(std::string_view id, int rank) {
    // Keeps the index inside the rank tables: -1 reads as rank 0.
    const int r = std::clamp(rank, 0, SKILL_RANKS);
    const auto at = [r](const RankTable& t) { return t[static_cast<size_t>(r)]; };
    if (id == "sword_sweep")
        return eng::tr_format("前方 %.0f° / %.1f 米，副目标受伤 %.0f%%",
                              {at(SWEEP_ANGLES), at(SWEEP_RANGES), at(SWEEP_RATIOS) * 100.0});
    if (id == "sword_heavy")
        return eng::tr_format("每第三刀伤害 +%.0f%%，普通敌人硬直 %.2f 秒", {at(HEAVY_BONUSES) * 100.0, at(HEAVY_STAGGERS)});
    if (id == "sword_guard")
        return eng::tr_format("出刀后 %.2f 秒减伤 %.0f%%，重复触发刷新", {GUARD_DURATION, at(GUARD_REDUCTION) * 100.0});
    return {};
}

std::string Player::bow_skill_description(std::string_view id, int rank) {
    const int r = std::clamp(rank, 0, SKILL_RANKS);
    const auto at = [r](const RankTable& t) { return t[static_cast<size_t>(r)]; };
    if (id == "multi_arrow") {
        if (r == SKILL_RANKS) return eng::tr("每次射出 3 支箭；主箭首次命中再分裂 2 支追击箭");
        // Rank 0 reads as 1 arrow, rank 1 as 2. The top rank has already returned its own text.
        return eng::tr_format("每次射出 %d 支箭，优先攻击不同目标", {int64_t{1 + r}});
    }
    if (id == "pierce_arrow") return eng::tr_format("主箭对精英、重甲与首领伤害 +%.0f%%", {at(ARMOR_BONUSES) * 100.0});
    if (id == "explosive_arrow")
        return eng::tr_format("爆炸半径 %.1f 米，周围目标受伤 %.0f%%", {at(BLAST_RADII), at(BLAST_SHARES) * 100.0});
    return {};
}

}  // namespace varnhold

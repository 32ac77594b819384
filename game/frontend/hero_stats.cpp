/*
 * Turns a saved level and growth record into the figures the hero page prints, taking base values
 * and level bonuses from Player.
 */
#include "game/frontend/hero_stats.h"

#include <algorithm>
#include <cmath>

#include "game/hero/hero_growth.h"
#include "game/hero/player.h"

namespace varnhold {

HeroPageStats hero_page_stats(int level, const HeroGrowth& growth) {
    const HeroGrowth g = migrate_bow_growth(growth);
    const auto count = [&g](const char* id) { return static_cast<int>(read_growth_count(g, id, MAX_STORED_GROWTH)); };
    const int vitality = count("vitality"), power = count("power");
    HeroPageStats out;
    // Levels below 1 count as 1, and both level bonuses below use this raised value.
    out.level = std::max(1, level);
    out.health = static_cast<int>(std::lround(Player::BASE_MAX_HEALTH + 20.0 * vitality + Player::level_health_bonus(out.level)));
    out.attack = static_cast<int>(std::lround(Player::BASE_ATTACK + 3.0 * power + Player::level_attack_bonus(out.level)));
    out.defence = 10 + 2 * vitality;
    // Haste 2 gives 1.21; 5 ranks or more give about 1.61.
    out.attack_speed = std::pow(1.1, std::min(count("haste"), 5));
    out.move_bonus = 0.3 * std::min(count("speed"), 4);
    return out;
}

}  // namespace varnhold

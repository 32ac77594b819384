/*
 * Keeps parked enemies in lists keyed by pool name and moves each one through take, hand_out and
 * back again by its recycle signal. begin sets the stage and wiring that create_pooled_enemy reads
 * for each new enemy, so it comes first. The lists hold raw pointers, since the scene tree owns
 * the enemies, and take removes what it gives out. wait_for_room holds a horde spawn back while
 * the field is full, and spawn_point picks where an enemy appears.
 */
#include "game/stage/battle_pools.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/system.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/tree.h"
#include "game/campaign/enemy_types.h"
#include "game/enemies/enemy_config.h"
#include "game/enemies/varnhold_enemy.h"
#include "game/enemies/varnhold_spawn_director.h"

namespace varnhold {

using T = EnemyTypeId;

const std::array<EnemyTypeId, 21> POOLED_ENEMY_TYPES = {
    T::frost_wraith, T::bamboo_sentinel, T::fire_demon, T::bandit, T::bandit_archer, T::wolf, T::armored_corpse,
    T::stone_demon, T::niulai, T::flying_crow, T::shankui, T::dixingshou, T::powder_sapper, T::corpse_shaman,
    T::shield_guard, T::war_drum_demon, T::decay_crow, T::black_armor_corpse, T::stone_throwing_giant,
    T::demon_healer, T::breach_general,
};

const std::array<glm::vec3, 6> BattlePools::SPAWN_OFFSETS = {{
    {-21, 0, -18}, {21, 0, -18}, {-21, 0, 18}, {21, 0, 18}, {0, 0, -22}, {0, 0, 22},
}};

// Types that share a scene still differ in play, because create_pooled_enemy configures each enemy
// by its type and not by its scene.
std::string BattlePools::scene_for(EnemyTypeId type) {
    switch (type) {
        case T::frost_wraith: return "scenes/gameplay/frost_wraith";
        case T::fire_demon: return "scenes/gameplay/fire_demon";
        case T::bandit_archer: return "scenes/gameplay/bandit_archer";
        case T::bamboo_sentinel: return "scenes/gameplay/bamboo_sentinel";
        case T::niulai: return "scenes/gameplay/niulai_bull";
        case T::flying_crow:
        case T::decay_crow:
        case T::crow_king: return "scenes/gameplay/flying_crow_enemy";
        case T::shankui: return "scenes/gameplay/shankui_enemy";
        case T::dixingshou: return "scenes/gameplay/dixingshou_enemy";
        case T::powder_sapper: return "scenes/gameplay/powder_sapper";
        case T::golden_horn_bull: return "scenes/gameplay/golden_horn_bull";
        default: return "scenes/gameplay/varnhold_enemy";
    }
}

std::string BattlePools::pool_name(EnemyTypeId type, bool boss) {
    return (boss ? "boss_" : "") + std::string(enemy_type_name(type));
}

// The share rounds up: 50 of a total of 200 under a cap of 30 gives ceil(7.5) + 6 = 14. A group of
// 3 gets just 3, as the count is the upper bound. A total of 0 is read as 1 to avoid dividing by
// zero.
int BattlePools::pool_size(int count, int cap, int total) {
    if (count <= 0) return 0;
    const int share = int(std::ceil(double(cap) * count / double(std::max(1, total)))) + POOL_SPARE;
    return std::min(count, std::min(share, ENEMY_POOL_LIMIT_PER_TYPE));
}

void BattlePools::begin(int stage, const EnemyWiring& wiring) {
    stage_ = std::max(1, stage);
    wiring_ = wiring;
    pools_.clear();
    // Only empty horde lists are made here; a boss list appears when that boss is first made or
    // asked for.
    for (EnemyTypeId t : POOLED_ENEMY_TYPES) pools_[pool_name(t, false)];
    previous_spawn_was_elite = false;
}

VarnholdEnemy* BattlePools::create_pooled_enemy(EnemyTypeId type, bool boss) {
    if (!wiring_.enemies_parent) return nullptr;
    const std::string scene = scene_for(type);
    std::unique_ptr<VarnholdEnemy> enemy;
    // The special kinds' own scenes arrive later; until then the base enemy stands in, warned
    // once rather than an error for every pooled copy.
    const eng::SceneRegistry& registry = eng::system<eng::SceneRegistry>();
    if (std::unique_ptr<eng::Node> node = registry.has(scene) ? registry.build_scene(scene) : nullptr) {
        if (auto* e = dynamic_cast<VarnholdEnemy*>(node.get())) {
            node.release();
            enemy.reset(e);
        }
    }
    if (!enemy) {
        if (!warned_missing_scene_) eng::log_warning("battle: no enemy scene " + scene + "; the base enemy stands in");
        warned_missing_scene_ = true;
        enemy = std::make_unique<VarnholdEnemy>();
    }
    const EnemyTypeEntry& row = enemy_type_entry(type);
    const EnemyConfig config = enemy_config_for(type, stage_, boss);
    enemy->configure(config);
    // Keeps the movement animation in step with the configured speed: 3.6 against a row speed of
    // 3.0 multiplies playback by 1.2. The 0.01 floor guards against a row speed of zero.
    enemy->move_playback_speed *= config.speed.value_or(row.speed) / std::max(0.01, double(row.speed));
    enemy->player = wiring_.player;
    enemy->varnhold_core = wiring_.core;
    enemy->crowd = wiring_.crowd;
    enemy->damage_other = wiring_.damage_other;
    enemy->spawn_active = false;
    enemy->set_position({0.0f, PARK_DEPTH, 0.0f});
    const std::string name = pool_name(type, boss);
    // on_enemy_recycle_ready finds the enemy's list by this tag, so it must equal the key used in
    // pools_.
    enemy->set_meta("pool_id", name);
    enemy->set_meta("enemy_type", std::string(enemy_type_name(type)));
    auto* raw = static_cast<VarnholdEnemy*>(wiring_.enemies_parent->add_child(std::move(enemy)));
    pools_[name].push_back(raw);
    if (wiring_.on_died) raw->died.connect(wiring_.on_died);
    raw->recycle_ready.connect([this](VarnholdEnemy* e) { on_enemy_recycle_ready(e); });
    return raw;
}

VarnholdEnemy* BattlePools::take(EnemyTypeId type, bool boss) {
    const std::string name = pool_name(type, boss);
    // This reference survives the growth below: create_pooled_enemy appends to the same entry, and
    // std::map entries do not move.
    auto& pool = pools_[name];
    if (pool.empty() && !boss) create_pooled_enemy(type, false);
    // Still empty for a boss that was not made beforehand, or when there is no parent to hold a
    // new enemy.
    if (pool.empty()) return nullptr;
    VarnholdEnemy* e = pool.front();
    pool.erase(pool.begin());
    return e;
}

void BattlePools::hand_out(VarnholdEnemy* enemy, bool boss, double elite_chance, const glm::vec3& position,
                           eng::RandomGenerator& rng) {
    if (!enemy) return;
    // The tests run left to right, so rng is drawn only for a horde enemy that does not follow an
    // elite. A boss counts as non-elite, so the enemy after it may roll.
    const bool elite = !boss && !previous_spawn_was_elite && rng.randf() < elite_chance;
    enemy->set_elite(elite);
    previous_spawn_was_elite = elite;
    enemy->activate_at(position);
}

glm::vec3 BattlePools::spawn_point(VarnholdSpawnDirector* director, const glm::vec3& core, int spawn_index,
                                   eng::RandomGenerator& rng) {
    if (director) return director->spawn_position(core, spawn_index);
    // An index outside the table, negative ones included, picks an offset at random.
    const size_t i = spawn_index >= 0 && size_t(spawn_index) < SPAWN_OFFSETS.size() ? size_t(spawn_index)
                                                                                      : rng.index(SPAWN_OFFSETS.size());
    glm::vec3 p = core + SPAWN_OFFSETS[i];
    // Index 4 lands within 1.5 of the core in x and between 20.5 and 23.5 from it toward negative
    // z; the height is not jittered.
    p.x += float(rng.randf_range(-SPAWN_JITTER, SPAWN_JITTER));
    p.z += float(rng.randf_range(-SPAWN_JITTER, SPAWN_JITTER));
    return p;
}

void BattlePools::on_enemy_recycle_ready(VarnholdEnemy* enemy) {
    if (!enemy) return;
    const std::string name = enemy->get_meta("pool_id").as_string("");
    auto it = pools_.find(name);
    if (name.empty() || it == pools_.end()) return;
    // A repeated signal must not list an enemy twice, or take could give the same one out twice.
    if (std::find(it->second.begin(), it->second.end(), enemy) == it->second.end()) it->second.push_back(enemy);
}

eng::Task<bool> BattlePools::wait_for_room(eng::NodeTree& tree, std::function<size_t()> active, int cap, bool boss,
                                           std::function<bool()> ended) {
    // The cap is read as at least 1, because with 0 the count could never fall below it. Both
    // functions are taken by value so that they live in the coroutine across its waits; `tree` is
    // a reference and must outlive them.
    while (!boss && active() >= size_t(std::max(1, cap))) {
        if (ended()) co_return false;
        co_await tree.wait_seconds(CAP_POLL, true);
    }
    // Asked again here because the battle may end during the last wait, and a boss skips the loop
    // altogether.
    co_return !ended();
}

void BattlePools::clear() { pools_.clear(); }

}  // namespace varnhold

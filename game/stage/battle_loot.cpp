/*
 * Plans what a dead enemy leaves, lays those pickups from ready-made pools, and books what is
 * gathered as levels or siege gunpowder. roll_enemy_loot only plans: its offsets are relative to
 * the enemy, while spawn_drop takes a full position. BattleDrops::begin has to run before
 * create_pooled_drop, which needs the parent. spawn_drop makes nothing itself; it reuses or tops
 * up what create_pooled_drop parked. add_experience and consume_gunpowder keep no state and change
 * the caller's values in place.
 */
#include "game/stage/battle_loot.h"

#include <cmath>
#include <limits>

#include "engine/core/random.h"
#include "engine/core/system.h"
#include "engine/scene/scene_registry.h"
#include "game/campaign/enemy_loot.h"
#include "game/campaign/enemy_type_id.h"
#include "game/campaign/varnhold_stage_rules.h"
#include "game/stage/battle_pools.h"
#include "game/structures/varnhold_resource_drop.h"

namespace varnhold {

namespace {

// Radius in metres and angle step in radians. A step of 1.7 puts successive pickups at about 0,
// 97, 195 and 292 degrees, so they spread without knowing how many there are.
constexpr float BOSS_RING = 0.45f, BOSS_RING_STEP = 1.7f;
constexpr float ROLL_RING = 0.35f, ROLL_RING_STEP = 2.1f;
constexpr glm::vec3 ELITE_CRYSTAL_OFFSET{0.0f, 0.0f, 0.55f};
constexpr glm::vec3 BOSS_HEALING_OFFSET{0.3f, 0.0f, 0.3f};
constexpr double GUNPOWDER_SLACK = 0.0001;

// Early stages have no quarry or mine yet: their stone and iron drop as wood.
DropKind early_stage_kind(DropKind kind, int stage) {
    if ((kind == DropKind::stone && stage < 3) || (kind == DropKind::iron && stage < 2)) return DropKind::wood;
    return kind;
}

}  // namespace

std::vector<PlannedDrop> roll_enemy_loot(std::string_view type_name, bool boss, bool elite, int stage,
                                         eng::RandomGenerator& rng) {
    std::vector<PlannedDrop> out;
    if (boss) {
        const BossLootEntry& row = boss_loot(type_name);
        out.push_back({DropKind::experience, row.experience, {}});
        int j = 0;
        for (const ResourceBundle::Entry& e : row.drops.entries()) {
            const float a = BOSS_RING_STEP * float(j++);
            out.push_back({drop_of(e.kind), int(e.amount), glm::vec3(std::cos(a), 0.0f, std::sin(a)) * BOSS_RING});
        }
        if (rng.randf() < BOSS_HEALING_CHANCE)
            out.push_back({DropKind::healing, BOSS_HEALING_AMOUNT, BOSS_HEALING_OFFSET});
        return out;
    }
    const EnemyLootEntry& row = enemy_loot(type_name);
    const int factor = elite ? 2 : 1;
    // Dividing by HORDE_COUNT thins the row over the horde: a roll of 0.5 pays with 0.5 /
    // HORDE_COUNT per kill. The elite crystal's chance is not divided.
    const double chance = 1.0 / VarnholdStageRules::HORDE_COUNT;
    if (rng.randf() < chance) out.push_back({DropKind::experience, row.experience * factor, {}});
    if (elite && rng.randf() < ELITE_CRYSTAL_CHANCE) out.push_back({DropKind::crystal, 1, ELITE_CRYSTAL_OFFSET});
    int j = 0;
    for (const LootRoll& roll : row.rolls()) {
        const float a = ROLL_RING_STEP * float(j++);
        // The draw and the angle step happen for each roll, paid or not, so a roll keeps its place
        // on the ring.
        if (rng.randf() < double(roll.chance) * chance)
            out.push_back({early_stage_kind(roll.kind, stage), roll.amount * factor,
                           glm::vec3(std::cos(a), 0.0f, std::sin(a)) * ROLL_RING});
    }
    return out;
}

int add_experience(int& level, int64_t& experience, int64_t amount) {
    if (amount < 1) return 0;
    experience = saturating_add(experience, amount);
    int gained = 0;
    // At level 0 the next level would cost nothing and still count as gained.
    level = std::max(1, level);
    // From level 1 with 0 held, 35 pays 10 and then 20, leaving level 3 with 5 held and 2 gained.
    // The limit test keeps ++level from overflowing.
    while (level < std::numeric_limits<int>::max() && experience >= int64_t(level) * 10) {
        experience -= int64_t(level) * 10;
        ++level;
        ++gained;
    }
    return gained;
}

bool consume_gunpowder(ResourceBundle& battle_loot, double& credit, double amount) {
    if (!std::isfinite(amount) || amount <= 0.0) return true;
    // With credit 0.2 and a shot of 1.5, two units are drawn, credit reaches 2.2 and 0.7 stays for
    // later shots.
    while (credit + GUNPOWDER_SLACK < amount) {
        const int64_t held = battle_loot.get(ResourceKind::gunpowder);
        if (held <= 0) return false;
        battle_loot.set(ResourceKind::gunpowder, held - 1);
        credit += 1.0;
    }
    credit -= amount;
    return true;
}

void BattleDrops::begin(eng::Node* parent, const eng::Node* hero) {
    clear();
    parent_ = parent;
    hero_ = hero;
}

VarnholdResourceDrop* BattleDrops::create_pooled_drop(DropKind kind) {
    if (!parent_) return nullptr;
    std::unique_ptr<VarnholdResourceDrop> drop;
    if (auto node = eng::system<eng::SceneRegistry>().build_scene(VarnholdResourceDrop::SCENE_PATH))
        if (auto* d = dynamic_cast<VarnholdResourceDrop*>(node.get())) {
            // Ownership moves only after the cast succeeds; a node of another type is destroyed
            // with `node`, and the plain pickup below takes over.
            node.release();
            drop.reset(d);
        }
    if (!drop) drop = std::make_unique<VarnholdResourceDrop>();
    drop->configure(kind, 1, hero_);
    drop->active = false;  // it retires as it enters the tree
    drop->set_position({0.0f, BattlePools::PARK_DEPTH, 0.0f});
    auto* raw = static_cast<VarnholdResourceDrop*>(parent_->add_child(std::move(drop)));
    pools_[kind].push_back(raw);
    // on_collected is read when the signal fires, so it may be set later; the captured `this` must
    // outlive the connection.
    raw->collected.connect([this](DropKind k, int amount) {
        if (on_collected) on_collected(k, amount);
    });
    return raw;
}

bool BattleDrops::spawn_drop(glm::vec3 position, DropKind kind, int amount) {
    auto it = pools_.find(kind);
    if (it == pools_.end()) return false;
    VarnholdResourceDrop* nearest = nullptr;
    float nearest_sq = std::numeric_limits<float>::infinity();
    for (VarnholdResourceDrop* d : it->second) {
        // An inactive pickup that is still retiring is passed over: it is not free yet, and the
        // next test skips it for merging.
        if (!d->active && !d->retiring) {
            d->activate_at(position + glm::vec3(0.0f, DROP_LIFT, 0.0f), amount, hero_);
            return true;
        }
        if (!d->active) continue;
        const glm::vec3 off = d->global_position() - position;
        const float sq = glm::dot(off, off);
        if (sq < nearest_sq) nearest_sq = sq, nearest = d;
    }
    if (!nearest) return false;
    nearest->merge(amount);
    return true;
}

void BattleDrops::collect_remaining() {
    // Collecting reports through `collected`, which may touch the pools; walk a copy.
    std::vector<VarnholdResourceDrop*> live;
    for (auto& [kind, list] : pools_)
        if (kind != DropKind::healing)
            for (VarnholdResourceDrop* d : list)
                if (d->active && !d->retiring) live.push_back(d);
    for (VarnholdResourceDrop* d : live) d->collect();
}

void BattleDrops::clear() {
    pools_.clear();
    // Indexing alone inserts the empty list. parent_ and hero_ keep their values.
    for (const DropPoolLimit& l : DROP_POOL_LIMITS) pools_[l.kind];
}

const std::vector<VarnholdResourceDrop*>& BattleDrops::pool(DropKind kind) const {
    static const std::vector<VarnholdResourceDrop*> none;
    auto it = pools_.find(kind);
    return it == pools_.end() ? none : it->second;
}

int BattleDrops::total() const {
    int n = 0;
    for (const auto& [kind, list] : pools_) n += int(list.size());
    return n;
}

}  // namespace varnhold

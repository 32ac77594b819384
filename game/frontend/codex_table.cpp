/*
 * Holds the fixed card table and derives from the campaign's stage rules when each kind first
 * appears and how strong it is at a stage. The first-stage map comes from replaying the
 * composition of the waves, stage by stage, and is then cached. The visible list filters and sorts
 * the table through that map, handing out pointers into the table itself, so they stay valid
 * without the caller owning anything.
 */
#include "game/frontend/codex_table.h"

#include <algorithm>

#include "game/campaign/varnhold_stage_rules.h"
#include "game/map/varnhold_map_data.h"

namespace varnhold {

using E = EnemyTypeId;

// Rows are filled by position: the wolf has 36 health, 7 damage, 0.9 s between attacks, 4.6 m/s
// and 1.25 m range. Swapping two numbers still compiles. A row too many fails to compile, but a
// missing one leaves a value-initialised entry at the end, so CODEX_SIZE must change together with
// the table.
const std::array<CodexEntry, CODEX_SIZE> CODEX_ENEMIES = {{
    {E::wolf, "狼妖", 36, 7, 0.9, 4.6, 1.25, "成群扑来的快腿妖狼，血薄但跑得极快。用拒马拖住它们，再让箭塔收割。"},
    {E::bandit, "边塞流寇", 54, 11, 1.15, 2.15, 1.55, "最常见的步卒，提刀直冲城墙。人多时要靠箭塔和英雄一起清理。"},
    {E::fire_demon, "火妖鬼", 46, 13, 3.2, 1.65, 8.5, "从远处抛出火球的妖鬼，火焰会灼烧英雄。优先用长弓点掉它。"},
    {E::frost_wraith, "寒魇鬼", 58, 14, 3.6, 1.7, 9.0, "召出冰裂的鬼魂，能隔着很远伤人。别站在冰裂上，绕到它身边砍杀。"},
    {E::bandit_archer, "流寇弓手", 40, 8, 2.6, 2.0, 7.5, "躲在流寇身后放箭的弓手。身板单薄，冲到近前很快就倒。"},
    {E::bamboo_sentinel, "竹甲弩妖", 68, 12, 3.0, 1.55, 10.0, "披竹甲的弩妖，射程很远。用箭塔压制，或骑马冲过去近战。"},
    {E::armored_corpse, "铁甲尸", 105, 16, 1.35, 1.65, 1.6, "穿铁甲的行尸，皮糙肉厚、走得慢。破甲重箭对它格外有效。"},
    {E::niulai, "牛来", 240, 20, 2.2, 1.05, 1.8, "体型庞大的蛮牛，血量极高，撞墙很疼。集中火力尽早拦下。"},
    {E::stone_demon, "巨石妖", 165, 24, 2.0, 1.25, 1.9, "岩石化成的妖物，一拳能砸塌木墙。用石墙顶住它。"},
    {E::flying_crow, "飞鸦妖", 72, 13, 2.6, 2.65, 6.5, "会飞的鸦妖，越过城墙从远处攻击。剑弩会优先射它。"},
    {E::shankui, "山魈", 125, 22, 1.8, 2.3, 1.7, "跑得快、下手狠的山魈，常从侧面包抄。留一座塔看住两翼。"},
    {E::dixingshou, "地行兽", 150, 16, 1.6, 1.35, 1.65, "会钻地的怪兽，能从地下绕过城墙。守好主城四周。"},
    {E::powder_sapper, "火药工兵", 92, 38, 4.0, 1.7, 2.0, "背着火药的工兵，贴近建筑就会引爆。别让他走到墙边。"},
    {E::corpse_shaman, "尸巫", 105, 15, 2.8, 1.35, 7.0, "能让倒下的同伴重新站起的巫师。先杀尸巫，再清其他敌人。"},
    {E::shield_guard, "盾甲军", 190, 19, 1.8, 1.25, 1.7, "举大盾的重步兵，正面很难打穿。从侧面或用溅射伤害对付他们。"},
    {E::war_drum_demon, "战鼓妖", 145, 17, 2.2, 1.4, 1.8, "擂鼓的妖怪，鼓声让身边的敌人出手更快。尽早把它打掉。"},
    {E::decay_crow, "腐羽鸦", 105, 18, 2.5, 2.8, 6.5, "更凶的飞鸦，羽毛带着腐气。需要多座能打飞行怪的塔。"},
    {E::black_armor_corpse, "玄甲尸", 260, 25, 1.8, 1.1, 1.8, "披玄铁重甲的行尸，极其耐打。重箭和高阶箭塔才能快速击破。"},
    {E::stone_throwing_giant, "投石巨灵", 310, 32, 3.5, 0.95, 8.5, "在远处投掷巨石的巨人，专砸建筑。派英雄过去近身打它。"},
    {E::demon_healer, "妖医", 135, 13, 3.0, 1.5, 6.0, "为身边妖怪疗伤的妖医。不先除掉它，敌人的伤总也打不完。"},
    {E::breach_general, "破城将", 380, 38, 2.3, 1.1, 2.0, "率军攻城的将领，身边的敌人会跟着他打同一个目标。他一倒，阵形就乱。"},
}};

namespace {

std::map<E, int> scan_first_stages() {
    std::map<E, int> first;
    const int last = VarnholdMapData::CHAPTER_COUNT * VarnholdMapData::CHAPTER_STAGES;
    // Kinds without a card must stay out of the map, because the stage loop stops once its size
    // reaches CODEX_SIZE; extra kinds would end the scan too early.
    auto in_codex = [](E id) {
        return std::any_of(CODEX_ENEMIES.begin(), CODEX_ENEMIES.end(), [id](const CodexEntry& r) { return r.id == id; });
    };
    for (int s = 1; s <= last && static_cast<int>(first.size()) < CODEX_SIZE; ++s) {
        const std::vector<int> counts = VarnholdStageRules::wave_counts(s);
        for (int w = 1; w <= VarnholdStageRules::waves_per_stage(s); ++w) {
            // A wave beyond the end of the counts list is taken as empty.
            const int count = w - 1 < static_cast<int>(counts.size()) ? counts[static_cast<size_t>(w - 1)] : 0;
            bool bandit = false;
            for (int i = 0; i < count; ++i) {
                const E kind = VarnholdStageRules::base_enemy_type(s, w, i);
                bandit = bandit || kind == E::bandit;
                // Stages run upwards and emplace never overwrites, so the earliest stage stays.
                if (in_codex(kind)) first.emplace(kind, s);
            }
            // Archers are also credited through a separate rule: the wave must hold at least one
            // bandit and have a positive archer interval.
            if (bandit && VarnholdStageRules::archer_every(s, w) > 0) first.emplace(E::bandit_archer, s);
        }
    }
    return first;
}

}  // namespace

const std::map<EnemyTypeId, int>& codex_first_stages() {
    // The language runs this initialiser once, even if several threads make the first call
    // together.
    static const std::map<EnemyTypeId, int> table = scan_first_stages();
    return table;
}

std::vector<const CodexEntry*> codex_visible_enemies(int stage) {
    const auto& first = codex_first_stages();
    std::vector<const CodexEntry*> out;
    for (const CodexEntry& row : CODEX_ENEMIES) {
        auto it = first.find(row.id);
        // Kinds the scan never met are left out at every stage. This also guarantees that the at()
        // calls in the sort below find their keys.
        if (it != first.end() && it->second <= stage) out.push_back(&row);
    }
    std::stable_sort(out.begin(), out.end(),
                     [&](const CodexEntry* a, const CodexEntry* b) { return first.at(a->id) < first.at(b->id); });
    return out;
}

CodexStrength codex_strength(const CodexEntry& row, int stage) {
    CodexStrength out;
    // The horde factor depends on the row's range as well as the stage, so two kinds with equal
    // base health can show different values.
    out.health = row.health * VarnholdStageRules::health_scale(stage) * VarnholdStageRules::horde_health(stage, row.range);
    out.attack = row.damage * VarnholdStageRules::damage_scale(stage) * VarnholdStageRules::HORDE_HERO_DAMAGE;
    // An interval of 0 or less gives a rate of 0 instead of a division by zero; an interval of 2.0
    // s gives 0.5 attacks per second.
    out.attacks_per_second = row.interval > 0 ? 1.0 / row.interval : 0.0;
    // Speed is the one figure copied from the row unchanged, whatever the stage.
    out.speed = row.speed;
    return out;
}

}  // namespace varnhold

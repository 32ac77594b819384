/*
 * Holds the table of upgrades and turns it into a level-up choice for one hero. offered_upgrades
 * picks the ids, fill_upgrade_box makes a button for each of them, and upgrade_button_text words
 * the button from the table or, for weapon skills, from the hero's rank texts. The ids tie it
 * together: they are the keys of the hero's growth record and the value handed to the callback.
 * Nothing here changes the hero; applying the chosen upgrade is left to that callback.
 */
#include "game/stage/upgrade_choice.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/translate.h"
#include "engine/ui/ui.h"
#include "game/hero/hero_tables.h"
#include "game/hero/player.h"
#include "game/stage_ui/stage_style_kit.h"

namespace varnhold {

const std::array<UpgradeOption, 10> UPGRADE_OPTIONS = {{
    {"power", "武艺精进", "基础攻击 +3（无上限）"},
    {"haste", "疾风连击", "攻击速度 +10%（最多5级）"},
    {"speed", "踏风步", "移动速度 +0.3（最多4级）"},
    {"vitality", "强身诀", "最大生命 +20，并恢复20（无上限）"},
    {"multi_arrow", "多重箭", "多目标散射，满级主箭命中后分裂追击"},
    {"pierce_arrow", "破甲重箭", "主箭专克精英、重甲与首领（最多3级）"},
    {"explosive_arrow", "爆裂箭", "命中产生范围爆炸，等级越高范围越大、波及伤害越高"},
    {"sword_sweep", "横扫千军", "刀击前方扇形群伤，范围与副目标伤害逐级提升"},
    {"sword_heavy", "破阵重斩", "每第三刀伤害 +35%/55%/75%，使普通敌人短暂硬直"},
    {"sword_guard", "护身刀势", "出刀后0.45秒减伤15%/22%/30%，重复触发刷新"},
}};

namespace {

// Null for an id outside the table; the button then shows the bare id.
const UpgradeOption* option_of(std::string_view id) {
    for (const UpgradeOption& o : UPGRADE_OPTIONS)
        if (o.id == id) return &o;
    return nullptr;
}

bool is_skill(std::string_view id) { return is_bow_skill(id) || is_sword_skill(id); }

}  // namespace

std::vector<std::string_view> offered_upgrades(const Player& hero, eng::RandomGenerator& rng) {
    std::vector<std::string_view> ids;
    for (const UpgradeOption& o : UPGRADE_OPTIONS) ids.push_back(o.id);
    rng.shuffle(ids);
    std::erase_if(ids, [&hero](std::string_view id) {
        return !hero.can_grow(id) || hero.growth_counts.find(id) == hero.growth_counts.end();
    });
    auto fit = std::find_if(ids.begin(), ids.end(),
                            [&hero](std::string_view id) { return is_skill(id) && hero.upgrade_matches_weapon(id); });
    // Brings the fitting skill to the front and keeps the order of the rest: A, B, S, C becomes S,
    // A, B, C. It has to come before the cut to three, which would otherwise drop a skill found in
    // fourth place or later.
    if (fit != ids.end()) std::rotate(ids.begin(), fit, fit + 1);
    if (ids.size() > UPGRADE_CHOICES) ids.resize(UPGRADE_CHOICES);
    return ids;
}

std::string upgrade_button_text(const Player& hero, std::string_view id) {
    const UpgradeOption* o = option_of(id);
    if (!o) return std::string(id);
    const std::string name = eng::tr(o->name);
    if (!is_skill(id)) return name + "\n" + eng::tr(o->description);
    // The count says what the hero already has, and the button shows what a press would give:
    // count 0 reads 1/3, count 2 reads 3/3.
    const int rank = int(hero.growth_count(id)) + 1;
    const bool blade = is_sword_skill(id);
    const std::string description =
        blade ? Player::sword_skill_description(id, rank) : Player::bow_skill_description(id, rank);
    return eng::tr_format("%s  %d/3 · %s\n%s", {name, rank, eng::tr(blade ? "刀法" : "箭术"), description});
}

void fill_upgrade_box(eng::ColumnBox& box, const Player& hero, const std::vector<std::string_view>& ids,
                      const std::function<void(std::string_view)>& choose) {
    for (eng::Node* child : box.children()) box.take_child(child);
    box.set_constant_override("separation", 10);
    auto* title = box.make_child<eng::TextLabel>(eng::tr("境界提升 · 选择一项强化"), "Title");
    title->set_align(eng::TextAlign::Center);
    title->set_font_size_override("font_size", 24);
    for (std::string_view id : ids) {
        auto* button = box.make_child<eng::Button>(upgrade_button_text(hero, id), "Upgrade_" + std::string(id));
        button->set_min_size({0, 76});
        button->set_text_wrap(true);
        // The ids are views into text owned elsewhere, and a press comes long after this function
        // has returned. The button's handler therefore keeps its own copy of the id and of the
        // callback.
        const std::string chosen(id);
        button->pressed.connect([choose, chosen] { choose(chosen); });
    }
}

}  // namespace varnhold

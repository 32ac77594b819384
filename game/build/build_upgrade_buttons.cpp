// Build mode's two upgrade buttons: what each offers for the selection (or, with nothing
// selected, for the whole base), its level and count, its hint with the prices, and whether the
// stock pays for it.
#include "engine/core/translate.h"
#include "game/build/build_mode.h"
#include "game/campaign/resource_costs.h"
#include "game/campaign/varnhold_equipment_tier.h"
#include "game/stage/varnhold_stage.h"
#include "game/stage_ui/upgrade_toolbar_button.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

namespace {

// Decides what the two upgrade buttons offer and writes that into their level, count, hint and
// enabled state; nothing is spent here. The main button takes the first offer that exists: the
// selected barrier run, then the lone building's next step, then the catch-up of the whole base.
// That order matches upgrade_selected_structure, so a press carries out what the hint describes,
// and the two must be changed together. The upgrade-all button has its own refresh, run from the
// main one.
constexpr const char* HINT_JOIN = " · ";

int64_t count_of(const std::vector<VarnholdStructure*>& list) { return static_cast<int64_t>(list.size()); }

}  // namespace

void BuildMode::refresh_structure_upgrade_button() {
    if (!stage_) return;
    // Comes before the early returns below, so the upgrade-all button is brought up to date even
    // when the main button is missing or hidden.
    refresh_barrier_upgrade_all_button();
    StageInterface& ui = stage_->interface();
    eng::Button* button = ui.structure_upgrade_button;
    if (!button) return;
    if (placement_candidate || !in_build_phase()) return hide_upgrade_button(ui, button);

    if (const BarrierUpgradePlan plan = selected_barrier_upgrade_plan(); !plan.targets.empty()) {
        // The run may mix kinds; the level shown is that of the piece nearest the anchor, since
        // targets are sorted by distance.
        const BarrierStep* first = structure_upgrade(placed_building_id(plan.targets.front()));
        const int64_t all = count_of(plan.targets), paid = count_of(plan.affordable);
        std::string hint = paid == all ? eng::tr_format("升级选中%d段", {all})
                                       : eng::tr_format("升级 %d/%d 段", {paid, all});
        hint += HINT_JOIN + eng::tr_format("每段升一档：%s", {format_cost(plan.full_cost)});
        // With 5 targets and stock for 3, the hint reads 3/5, gives the full price and then the
        // price of the 3. The button stays enabled as long as one piece can be paid for, and its
        // count still shows all 5.
        if (paid < all)
            hint += eng::tr_format("；材料只够先升离点选处最近的%d段（%s）", {paid, format_cost(plan.cost)});
        set_upgrade_button(ui, button, barrier_tier_level(first ? first->to : ""), static_cast<int>(all), hint,
                           paid > 0);
        return;
    }
    const std::optional<UpgradeStep> step = selected_structure_upgrade();
    if (!step) {
        // Reached with nothing selected, but also when the selection has no step of its own, such
        // as a lone building with no further level or kind.
        const std::vector<VarnholdStructure*> targets = reinforcement_catchup_targets();
        if (targets.empty()) return hide_upgrade_button(ui, button);
        const int level = recommended_reinforcement_level();
        ResourceBundle total;
        for (const VarnholdStructure* s : targets) merge_cost(total, reinforcement_cost_to_level(s, level));
        const std::string hint = eng::tr_format("全部强化至 Lv%d（%d）", {level, count_of(targets)}) + HINT_JOIN +
                                 eng::tr_format("批量强化到关卡推荐等级：%s", {format_cost(total)});
        // The catch-up is all or nothing, so the whole total must be affordable, unlike the
        // barrier runs.
        set_upgrade_button(ui, button, level, static_cast<int>(targets.size()), hint, can_afford(stock(), total));
        return;
    }
    const bool affordable = can_afford(stock(), step->cost);
    // A replacement shows the level that stands for the next kind, not the building's own
    // reinforcement level.
    if (step->kind == UpgradeStep::Kind::Replacement) {
        const std::string hint = eng::tr_format("升级为%s", {translated_building_name(step->next_id)}) + HINT_JOIN +
                                 eng::tr_format("升级费用：%s", {format_cost(step->cost)});
        set_upgrade_button(ui, button, barrier_tier_level(step->next_id), 1, hint, affordable);
        return;
    }
    const VarnholdStructure* s = step->structure;
    const int next = step->next_level;
    // Most wording depends on whether the next level crosses into a higher tier; only then are the
    // tier's name and, for attack buildings, its trait mentioned.
    const bool tier_rises = VarnholdEquipmentTier::tier_of(next) > VarnholdEquipmentTier::tier_of(s->reinforcement_level);
    std::string hint = tier_rises ? eng::tr_format("进阶%s Lv%d", {eng::tr(VarnholdEquipmentTier::tier_name(next)), next})
                                  : eng::tr_format("强化至 Lv%d", {next});
    hint += HINT_JOIN + eng::tr_format("生命提升，攻击或辅助效果同步提升：%s", {format_cost(step->cost)});
    if (tier_rises && s->is_attack_structure())
        hint += eng::tr_format("；进阶后%s",
                               {eng::tr(VarnholdEquipmentTier::TIER_TRAITS[VarnholdEquipmentTier::tier_of(next)])});
    set_upgrade_button(ui, button, next, 1, hint, affordable);
}

void BuildMode::refresh_barrier_upgrade_all_button() {
    StageInterface& ui = stage_->interface();
    eng::Button* button = ui.barrier_upgrade_all_button;
    if (!button) return;
    // When the button is not offered the plan stays empty, so "not now" and "nothing to upgrade"
    // share the one hiding branch below. stage_ is used unchecked in this method; the caller has
    // tested it.
    const bool offered = !placement_candidate && selection.empty() && in_build_phase();
    const BarrierUpgradePlan plan = offered ? tier_upgrade_plan() : BarrierUpgradePlan{};
    if (plan.targets.empty()) return hide_upgrade_button(ui, button);
    const BarrierStep* step = structure_upgrade(plan.from_id);
    // from_id comes from an upgrade row, so a step is expected; without one the hint falls back to
    // the current kind's name.
    const std::string next = step ? std::string(step->to) : plan.from_id;
    const int64_t all = count_of(plan.targets), paid = count_of(plan.affordable);
    std::string hint = eng::tr_format("全部%s升一档（%d）", {translated_building_name(plan.from_id), all}) + HINT_JOIN +
                       eng::tr_format("全部升级为%s：%s", {translated_building_name(next), format_cost(plan.full_cost)});
    if (paid < all) hint += eng::tr_format("；材料只够先升离主城最近的%d段（%s）", {paid, format_cost(plan.cost)});
    set_upgrade_button(ui, button, barrier_tier_level(next), static_cast<int>(all), hint, paid > 0);
}

}  // namespace varnhold

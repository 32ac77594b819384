// The battle's gains and its end: kills and their pickups, collected loot and experience, the
// level-up choice, the towers' gunpowder and bolts, and the finish with the result panel.
#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/translate.h"
#include "engine/scene/tree.h"
#include "engine/ui/ui.h"
#include "game/campaign/varnhold_stage_rules.h"
#include "game/enemies/varnhold_enemy.h"
#include "game/frontend/varnhold_settings_panel.h"
#include "game/hero/player.h"
#include "game/services/audio_director.h"
#include "game/stage/battle_run.h"
#include "game/stage/upgrade_choice.h"
#include "game/stage/varnhold_stage.h"
#include "game/structures/varnhold_bolt_pool.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

// Counts the death first and rolls loot second, so a null enemy still counts as a kill but drops
// nothing. The living count stops at 0 even if more deaths are reported than enemies were counted.
void BattleRun::on_enemy_died(VarnholdEnemy* enemy, bool was_boss) {
    BattleState& b = state();
    b.alive_enemies = std::max(0, b.alive_enemies - 1);
    refresh_combat_status();
    ++b.kills;
    if (!enemy) return;
    // An enemy without the "enemy_type" tag rolls its loot as a bandit.
    const std::string type = enemy->get_meta("enemy_type").as_string("bandit");
    const glm::vec3 at = enemy->global_position();
    for (const PlannedDrop& d :
         roll_enemy_loot(type, was_boss, enemy->is_elite, stage_.campaign().current_stage, rng()))
        spawn_drop(at + d.offset, d.kind, d.amount);
    stage_.update_resource_ui();
}

// Tries a real pickup first and otherwise credits the amount directly through on_drop_collected.
// Healing is left out of that fallback, so it is lost without a pickup. Nothing is credited
// outside a running battle, since finish_level has by then settled the loot.
void BattleRun::spawn_drop(glm::vec3 position, DropKind kind, int amount) {
    if (drops_.spawn_drop(position, kind, amount)) return;
    // No pickup to carry it (none made, or every one gone): the loot still counts.
    if (kind != DropKind::healing && state().battle_started && !state().level_finished) on_drop_collected(kind, amount);
}

// Resources go to the battle's own loot and reach the campaign only when finish_level settles it;
// experience goes straight into the campaign state. A healing drop without a hero has no effect.
void BattleRun::on_drop_collected(DropKind kind, int amount) {
    BattleState& b = state();
    CampaignState& c = stage_.campaign();
    Player* hero = stage_.player();
    if (std::optional<ResourceKind> resource = drop_resource(kind)) {
        b.battle_loot.add(*resource, amount);
    } else if (kind == DropKind::experience) {
        const int levels = add_experience(c.level, c.experience, amount);
        if (levels > 0) {
            // One pickup can bring several levels: two levels add 2 here, one panel opens, and
            // choose_upgrade opens the second after the first choice.
            b.pending_upgrades += levels;
            if (hero) {
                hero->set_hero_level(c.level);
                hero->play_level_up_effect();
            }
        }
        // This test stands outside the level-up branch, so a choice still owed from earlier is
        // offered again at the next experience pickup. A panel already open is not refilled under
        // the player.
        if (b.pending_upgrades > 0 && !upgrade_panel_showing()) show_upgrade_choices();
    } else if (kind == DropKind::healing && hero) {
        // The larger value counts: if the share of maximum health comes to 30 and the drop carries
        // 10, the hero is healed by 30.
        hero->heal(std::max(double(amount), hero->max_health * HEALING_SHARE));
    }
    stage_.update_resource_ui();
}

bool BattleRun::consume_gunpowder(double amount) {
    // The qualifier is needed: the plain name would find this one-argument member and not the free
    // function. Payment comes from the battle's loot, not from the campaign's stock.
    const bool paid = varnhold::consume_gunpowder(state().battle_loot, state().gunpowder_credit, amount);
    stage_.update_resource_ui();
    return paid;
}

// Null when there is no pool, so the caller has to check the result.
VarnholdCrossbowBolt* BattleRun::acquire_bolt() { return bolt_pool_ ? bolt_pool_->acquire_bolt() : nullptr; }

bool BattleRun::upgrade_panel_showing() const {
    const eng::PanelBox* panel = stage_.interface().upgrade_panel;
    return panel && panel->visible();
}

// Offers one owed choice and pauses the game while it is open. The count is lowered in
// choose_upgrade, not here, so a call that returns early for lack of a hero or panel leaves the
// choice owed.
void BattleRun::show_upgrade_choices() {
    BattleState& b = state();
    StageInterface& ui = stage_.interface();
    Player* hero = stage_.player();
    if (b.level_finished || b.pending_upgrades <= 0 || !hero || !ui.upgrade_panel || !ui.upgrade_box) return;
    const std::vector<std::string_view> ids = offered_upgrades(*hero, rng());
    if (ids.empty()) {
        // With nothing left to offer the owed choices are dropped, or they would bring the player
        // back here again and again. The resume matters because choose_upgrade calls in with the
        // game still paused.
        b.pending_upgrades = 0;
        ui.upgrade_panel->set_visible(false);
        resume_unless_held();
        return;
    }
    // The press frees its own button when the next choice refills the box: choose after it.
    fill_upgrade_box(*ui.upgrade_box, *hero, ids, [this](std::string_view id) {
        // The id is copied into a string because a view may no longer be valid when the deferred
        // call runs.
        stage_.defer([this, chosen = std::string(id)] { choose_upgrade(chosen); });
    });
    ui.upgrade_panel->set_visible(true);
    tree()->set_paused(true);
}

void BattleRun::choose_upgrade(std::string_view id) {
    BattleState& b = state();
    Player* hero = stage_.player();
    // Checked again because this call is deferred: the hero or the owed choice may be gone since
    // the button was pressed.
    if (!hero || b.pending_upgrades <= 0) return;
    hero->apply_upgrade(id);
    hero->play_level_up_effect(true);
    b.pending_upgrades = std::max(0, b.pending_upgrades - 1);
    // Saved once the upgrade is applied and the count lowered, so the save cannot catch one change
    // without the other.
    stage_.save_varnhold_progress();
    if (stage_.interface().upgrade_panel) stage_.interface().upgrade_panel->set_visible(false);
    if (b.pending_upgrades > 0)
        show_upgrade_choices();
    else
        resume_unless_held();
    stage_.update_resource_ui();
}

// Closing the upgrade panel must not unpause a game that the pause menu or the result panel is
// still holding.
void BattleRun::resume_unless_held() {
    const StageInterface& ui = stage_.interface();
    const bool held = (ui.pause_panel && ui.pause_panel->visible()) || (ui.result_panel && ui.result_panel->visible());
    if (!held) tree()->set_paused(false);
}

// Counts structures with no health left that are still in the group; one already removed from it
// is not seen. The build mode's placement candidate is skipped, as it is not yet a built
// structure.
int BattleRun::count_destroyed_structures() const {
    int n = 0;
    const VarnholdStructure* ghost = stage_.build_mode().placement_candidate;
    for (eng::Node* node : tree()->group_members(VarnholdStructure::GROUP)) {
        const auto* s = dynamic_cast<const VarnholdStructure*>(node);
        if (s && s != ghost && s->health <= 0.0) ++n;
    }
    return n;
}

// Ends the battle once; a second call, or one before the battle starts, returns at once. The order
// matters: loot and repair are settled first, then the unlock, then the label is built from the
// stored results, and the save follows with all of it in place.
void BattleRun::finish_level(bool victory, const std::string& reason) {
    BattleState& b = state();
    if (!b.battle_started || b.level_finished) return;
    b.level_finished = true;
    ++b.battle_run_id;
    ++b.result_ad_serial;
    b.last_battle_victory = victory;
    StageInterface& ui = stage_.interface();
    // The result pauses the game; a pause menu left open under it would unpause it on resume.
    if (ui.pause_panel) ui.pause_panel->set_visible(false);
    if (ui.modal_canvas)
        if (auto* settings = ui.modal_canvas->find_child_of<VarnholdSettingsPanel>(VarnholdSettingsPanel::NODE_NAME))
            settings->close();

    CampaignState& c = stage_.campaign();
    const int stage = c.current_stage;
    const ResourceBundle first_clear = VarnholdStageRules::first_clear_reward(stage);
    // Must be read before highest_cleared_stage is raised below, or no clear would count as the
    // first. Example: stage 3 with 2 cleared is a first victory; playing stage 2 again is not.
    const bool first_victory = victory && stage > c.highest_cleared_stage;
    const UtilityTotals utility = victory ? UtilityTotals::read(*tree()) : UtilityTotals{};
    // A defeat still settles its loot, but null pointers keep the first-clear reward and the
    // utility totals out of it.
    settle_battle_loot(b, c.resources, first_victory ? &first_clear : nullptr, victory ? &utility : nullptr);
    // Repaired before refresh_result_label reads the core, so the result shows the health after
    // the repair.
    if (victory && utility.core_repair > 0.0 && stage_.varnhold_core())
        stage_.varnhold_core()->repair(utility.core_repair);

    // The clear and the unlock go into this save, so a run cut off on the result screen cannot
    // pay the first-clear reward again; the stage itself moves on at the return.
    b.unlocked_before_finish = c.highest_unlocked_stage;
    b.advances_stage = false;
    if (victory) {
        c.highest_cleared_stage = std::max(c.highest_cleared_stage, stage);
        // Example: winning stage 5 with 5 unlocked unlocks 6 and sets advances_stage; winning
        // stage 3 again changes neither. current_stage stays put, so the label still names the
        // stage just played.
        if (stage >= c.highest_unlocked_stage) {
            c.highest_unlocked_stage = std::max(c.highest_unlocked_stage, stage + 1);
            b.advances_stage = true;
        }
    }
    // An upgrade still to choose stays owed: the build phase offers it.
    if (ui.upgrade_panel) ui.upgrade_panel->set_visible(false);

    // Stored rather than counted in the label, so a later refresh shows the same number.
    b.result_destroyed_count = count_destroyed_structures();
    b.result_reason = reason;
    refresh_result_label();
    if (result_.action_button) result_.action_button->set_text(eng::tr("结算并返回主城"));
    hide_loading();
    if (AudioDirector* audio = stage_.audio_director()) {
        audio->stop_bgm(MUSIC_FADE);
        audio->finish_battle_audio(victory);
    }
    stage_.update_resource_ui();
    stage_.save_varnhold_progress();
    if (ui.result_panel) ui.result_panel->set_visible(true);
    // While the result panel is visible resume_unless_held leaves this pause in place.
    tree()->set_paused(true);
}

// Builds the whole view from stored state, so it can run again whenever that state changes, for
// example loot_doubled. finish_level has to store the outcome, reason and destroyed count first.
// Without a core its name and health keep the view's defaults.
void BattleRun::refresh_result_label() {
    const BattleState& b = state();
    ResultView v;
    v.victory = b.last_battle_victory;
    v.reason = b.result_reason;
    v.stage = stage_.campaign().current_stage;
    v.wave = b.wave;
    v.waves_total = VarnholdStageRules::waves_per_stage(v.stage);
    v.kills = b.kills;
    v.loot = b.battle_loot;
    v.loot_doubled = b.loot_doubled;
    if (const VarnholdStructure* core = stage_.varnhold_core()) {
        v.core_name = eng::tr(core->structure_name);
        v.core_health = core->health;
        v.core_max_health = core->max_health;
    }
    v.destroyed = b.result_destroyed_count;
    result_.refresh(v);
}

}  // namespace varnhold

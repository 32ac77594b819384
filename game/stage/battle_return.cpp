// After the battle and around it: the return to the build phase with the battle's objects
// freed, the pause menu, and the connections of the panels and of the battle's two defeats.
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/core/translate.h"
#include "engine/input/input_events.h"
#include "engine/scene/tree.h"
#include "engine/ui/ui.h"
#include "game/frontend/varnhold_settings_panel.h"
#include "game/hero/player.h"
#include "game/map/varnhold_map_data.h"
#include "game/services/audio_director.h"
#include "game/stage/battle_run.h"
#include "game/stage/stage_regions.h"
#include "game/stage/varnhold_stage.h"
#include "game/structures/varnhold_core_upgrade_effect.h"
#include "game/structures/varnhold_crossbow_bolt.h"
#include "game/structures/varnhold_hit_effect.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

namespace {

constexpr HitEffectStyle EFFECT_STYLES[] = {HitEffectStyle::explosion, HitEffectStyle::pierce, HitEffectStyle::armor,
                                            HitEffectStyle::ground_slam, HitEffectStyle::wind_burst};

bool inside_any(const eng::Node* node, const std::unordered_set<eng::ObjectId>& doomed) {
    for (const eng::Node* p = node->parent(); p; p = p->parent())
        if (doomed.count(p->id()) || p->is_destroy_queued()) return true;
    return false;
}

}  // namespace

void BattleRun::connect() {
    StageInterface& ui = stage_.interface();
    if (ui.result_panel && !result_.frame) {
        result_.build(*ui.result_panel);
        result_.action_button->pressed.connect_to(&stage_,
                                                  [this] { stage_.defer([this] { return_to_build_phase(); }); });
    }
    auto action = [&](const char* id, std::function<void()> fn) {
        auto it = ui.pause_actions.find(id);
        if (it != ui.pause_actions.end() && it->second) it->second->pressed.connect_to(&stage_, std::move(fn));
    };
    action("resume", [this] { close_pause_menu(); });
    // A tap or click on the dim round the menu resumes too.
    if (ui.pause_dim)
        ui.pause_dim->event_received.connect_to(&stage_, [this](eng::UserInput& event) {
            const auto* mouse = dynamic_cast<const eng::MouseButtonEvent*>(&event);
            const auto* touch = dynamic_cast<const eng::TouchEvent*>(&event);
            if ((mouse && mouse->pressed) || (touch && touch->pressed)) {
                event.mark_handled();
                close_pause_menu();
            }
        });
    action("retreat", [this] { stage_.defer([this] { retreat_from_battle(); }); });
    // Over the menu, which stays open with the game paused when the settings close.
    action("settings", [this] {
        if (eng::ScreenLayer* modal = stage_.interface().modal_canvas) VarnholdSettingsPanel::open_over_stage(*modal);
    });
    // Leaving the scene frees the stage: from the tree's own end-of-frame work.
    action("home", [this] {
        if (eng::NodeTree* t = tree()) t->defer([this] { return_to_main_menu(); });
    });
    if (VarnholdStructure* core = stage_.varnhold_core())
        core->destroyed.connect_to(&stage_, [this](VarnholdStructure* lost) {
            finish_level(false, eng::tr_format("%s被摧毁了", {eng::tr(lost ? lost->structure_name : "主城")}));
        });
    if (Player* hero = stage_.player())
        hero->defeated.connect_to(&stage_, [this] { finish_level(false, eng::tr("zu倒下了")); });
}

void BattleRun::return_to_build_phase() {
    BattleState& b = state();
    if (!b.battle_started || !b.level_finished) return;
    StageInterface& ui = stage_.interface();
    tree()->set_paused(false);
    if (ui.result_panel) ui.result_panel->set_visible(false);
    CampaignState& c = stage_.campaign();
    // The finish already recorded the clear and the unlock; here the stage moves on.
    const bool horse_was_unlocked = b.unlocked_before_finish >= Player::MOUNT_UNLOCK_STAGE;
    if (b.last_battle_victory) {
        c.highest_cleared_stage = std::max(c.highest_cleared_stage, c.current_stage);
        if (b.advances_stage) c.current_stage += 1;
    } else if (VarnholdStructure* core = stage_.varnhold_core(); core && core->health <= 0.0) {
        core->restore_health_ratio(CORE_DEFEAT_HEALTH);
    }
    cleanup_battle_runtime();
    if (Player* hero = stage_.player()) hero->reset_for_battle();
    // A new chapter is a new region: its map and buildings, the hero on safe ground there.
    StageRegions& regions = stage_.regions();
    if (regions.map_manager() && VarnholdMapData::chapter_of(c.current_stage) != c.current_region) {
        regions.enter_region_of_stage(c.current_stage);
        regions.refresh_battlefield_button();
        regions.place_hero_safely();
    }
    stage_.begin_placement();
    if (!horse_was_unlocked && c.highest_unlocked_stage >= Player::MOUNT_UNLOCK_STAGE)
        ui.show_mount_reward([this] { stage_.show_pending_chapter_intro(); });
    else
        stage_.show_pending_chapter_intro();
    stage_.save_varnhold_progress();
    // Levels gained in the final sweep, or owed at a defeat or retreat, are chosen now.
    show_upgrade_choices();
}

void BattleRun::cleanup_battle_runtime() {
    std::vector<eng::Node*> doomed;
    std::unordered_set<eng::ObjectId> ids;
    auto add = [&](eng::Node* n) {
        if (n && !n->is_destroy_queued() && ids.insert(n->id()).second) doomed.push_back(n);
    };
    StageWorld& world = stage_.world();
    for (eng::WorldNode* container : {world.enemies, world.drops, world.projectiles})
        if (container)
            for (eng::Node* child : container->children()) add(child);
    if (eng::NodeTree* t = tree()) {
        for (eng::Node* n : t->group_members(VarnholdCrossbowBolt::TRANSIENT_GROUP)) add(n);
    }
    for (HitEffectStyle style : EFFECT_STYLES)
        for (VarnholdHitEffect* effect : VarnholdHitEffect::pool(style)) add(effect);
    // A bolt lives under its pool node and in battle_transient: one free, by its ancestor.
    for (eng::Node* n : doomed)
        if (!inside_any(n, ids)) n->destroy_later();
    pools_.clear();
    drops_.clear();
    bolt_pool_ = nullptr;
    arrow_pool_ = nullptr;
    state().alive_enemies = 0;
}

void BattleRun::play_core_upgrade_feedback() {
    VarnholdStructure* core = stage_.varnhold_core();
    if (!core) return;
    auto* effect = stage_.make_child<VarnholdCoreUpgradeEffect>();
    effect->set_global_position(core->global_position());
    play_sfx("core_upgrade");
}

void BattleRun::toggle_pause_menu() {
    StageInterface& ui = stage_.interface();
    if (!ui.pause_panel) return;
    if (ui.pause_panel->visible()) return close_pause_menu();
    const BattleState& b = state();
    const bool result_showing = ui.result_panel && ui.result_panel->visible();
    if ((b.battle_started && b.level_finished) || result_showing || upgrade_panel_showing()) return;
    const bool battle = b.battle_started;
    if (ui.pause_title) ui.pause_title->set_text(eng::tr(battle ? "战斗暂停" : "菜单"));
    for (const char* id : {"resume", "retreat"}) {
        auto it = ui.pause_actions.find(id);
        if (it != ui.pause_actions.end() && it->second) it->second->set_visible(battle);
    }
    const glm::vec2 size = glm::max(ui.pause_panel->effective_min_size(), glm::vec2(350.0f, 0.0f));
    ui.pause_panel->place(eng::Anchors::at(0.5f, 0.5f), -size * 0.5f, size);
    play_sfx("ui_confirm");
    ui.pause_panel->set_visible(true);
    tree()->set_paused(true);
}

void BattleRun::close_pause_menu() {
    StageInterface& ui = stage_.interface();
    if (!ui.pause_panel || !ui.pause_panel->visible()) return;
    play_sfx("ui_cancel");
    ui.pause_panel->set_visible(false);
    tree()->set_paused(false);
}

void BattleRun::retreat_from_battle() {
    if (stage_.interface().pause_panel) stage_.interface().pause_panel->set_visible(false);
    tree()->set_paused(false);
    finish_level(false, eng::tr("主动撤离战场"));
}

void BattleRun::return_to_main_menu() {
    if (AudioDirector* audio = stage_.audio_director()) audio->reset_battle_audio();
    play_sfx("ui_cancel");
    eng::NodeTree* t = tree();
    t->set_paused(false);
    // A battle left this way pays nothing: its loot reaches the stock only through the finish.
    stage_.save_varnhold_progress();
    if (!t->switch_scene(MAIN_MENU_SCENE)) eng::log_warning("battle: no main menu scene to return to");
}

}  // namespace varnhold

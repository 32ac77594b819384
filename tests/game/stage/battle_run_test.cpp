// A whole battle headless through the stage: start, pools, waves, kills, the finish and the
// return, the pause menu around a finish, and the faults of the battle's end.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/input/input_events.h"
#include "engine/io/files.h"
#include "engine/ui/interface.h"
#include "engine/scene/tree.h"
#include "engine/ui/ui.h"
#include "game/campaign/varnhold_stage_rules.h"
#include "game/enemies/varnhold_enemy.h"
#include "game/frontend/varnhold_settings_panel.h"
#include "game/hero/player.h"
#include "game/stage/battle_run.h"
#include "game/structures/varnhold_core_upgrade_effect.h"
#include "game/structures/varnhold_arrow_pool.h"
#include "game/structures/varnhold_crossbow_bolt.h"
#include "game/structures/varnhold_hit_effect.h"
#include "game/structures/varnhold_resource_drop.h"
#include "game/structures/varnhold_structure.h"
#include "game/structures/gunpowder_source.h"
#include "game/structures/structure_scenes.h"
#include "tests/game/stage/stage_fixture.h"

namespace {

using namespace varnhold;

class BattleRunTest : public vh_test::StageTest {
protected:
    BattleRun& run() { return *stage->battle().run(); }
    BattleState& b() { return stage->battle_state(); }
    StageInterface& ui() { return stage->interface(); }
    void until(const std::function<bool()>& done, int budget = 60 * 600) {
        for (int i = 0; i < budget && !done(); ++i) frames(1);
    }
    // Starts the battle and steps until the pools stand and the first enemy is out.
    void start_and_fill() {
        stage->start_battle();
        until([&] { return b().alive_enemies > 0; }, 2000);
        ASSERT_GT(b().alive_enemies, 0);
    }
    // Every enemy in play falls at once, frame after frame, until the battle ends.
    void win() {
        until([&] {
            for (eng::Node* n : tree.group_members(VarnholdEnemy::ACTIVE_GROUP))
                if (auto* e = dynamic_cast<VarnholdEnemy*>(n); e && !e->is_dead) e->take_damage(1e9);
            return b().level_finished;
        });
    }
    // Takes the first offer until nothing is owed.
    void choose_all() {
        for (int i = 0; i < 50 && b().pending_upgrades > 0; ++i) {
            eng::Node* choice = ui().upgrade_box->child(1);
            if (!choice) break;
            press(static_cast<eng::Button*>(choice));
            frames(1);
        }
    }
    nlohmann::json saved() {
        return nlohmann::json::parse(eng::files::read_text((user / "varnhold_progress.json").string()).value_or("{}"));
    }
    void press(eng::Button* button) {
        ASSERT_TRUE(button);
        button->pressed.emit();
        frames(1);
    }
};

TEST_F(BattleRunTest, VictoryPaysTheLootRecordsTheClearAtTheFinishAndMovesOnAtTheReturn) {
    start_stage();
    const int64_t coin_before = stage->campaign().resources.get(ResourceKind::coin);
    start_and_fill();
    EXPECT_FALSE(ui().loading_overlay->visible());
    win();
    ASSERT_TRUE(b().last_battle_victory);
    EXPECT_EQ(b().kills, 82);  // 18 + 27 + 36 and the boss
    EXPECT_TRUE(tree.paused());
    EXPECT_TRUE(ui().result_panel->visible());
    EXPECT_TRUE(b().loot_doubled);
    EXPECT_FALSE(run().result_panel().double_button->visible());  // no ad service yet: not offered
    // The first-clear reward, doubled, is in the stock already; so are the clear and the unlock
    // on disk, before the result is closed.
    const int64_t reward = VarnholdStageRules::first_clear_reward(1).get(ResourceKind::coin);
    EXPECT_GE(stage->campaign().resources.get(ResourceKind::coin), coin_before + 2 * reward);
    nlohmann::json file = saved();
    EXPECT_EQ(file["highest_cleared_stage"], 1);
    EXPECT_EQ(file["highest_unlocked_stage"], 2);

    press(run().result_panel().action_button);
    frames(1);
    choose_all();
    EXPECT_FALSE(tree.paused());
    EXPECT_FALSE(b().battle_started);
    EXPECT_EQ(stage->campaign().current_stage, 2);
    EXPECT_EQ(saved()["current_stage"], 2);
}

TEST_F(BattleRunTest, AReplayedClearAfterAKillOnTheResultScreenPaysNoSecondReward) {
    start_stage();
    start_and_fill();
    win();
    const nlohmann::json after_first = saved();
    // The program dies on the result screen; the next start reads the finish's save.
    stage->destroy_now();
    tree.set_paused(false);
    start_stage();
    EXPECT_EQ(stage->campaign().highest_cleared_stage, 1);
    EXPECT_EQ(stage->campaign().resources.get(ResourceKind::coin), after_first["resources"]["coin"].get<int64_t>());
    stage->campaign().current_stage = 1;
    start_and_fill();
    const int64_t before = stage->campaign().resources.get(ResourceKind::coin);
    int64_t picked = 0;
    auto forward = run().drops().on_collected;
    run().drops().on_collected = [&](DropKind kind, int amount) {
        if (kind == DropKind::coin) picked += amount;
        forward(kind, amount);
    };
    win();
    // Only what this battle picked up arrives, doubled; no first-clear coin.
    EXPECT_EQ(b().battle_loot.get(ResourceKind::coin), 2 * picked);
    EXPECT_EQ(stage->campaign().resources.get(ResourceKind::coin) - before, 2 * picked);
}

TEST_F(BattleRunTest, FinishRunsOncePerBattleAndNeverOutsideOne) {
    start_stage();
    stage->finish_level(false, "x");
    EXPECT_FALSE(b().level_finished);
    EXPECT_EQ(b().result_ad_serial, 0);
    EXPECT_FALSE(tree.paused());
    start_and_fill();
    stage->finish_level(false, "core");
    stage->finish_level(false, "hero");  // the hero's late fall after the core's
    EXPECT_EQ(b().result_ad_serial, 1);
    EXPECT_EQ(b().result_reason, "core");
    press(run().result_panel().action_button);
    // A stale defeat arriving in the build phase changes nothing.
    stage->finish_level(false, "late");
    EXPECT_FALSE(b().level_finished);
    EXPECT_EQ(b().result_ad_serial, 1);
}

TEST_F(BattleRunTest, ResumeAfterAFinishUnderThePauseMenuLeavesTheResultPaused) {
    start_stage();
    start_and_fill();
    stage->toggle_pause_menu();
    ASSERT_TRUE(ui().pause_panel->visible());
    EXPECT_TRUE(tree.paused());
    press(ui().pause_actions["settings"]);
    ASSERT_TRUE(ui().modal_canvas->find_child(VarnholdSettingsPanel::NODE_NAME));
    // The run's timers count while paused; the battle ends under the open menu and settings.
    stage->finish_level(true, "won");
    frames(1);
    EXPECT_FALSE(ui().pause_panel->visible());
    EXPECT_EQ(ui().modal_canvas->find_child(VarnholdSettingsPanel::NODE_NAME), nullptr);
    run().close_pause_menu();
    stage->toggle_pause_menu();  // refused while the result shows
    EXPECT_TRUE(tree.paused());
    EXPECT_TRUE(ui().result_panel->visible());
    EXPECT_FALSE(ui().pause_panel->visible());
}

TEST_F(BattleRunTest, PauseMenuShowsTheBattleActionsOnlyInBattleAndRetreatIsADefeat) {
    start_stage();
    eng::KeyEvent escape;
    escape.key = eng::Key::Escape;
    escape.pressed = true;
    tree.dispatch_input(escape);
    ASSERT_TRUE(ui().pause_panel->visible());
    EXPECT_EQ(ui().pause_title->text(), "菜单");
    EXPECT_FALSE(ui().pause_actions["retreat"]->visible());
    eng::MouseButtonEvent click;
    click.pressed = true;
    ui().pause_dim->event_received.emit(click);  // a click on the dim resumes
    EXPECT_FALSE(ui().pause_panel->visible());
    EXPECT_FALSE(tree.paused());
    start_and_fill();
    stage->toggle_pause_menu();
    EXPECT_EQ(ui().pause_title->text(), "战斗暂停");
    EXPECT_TRUE(ui().pause_actions["retreat"]->visible());
    b().battle_loot.set(ResourceKind::wood, 3);
    const int64_t wood = stage->campaign().resources.get(ResourceKind::wood);
    press(ui().pause_actions["retreat"]);
    EXPECT_TRUE(b().level_finished);
    EXPECT_FALSE(b().last_battle_victory);
    EXPECT_EQ(b().result_reason, "主动撤离战场");
    EXPECT_EQ(stage->campaign().resources.get(ResourceKind::wood), wood + 6);  // doubled, paid
    EXPECT_EQ(stage->campaign().highest_cleared_stage, 0);
    EXPECT_EQ(saved()["highest_unlocked_stage"], 1);
}

TEST_F(BattleRunTest, UpgradesOwedAtTheEndAreOfferedInTheBuildPhase) {
    start_stage();
    start_and_fill();
    run().on_drop_collected(DropKind::experience, 35);
    EXPECT_EQ(b().pending_upgrades, 2);
    EXPECT_TRUE(ui().upgrade_panel->visible());
    stage->finish_level(false, "lost");
    EXPECT_FALSE(ui().upgrade_panel->visible());
    EXPECT_EQ(b().pending_upgrades, 2);
    press(run().result_panel().action_button);
    frames(1);
    EXPECT_TRUE(ui().upgrade_panel->visible());
    EXPECT_TRUE(tree.paused());
    // Choosing both closes the panel and lets the build phase run.
    choose_all();
    EXPECT_EQ(b().pending_upgrades, 0);
    EXPECT_FALSE(ui().upgrade_panel->visible());
    EXPECT_FALSE(tree.paused());
}

TEST_F(BattleRunTest, SiegeTowersDrawTheBattlesGunpowderNeverTheStock) {
    start_stage();
    stage->campaign().resources.set(ResourceKind::gunpowder, 50);
    EXPECT_FALSE(draw_gunpowder(tree, 0.25));  // build phase: no battle loot
    start_and_fill();
    b().battle_loot.set(ResourceKind::gunpowder, 2);
    EXPECT_TRUE(draw_gunpowder(tree, 1.5));
    EXPECT_EQ(b().battle_loot.get(ResourceKind::gunpowder), 0);
    EXPECT_TRUE(draw_gunpowder(tree, 0.5));
    EXPECT_FALSE(draw_gunpowder(tree, 0.5));
    EXPECT_EQ(stage->campaign().resources.get(ResourceKind::gunpowder), 50);
}

TEST_F(BattleRunTest, LootWithNoPickupToCarryItIsCreditedDirectly) {
    start_stage();
    start_and_fill();
    // Every wood pickup gone: the next wood drop has nothing to ride on.
    for (VarnholdResourceDrop* d : run().drops().pool(DropKind::wood)) d->destroy_now();
    run().drops().clear();
    const int64_t wood = b().battle_loot.get(ResourceKind::wood);
    run().spawn_drop({0, 0, 0}, DropKind::wood, 4);
    EXPECT_EQ(b().battle_loot.get(ResourceKind::wood), wood + 4);
}

TEST_F(BattleRunTest, CleanUpLeavesNoNodeOfTheBattle) {
    start_stage();
    start_and_fill();
    ASSERT_TRUE(run().bolt_pool());
    ASSERT_TRUE(run().arrow_pool());
    EXPECT_EQ(supply_arrow(*stage->player()), run().arrow_pool()->arrows().front());
    // Bolts in flight sit both under the projectiles node and in battle_transient.
    for (int i = 0; i < 5; ++i)
        if (VarnholdCrossbowBolt* bolt = stage->acquire_bolt()) bolt->launch({0, 1, 0}, {1, 0, 0}, nullptr, 1.0, 1);
    frames(30);
    stage->finish_level(false, "lost");
    press(run().result_panel().action_button);
    frames(2);
    EXPECT_EQ(stage->world().enemies->child_count(), 0u);
    EXPECT_EQ(stage->world().drops->child_count(), 0u);
    EXPECT_EQ(stage->world().projectiles->child_count(), 0u);
    EXPECT_EQ(tree.group_size(VarnholdCrossbowBolt::TRANSIENT_GROUP), 0u);
    EXPECT_EQ(tree.group_size(VarnholdEnemy::GROUP), 0u);
    EXPECT_TRUE(VarnholdHitEffect::pool(HitEffectStyle::explosion).empty());
    EXPECT_TRUE(run().pools().pools().empty());
    EXPECT_EQ(run().drops().total(), 0);
    EXPECT_EQ(stage->acquire_bolt(), nullptr);
    EXPECT_EQ(b().alive_enemies, 0);
}

TEST_F(BattleRunTest, CapHoldsOrdinarySpawnsAndALostCoreIsStoodUpAgain) {
    start_stage();
    start_and_fill();
    const size_t cap = size_t(run().active_cap());
    until([&] { return b().level_finished || tree.group_size(VarnholdEnemy::ACTIVE_GROUP) >= cap; }, 60 * 300);
    EXPECT_LE(tree.group_size(VarnholdEnemy::ACTIVE_GROUP), cap);
    // Held at the cap for a while, the field never grows past it.
    for (int i = 0; i < 120 && !b().level_finished; ++i) {
        choose_all();
        frames(1);
        EXPECT_LE(tree.group_size(VarnholdEnemy::ACTIVE_GROUP), cap);
    }
    VarnholdStructure* core = stage->varnhold_core();
    core->take_damage(core->max_health * 10);
    ASSERT_TRUE(b().level_finished);
    EXPECT_FALSE(b().last_battle_victory);
    press(run().result_panel().action_button);
    EXPECT_NEAR(core->health, core->max_health * 0.2, 1e-6);
}

TEST_F(BattleRunTest, TurretsHoldStageOneWithTheirPooledBoltsAndTheLootIsPaid) {
    register_structure_scenes();
    start_stage();
    VarnholdStructure* core = stage->varnhold_core();
    for (int i = 0; i < 8; ++i) {
        auto* turret = static_cast<eng::WorldNode*>(
            stage->add_child(make_structure_scene("scenes/gameplay/crossbow_turret")));
        const float a = float(i) * 0.785398f;
        turret->set_position(core->position() + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * 7.0f);
    }
    const int64_t coin = stage->campaign().resources.get(ResourceKind::coin);
    start_and_fill();
    until([&] {
        choose_all();
        return b().level_finished;
    });
    ASSERT_TRUE(b().level_finished);
    EXPECT_TRUE(b().last_battle_victory) << b().result_reason;
    EXPECT_EQ(b().kills, 82);
    EXPECT_GT(stage->campaign().resources.get(ResourceKind::coin), coin);
    EXPECT_GT(stage->campaign().level, 1);
}

TEST_F(BattleRunTest, StageOneGroupsLeaveAStaggerApartAndTheNextGroupAfterTheFullGap) {
    start_stage();
    start_and_fill();
    // Spawns counted per frame from the first one: members 0.15 s apart, the ninth (the next
    // group's first) 7 × 0.15 + 2.79 = 3.84 s after the first.
    auto spawned = [&] { return b().alive_enemies + b().kills; };
    int frame = 0, second_at = -1, ninth_at = -1;
    // The tree moves the simulated clock itself: one step is one frame of the program's time.
    while (frame < 60 * 10 && ninth_at < 0) {
        tree.step(1.0 / 60.0);
        ++frame;
        if (second_at < 0 && spawned() >= 2) second_at = frame;
        if (spawned() >= 9) ninth_at = frame;
    }
    EXPECT_NEAR(second_at / 60.0, 0.15, 1.5 / 60.0);
    EXPECT_NEAR(ninth_at / 60.0, 3.84, 1.5 / 60.0);
}

TEST_F(BattleRunTest, CoreUpgradeFeedbackRingsOnceAtTheCoreAndGoes) {
    start_stage();
    run().play_core_upgrade_feedback();
    auto* effect = stage->find_descendant_of<VarnholdCoreUpgradeEffect>();
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->global_position(), stage->varnhold_core()->global_position());
    frames(120);
    EXPECT_EQ(stage->find_descendant_of<VarnholdCoreUpgradeEffect>(), nullptr);
}

TEST_F(BattleRunTest, TheLevelUpChoiceTakesAClickWhileTheGameIsPaused) {
    eng::Interface::install(tree);
    start_stage();
    start_and_fill();
    run().on_drop_collected(DropKind::experience, 10);
    ASSERT_TRUE(tree.paused());
    for (bool pressed : {true, false}) {
        eng::MouseButtonEvent click;
        click.pressed = pressed;
        click.position = {640, 290};  // the first offer
        tree.dispatch_input(click);
        tree.step(1.0 / 60);
    }
    tree.step(1.0 / 60);
    EXPECT_EQ(b().pending_upgrades, 0);
    EXPECT_FALSE(ui().upgrade_panel->visible());
    EXPECT_FALSE(tree.paused());
}

}  // namespace

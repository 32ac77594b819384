// The glue between hero, stock and interface: weapon slots, auto attack, the mount, the horse's
// revival and the resource display.
#include <gtest/gtest.h>

#include "game/hero/player.h"
#include "game/structures/varnhold_structure.h"
#include "stage_fixture.h"

using namespace varnhold;

namespace {

using vh_test::StageTest;

}  // namespace

// The price rises by 5 coins and 2 iron with each chapter in the values checked: 20 and 5 in
// chapter 1, 25 and 7 in chapter 2, 55 and 19 in chapter 8, where stage 71 lies. Without the full
// price nothing is taken and the horse stays dead.
TEST_F(StageTest, HorseRevivalCostsByChapterAndIsAllOrNothing) {
    VarnholdStage& s = start_stage();
    EXPECT_EQ(s.horse_revive_cost(), (ResourceBundle{{ResourceKind::coin, 20}, {ResourceKind::iron, 5}}));
    s.campaign().current_stage = 71;
    EXPECT_EQ(s.horse_revive_cost(), (ResourceBundle{{ResourceKind::coin, 55}, {ResourceKind::iron, 19}}));

    s.campaign().current_stage = 15;
    s.campaign().highest_unlocked_stage = 15;
    // Writing the campaign numbers directly does not unlock the mount by itself, so the refresh
    // has to follow them.
    s.refresh_mount_unlock();
    Player& hero = *s.player();
    hero.horse_dead = true;
    hero.set_mounted(false);
    ResourceBundle& stock = s.campaign().resources;
    stock.set(ResourceKind::coin, 100);
    stock.set(ResourceKind::iron, 6);  // chapter 2 needs 7
    const ResourceBundle before = stock;
    s.revive_horse();
    // The coins alone would cover the price. Comparing the whole stock shows that they were not
    // taken before the iron was found short.
    EXPECT_EQ(stock, before);
    EXPECT_TRUE(hero.horse_dead);
    EXPECT_EQ(s.interface().status_label->text(), "• 复活坐骑需要 铜钱 ×25、铁矿 ×7，材料不足");

    stock.set(ResourceKind::iron, 7);
    // Switched off first, to show that a revival also selects the mount again and does not just
    // keep the earlier choice.
    s.campaign().mount_selected = false;
    s.revive_horse();
    EXPECT_EQ(stock.get(ResourceKind::coin), 75);
    // The stock held exactly the 7 iron needed, so an amount equal to the price is enough.
    EXPECT_EQ(stock.get(ResourceKind::iron), 0);
    EXPECT_FALSE(hero.horse_dead);
    EXPECT_TRUE(hero.mounted);
    EXPECT_TRUE(s.campaign().mount_selected);
    EXPECT_EQ(s.interface().status_label->text(), "• 坐骑已复活，消耗 铜钱 ×25、铁矿 ×7");
    // Outside a battle the revival is saved at once.
    EXPECT_TRUE(std::filesystem::exists(user / "varnhold_progress.json"));
}

// Stage 11, the first of chapter 2, is the threshold: with 10 unlocked the button is hidden and
// the hero on foot, with 11 both change in the same refresh.
TEST_F(StageTest, MountButtonShowsOnlyOnceTheMountIsUnlocked) {
    VarnholdStage& s = start_stage();
    Player& hero = *s.player();
    eng::Button& button = *s.interface().mount_button;
    s.campaign().highest_unlocked_stage = 10;
    s.refresh_mount_unlock();
    EXPECT_FALSE(button.visible());
    EXPECT_FALSE(hero.mounted);
    s.campaign().highest_unlocked_stage = 11;
    s.refresh_mount_unlock();
    EXPECT_TRUE(button.visible());
    EXPECT_TRUE(hero.mounted);
    EXPECT_EQ(button.text(), "下马");
    hero.set_mounted(false);
    // The new text appears without a refresh, so set_mounted itself reaches the button. The
    // horse_dead field below is written directly and therefore needs update_mount_button.
    EXPECT_EQ(button.text(), "上马");
    hero.horse_dead = true;
    s.update_mount_button();
    // A dead horse takes precedence over mounting and dismounting: the button now offers the
    // revival at the chapter 1 price.
    EXPECT_EQ(button.text(), "复活马\n铜20 铁5");
    EXPECT_EQ(button.tooltip(), "复活坐骑：铜钱 ×20、铁矿 ×5");
}

TEST_F(StageTest, WeaponSlotsAndAutoAttackFollowTheHero) {
    VarnholdStage& s = start_stage();
    Player& hero = *s.player();
    // The loadout names two of the three weapons, weapon 2 for the first slot and weapon 0 for the
    // second. The third slot ends up with the weapon left out.
    hero.set_weapon_loadout(eng::Value(eng::Value::Array{2, 0}));
    s.refresh_weapon_slot_buttons();
    EXPECT_EQ(s.interface().weapon_buttons[0]->tooltip(), "长刀（1）");
    EXPECT_EQ(s.interface().weapon_buttons[2]->tooltip(), "长弓（3）");
    ASSERT_NE(s.interface().weapon_buttons[0]->find_child("Icon"), nullptr);
    hero.equip(2);
    EXPECT_EQ(s.interface().status_label->text(), "当前武器：长刀");
    s.interface().weapon_buttons[1]->pressed.emit();  // slot 2 holds the short bow
    // The button stands for a slot and not for a weapon: the second slot leads through the loadout
    // to weapon 0.
    EXPECT_EQ(hero.weapon_index, 0);
    hero.set_auto_attack_enabled(false);
    // The hero's setter updates the button, and the button's press below changes the hero, so the
    // two stay in step from either side.
    EXPECT_EQ(s.interface().auto_attack_button->text(), "自动\n关");
    s.interface().auto_attack_button->pressed.emit();
    EXPECT_TRUE(hero.auto_attack_enabled);
    EXPECT_EQ(s.interface().auto_attack_button->text(), "自动\n开");
}

// One update call serves both phases and picks by battle_started: building counts and stock before
// the battle, then level, kills and loot during it.
TEST_F(StageTest, ResourceDisplayShowsStockInBuildAndLootInBattle) {
    VarnholdStage& s = start_stage();
    s.update_resource_ui();
    EXPECT_EQ(s.interface().resource_label->text(), "已建 墙 0　塔 0　功能 0");
    EXPECT_NE(s.interface().resource_bar->shown_text().find("木材 20"), std::string::npos);
    BattleState& b = s.battle_state();
    b.battle_started = true;
    b.kills = 7;
    b.battle_loot.set(ResourceKind::stone, 3);
    s.campaign().level = 4;
    s.campaign().experience = 12;
    s.update_resource_ui();
    EXPECT_EQ(s.interface().resource_label->text(), "等级：4　经验：12/40\n击杀：7");
    // The 20 wood in stock is gone from the bar, which in battle lists the loot alone.
    EXPECT_EQ(s.interface().resource_bar->shown_text(), "石料 ×3");
}

// Drives the core's health through damage, repair and restoring. Negative and NaN damage must
// change nothing, since a NaN would spread into each later sum.
TEST_F(StageTest, CoreHealthReachesTheAlarm) {
    VarnholdStage& s = start_stage();
    VarnholdStructure& core = *s.varnhold_core();
    core.take_damage(-5.0);
    core.take_damage(std::nan(""));
    EXPECT_DOUBLE_EQ(core.health, 500.0);
    core.take_damage(120.0);
    EXPECT_DOUBLE_EQ(core.health, 380.0);
    // The return value is the health really regained: 380 of 500 leaves room for 120, however much
    // is offered.
    EXPECT_DOUBLE_EQ(core.repair(500.0), 120.0);
    // Restoring to zero, as a load of a ruined core would, must give the ruined state and hide the
    // model as well as set the number.
    core.restore_health_value(0.0);
    EXPECT_TRUE(core.is_ruined());
    EXPECT_FALSE(core.visual()->visible());
}

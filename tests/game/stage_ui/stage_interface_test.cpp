// The whole interface inside a headless stage: every named control on its layer, the battle
// status box, the build bar's cards, and the toast that follows the status line while building.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/ui.h"
#include "game/hero/camera_controls.h"
#include "game/stage_ui/stage_interface.h"
#include "stage_fixture.h"

using namespace varnhold;

namespace {

// Starts a whole stage, then checks the interface by walking its nodes and by driving it as play
// would: emitting button presses, passing in a StageView, or writing the stage's status line. The
// helpers reach through the stage, so each test calls start_stage() before using them. Time passes
// only through frames(n), and the toast tests use frame counts as a clock at 60 frames a second.
// Changes made by a press or a direct call are mostly read back at once, while a new status needs
// a frame before the toast picks it up.
class StageInterfaceTest : public vh_test::StageTest {
protected:
    StageInterface& ui() { return stage->interface(); }
    void status(const std::string& text) { stage->set_status(text); }
    eng::PanelBox& toast() { return *ui().build_toast; }
};

}  // namespace

TEST_F(StageInterfaceTest, BuildsEveryNamedControlOnItsLayer) {
    start_stage();
    struct Where {
        const char* layer;
        int number;
        const char* path;
    };
    // Each row gives a layer's name under the stage, its layer number, and a path from that layer
    // down to a control. Renaming or moving a node along such a path breaks its row.
    const Where expected[] = {
        {"UI", 1, "Root/ResourceBar"},
        {"UI", 1, "Root/TradeTab"},
        {"UI", 1, "Root/BossBar"},
        {"UI", 1, "Root/ToastHolder/BuildToast"},
        {"UI", 1, "Root/PerfToggle"},
        {"UI", 1, "Root/PerfStats"},
        {"UI", 1, "Root/CombatStatus/Content/Full/StageRow/WaveLabel"},
        {"UI", 1, "Root/CombatStatus/Content/Compact"},
        {"ModalUI", 30, "UpgradePanel/UpgradeBox"},
        {"CombatControlsUI", 10, "AttackButton"},
        {"CombatControlsUI", 10, "WeaponSlots/WeaponSlot3/Icon"},
        {"CombatControlsUI", 10, "WeaponSlots/AutoAttackButton"},
        {"CombatControlsUI", 10, "WeaponSlots/MountButton"},
        {"PlacementUI", 20, "PlacementPanel/Content/StartButton/Label"},
        {"PlacementUI", 20, "PlacementPanel/Content/CatalogTabs/Tab_support"},
        {"PlacementUI", 20, "PlacementPanel/Content/ActionBar"},
        {"PlacementUI", 20, "PlacementPanel/Content/StagePickerTab"},
        {"PlacementUI", 20, "PlacementPanel/Content/Card_royal_wall/Cost"},
        {"PlacementUI", 20, "BattlefieldSelect"},
        {"ModalUI", 30, "ResultDim"},
        {"ModalUI", 30, "ResultPanel"},
        {"ModalUI", 30, "ChapterIntro"},
        {"ModalUI", 30, "MountReward"},
        {"ModalUI", 30, "PauseDim"},
        {"ModalUI", 30, "PausePanel/Actions/Pause_home"},
        {"LoadingUI", 128, "LoadingOverlay"},
    };
    for (const Where& w : expected) {
        // The cast gives null both for a missing child and for one that is not a ScreenLayer, so
        // the assertion below covers both.
        auto* layer = dynamic_cast<eng::ScreenLayer*>(stage->find_child(w.layer));
        ASSERT_NE(layer, nullptr) << w.layer;
        EXPECT_EQ(layer->layer(), w.number) << w.layer;
        // Only an expectation, so one run reports every missing path instead of stopping at the
        // first.
        EXPECT_NE(layer->find_path(w.path), nullptr) << w.layer << "/" << w.path;
    }
    EXPECT_EQ(ui().modal_canvas, stage->find_child("ModalUI"));
    EXPECT_EQ(ui().combat_ui_controls.size(), 3u);  // stick, attack button, weapon slots
    EXPECT_TRUE(ui().attack_button->in_group(StageInterface::ATTACK_BUTTON_GROUP));
    EXPECT_EQ(ui().pause_actions.size(), 4u);
    // Hidden until their own panels arrive or their moment comes.
    for (eng::Widget* w :
         {static_cast<eng::Widget*>(ui().trade_tab), static_cast<eng::Widget*>(ui().perf_button),
          static_cast<eng::Widget*>(ui().pause_panel), static_cast<eng::Widget*>(ui().boss_bar),
          static_cast<eng::Widget*>(ui().place_button), static_cast<eng::Widget*>(ui().loading_overlay)})
        EXPECT_FALSE(w->visible()) << w->name();
    EXPECT_TRUE(ui().start_button->is_shown());
    EXPECT_TRUE(ui().resource_bar->is_shown());
}

// Everything a finger presses is at least 44 design pixels each way, the controls hidden until
// their moment included (shown here so that they are laid out).
TEST_F(StageInterfaceTest, TouchTargetsAreAtLeast44Pixels) {
    start_stage();
    for (eng::Widget* w : {static_cast<eng::Widget*>(ui().trade_tab), static_cast<eng::Widget*>(ui().perf_button),
                           static_cast<eng::Widget*>(ui().combat_status_panel),
                           static_cast<eng::Widget*>(ui().camera_controls->panel)})
        w->set_visible(true);
    // The controls just made visible need frames and a layout pass before their sizes mean
    // anything.
    frames(2);
    eng::Interface::install(tree)->layout_now();
    int checked = 0;
    // Held in a std::function so that the lambda can call itself. It descends into every child,
    // hidden or not a widget included, but measures only buttons and sliders that are shown.
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
        for (eng::Node* c : n->children()) {
            auto* w = dynamic_cast<eng::Widget*>(c);
            const bool pressable = dynamic_cast<eng::ButtonBase*>(c) || dynamic_cast<eng::Slider*>(c);
            if (w && pressable && w->is_shown()) {
                ++checked;
                EXPECT_GE(w->size().x, eng::MIN_TOUCH_TARGET) << n->name() << "/" << c->name();
                EXPECT_GE(w->size().y, eng::MIN_TOUCH_TARGET) << n->name() << "/" << c->name();
            }
            walk(c);
        }
    };
    walk(stage);
    // Guards against an empty pass: if the walk found no controls, none of the size checks would
    // run and the test would still succeed.
    EXPECT_GT(checked, 20);
    // The status box's collapse toggle stays inside the collapsed box (300 x 52).
    ui().set_combat_status_collapsed(true, StageView{});
    // Laid out again so that the toggle's rectangle belongs to the collapsed box and not to the
    // open one.
    eng::Interface::install(tree)->layout_now();
    const eng::Rect2 box = ui().combat_status_panel->global_rect(), toggle = ui().combat_status_toggle->global_rect();
    EXPECT_EQ(box.size, glm::vec2(300, 52));
    EXPECT_GE(toggle.position.x, box.position.x);
    EXPECT_GE(toggle.position.y, box.position.y);
    EXPECT_LE(toggle.position.x + toggle.size.x, box.position.x + box.size.x);
    EXPECT_LE(toggle.position.y + toggle.size.y, box.position.y + box.size.y);
    // The camera toggle wears the kit's textured "action" look.
    EXPECT_NE(std::dynamic_pointer_cast<eng::NinePatchStyle>(ui().camera_controls->toggle->theme_style("normal")),
              nullptr);
}

TEST_F(StageInterfaceTest, StatusBoxHidesInTheBuildPhaseAndCollapsesToOneLine) {
    start_stage();
    EXPECT_FALSE(ui().combat_status_panel->visible());
    // The one-line text is filled in even while the panel is hidden. Its two halves are joined by
    // a full-width space.
    EXPECT_EQ(ui().combat_status_compact->text(), "建设阶段\u3000剩余敌人：0");
    StageView battle;
    battle.battle_started = true;
    battle.current_stage = 1;
    battle.wave = 2;
    battle.alive_enemies = 12;
    // The view is passed in directly, so the box can show a battle although the stage itself is
    // still in its build phase.
    ui().set_combat_status_collapsed(true, battle);
    EXPECT_EQ(ui().combat_status_compact->text(), "第 2/3 波\u3000剩余敌人：12");
    EXPECT_EQ(ui().combat_status_panel->size(), glm::vec2(300, 52));
    // Pressing the toggle opens the box at once, with no frame in between. The compact line must
    // still hold the numbers of the view passed in above, wave 2 of 3 and 12 enemies, not those of
    // the stage.
    ui().combat_status_toggle->pressed.emit();
    EXPECT_FALSE(ui().combat_status_collapsed);
    EXPECT_EQ(ui().combat_status_panel->size(), glm::vec2(300, 238));
    // The arrow shows what a press will do: up while the box is open, down while it is collapsed.
    EXPECT_EQ(ui().combat_status_toggle->text(), "▲");
    EXPECT_EQ(ui().combat_status_compact->text(), "第 2/3 波\u3000剩余敌人：12");
    ui().combat_status_toggle->pressed.emit();
    EXPECT_EQ(ui().combat_status_toggle->text(), "▼");
}

TEST_F(StageInterfaceTest, CatalogueShowsTheFirstPageOfAllWithBadges) {
    start_stage();
    // All 24 cards exist from the start. Pages and tabs only change which of them are visible, so
    // a card can be looked up by id even when it is not on the current page.
    ASSERT_EQ(ui().building_buttons.size(), 24u);
    int shown = 0;
    for (const auto& [id, card] : ui().building_buttons) shown += card->visible();
    EXPECT_EQ(shown, StageInterface::CARDS_PER_PAGE);
    // Cards stand 146 apart starting at x = 64, so the wall, fourth on the page, is at 64 + 438 =
    // 502.
    EXPECT_EQ(ui().building_buttons.at("wall")->position(), glm::vec2(64 + 146 * 3, 10));
    EXPECT_NE(ui().building_buttons.at("iron_stakes")->find_child("Badge"), nullptr);
    EXPECT_EQ(ui().building_buttons.at("iron_stakes")->find_child_of<eng::TextLabel>("Badge")->text(), "Lv3");
    EXPECT_EQ(ui().building_buttons.at("reinforced_stakes")->find_child_of<eng::TextLabel>("Badge")->text(), "Lv2");
    for (const char* id : {"woodpile", "storage_shed", "market", "powder_magazine"})
        EXPECT_EQ(ui().building_buttons.at(id)->find_child("Badge"), nullptr) << id;
    // Gives the texture object behind a tab's normal look. Tabs are compared by object identity:
    // the selected tab has a texture of its own, and unselected tabs share one.
    auto texture = [&](const char* tab) {
        auto s = std::dynamic_pointer_cast<eng::NinePatchStyle>(ui().catalog_tabs.at(tab)->theme_style("normal"));
        return s ? s->texture.get() : nullptr;
    };
    EXPECT_NE(texture("all"), texture("defense"));
    EXPECT_EQ(texture("defense"), texture("support"));
    // Choosing another tab must do both things: move the selected look from "all" to "attack", and
    // filter the cards.
    ui().catalog_tabs.at("attack")->pressed.emit();
    EXPECT_NE(texture("attack"), texture("defense"));
    EXPECT_EQ(texture("all"), texture("defense"));
    EXPECT_TRUE(ui().building_buttons.at("crossbow_turret")->visible());
    EXPECT_FALSE(ui().building_buttons.at("wood_stakes")->visible());
    EXPECT_EQ(ui().start_button_label->text(), "开始第1关");
    EXPECT_EQ(ui().stage_picker_tab->text(), "第1关 · 孤山  ▴");
}

TEST_F(StageInterfaceTest, ToastShowsANewStatusForThreeSecondsThenFades) {
    start_stage();
    frames(1);
    // The standing build hint that begin placement wrote is not toasted.
    EXPECT_NE(ui().build_toast_label->text(), "使用库存材料扩建或修复，确认后开始战斗");
    // The leading bullet and blank are stripped, so the toast shows only the message.
    status("• 战马已倒下，复活后才能骑乘");
    frames(1);
    ASSERT_TRUE(toast().visible());
    EXPECT_EQ(ui().build_toast_label->text(), "战马已倒下，复活后才能骑乘");
    // With the frame above this makes 171 frames, or 2.85 s, just inside the three seconds at full
    // strength.
    frames(170);  // 2.85 s
    EXPECT_TRUE(toast().visible());
    EXPECT_FLOAT_EQ(toast().tint().a, 1.0f);
    // 196 frames in all. The toast must be partly transparent here, so both ends of the alpha
    // range are excluded.
    frames(25);  // 3.27 s: fading
    EXPECT_TRUE(toast().visible());
    EXPECT_GT(toast().tint().a, 0.0f);
    EXPECT_LT(toast().tint().a, 1.0f);
    // 216 frames in all. By now the fade is over and the toast is hidden, not merely transparent.
    frames(20);  // 3.6 s
    EXPECT_FALSE(toast().visible());
}

TEST_F(StageInterfaceTest, ToastTextRules) {
    start_stage();
    frames(1);
    // Two texts within one frame: only the last is toasted.
    status("• 甲");
    // Replaces the first text before any frame has run, so the toast never gets to see that one.
    status("• 乙");
    frames(1);
    EXPECT_EQ(ui().build_toast_label->text(), "乙");
    // A new text two seconds in restarts the full time.
    frames(120);
    // Written without a bullet, and shown unchanged: the bullet is optional.
    status("丙");
    frames(1);
    // 171 frames after the third text but 292, or 4.87 s, after the second. The toast could not
    // still be up unless the new text had restarted the time.
    frames(170);
    EXPECT_TRUE(toast().visible());
    EXPECT_EQ(ui().build_toast_label->text(), "丙");
    frames(60);
    EXPECT_FALSE(toast().visible());
    // The same text again shows nothing; bullets and blanks alone show nothing.
    status("丙");
    frames(1);
    EXPECT_FALSE(toast().visible());
    // Nothing is left once the bullet and blanks are stripped, so there is nothing to toast.
    status("  •  ");
    frames(1);
    EXPECT_FALSE(toast().visible());
    // A text written while not building is recorded, never toasted afterwards.
    ui().placement_panel->set_visible(false);
    status("• 战斗中的消息");
    frames(1);
    EXPECT_FALSE(toast().visible());
    // The message was already recorded during the frame spent with the panel hidden, so bringing
    // the panel back finds no new text.
    ui().placement_panel->set_visible(true);
    frames(1);
    EXPECT_FALSE(toast().visible());
}

// The boss bar: which boss it shows, its texts and range, and when it hides.
#include <gtest/gtest.h>

#include "engine/core/translate.h"
#include "game/stage_ui/boss_bar.h"
#include "game/stage_ui/stage_interface.h"

using namespace varnhold;

namespace {

// Checks the boss bar in three steps: choosing a boss from a list of readings, turning one reading
// into texts and a bar range, and showing or hiding the bar by the state of the battle. The
// readings are plain values built here, live and in play unless a test changes a field, so no
// stage is needed.
BossReading boss(const char* name, double health, double max_health, int phase = 1) {
    BossReading b;
    b.is_boss = true;
    b.spawn_active = true;
    b.display_name = name;
    b.health = health;
    b.max_health = max_health;
    b.boss_phase = phase;
    return b;
}

}  // namespace

TEST(BossBar, PicksTheFirstLiveBossInPlay) {
    BossReading dead = boss("狼王", 0, 400);
    dead.is_dead = true;
    BossReading parked = boss("熊王", 300, 400);
    parked.spawn_active = false;
    BossReading plain = boss("流寇", 50, 50);
    plain.is_boss = false;
    // Each of the three fails for one reason only: dead, not in play, or no boss.
    EXPECT_FALSE(BossBar::active_boss({dead, parked, plain}).has_value());
    // Two bosses qualify; the earlier in the list wins, whatever its health.
    const auto chosen = BossBar::active_boss({dead, boss("金角牛", 100, 400), boss("火魔", 200, 400)});
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->display_name, "金角牛");
}

TEST(BossBar, ShowsTitlePhaseAndRoundedNumbers) {
    // Without a translator the labels show the source texts compared below.
    eng::set_translator(nullptr);
    BossBar bar;
    EXPECT_FALSE(bar.visible());
    bar.refresh(boss("金角牛", 132.4, 400));
    EXPECT_TRUE(bar.visible());
    EXPECT_EQ(bar.name_label->text(), "首领 · 金角牛");
    // The number is rounded up while the bar keeps the exact 132.4.
    EXPECT_EQ(bar.value_label->text(), "133 / 400");
    EXPECT_DOUBLE_EQ(bar.health_bar->range().max(), 400.0);
    EXPECT_NEAR(bar.health_bar->value(), 132.4, 1e-9);

    const std::pair<int, const char*> phases[] = {
        {1, "首领 · 金角牛"}, {2, "首领 · 金角牛  ·  狂暴"}, {3, "首领 · 金角牛  ·  狂暴 · 极"}};
    for (const auto& [phase, text] : phases) {
        bar.refresh(boss("金角牛", 100, 400, phase));
        EXPECT_EQ(bar.name_label->text(), text) << phase;
    }
    // Health of 0.2 still reads as 1, so a living boss does not show 0. A maximum of 0 gives the
    // bar a range of 1, while the label keeps the 0.
    bar.refresh(boss("金角牛", 0.2, 0));
    EXPECT_DOUBLE_EQ(bar.health_bar->range().max(), 1.0);
    EXPECT_EQ(bar.value_label->text(), "1 / 0");
    bar.refresh(std::nullopt);
    EXPECT_FALSE(bar.visible());
}

TEST(BossBar, ShowsOnlyWhileABattleRunsUnfinished) {
    StageInterface ui;
    eng::WorldNode holder;
    ui.boss_bar = holder.make_child<BossBar>();
    const std::vector<BossReading> bosses = {boss("金角牛", 100, 400)};
    struct Case {
        bool started, finished, shown;
    };
    // The boss list is the same in each case, so only the two battle flags decide.
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false}}) {
        StageView view;
        view.battle_started = c.started;
        view.level_finished = c.finished;
        ui.update_boss_bar(view, bosses);
        EXPECT_EQ(ui.boss_bar->visible(), c.shown) << c.started << c.finished;
    }
}

// The horse: its health and bars, the fall and the paid revive, the revive price, the rider's
// seat and a missing horse model.
#include "engine/animation/clip_player.h"
#include "engine/animation/model_registry.h"
#include "engine/core/system.h"
#include "game/assets/standin_assets.h"
#include "game/hero/varnhold_hero_mount.h"
#include "game/hero/varnhold_rider_pose.h"
#include "game/structures/world_health_bar.h"
#include "hero_fixture.h"

namespace vh_test {
namespace {

using varnhold::Player;
using varnhold::ResourceKind;

// Each test starts with a spawned hero, an unlocked mount and a restored horse. The recorder is
// connected before the unlocking, so a signal from the setup would land in mount_events too. The
// riding test expects exactly one true without clearing the list, which also pins that unlocking
// and restoring stay silent.
class MountTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        spawn();
        hero->mount_changed.connect([this](bool m) { mount_events.push_back(m); });
        hero->mount_unlocked = true;
        hero->restore_horse();
    }
    std::vector<bool> mount_events;
};

TEST_F(MountTest, RidingLiftsTheRiderAndShowsTheHorseBarBelowTheHerosBar) {
    ASSERT_NE(hero->mount(), nullptr);
    EXPECT_EQ(hero->horse_max_health, 120.0);
    hero->set_mounted(true);
    ASSERT_TRUE(hero->mounted);
    EXPECT_EQ(mount_events, (std::vector<bool>{true}));
    varnhold::VarnholdHeroMount* horse = hero->mount();
    EXPECT_TRUE(horse->visible());
    EXPECT_GT(horse->rider_lift, 0.3f);
    auto* model = hero->find_path("Visual/Model");
    EXPECT_NEAR(static_cast<eng::WorldNode*>(model)->position().y, horse->rider_lift, 1e-5f);
    ASSERT_NE(horse->rider_pose(), nullptr);
    EXPECT_TRUE(horse->rider_pose()->active());
    EXPECT_EQ(horse->rider_pose()->legs.size(), 2u);
    varnhold::WorldHealthBar* bar = hero->health_bar();
    varnhold::WorldHealthBar* horse_bar = hero->mount_health_bar();
    ASSERT_NE(horse_bar, nullptr);
    EXPECT_TRUE(horse_bar->visible());
    EXPECT_NEAR(horse_bar->position().y, bar->position().y - 0.2f, 1e-5f);
    EXPECT_EQ(horse_bar->fill_color, Player::MOUNT_HEALTH_BAR_COLOR);

    // While riding, the horse takes the damage first: 60 of its 120 leaves a ratio of 0.5, and the
    // hero's own bar stays full.
    hero->take_damage(60);
    EXPECT_NEAR(horse_bar->current_ratio(), 0.5, 1e-9);
    EXPECT_NEAR(bar->current_ratio(), 1.0, 1e-9);
    hero->set_mounted(false);
    EXPECT_FALSE(horse_bar->visible());
    EXPECT_NEAR(static_cast<eng::WorldNode*>(model)->position().y, 0.0f, 1e-5f);
    hero->take_damage(65);  // on foot the hero's own bar follows
    EXPECT_NEAR(bar->current_ratio(), 0.5, 1e-9);
}

TEST_F(MountTest, AFallenHorseStaysDownUntilThePaidRevive) {
    hero->set_mounted(true);
    mount_events.clear();
    // Damage beyond the horse's health carries over to the rider in the same hit, so the hero
    // drops from 130 to 120.
    hero->take_damage(130);  // 120 to the horse, 10 to the hero
    EXPECT_TRUE(hero->horse_dead);
    EXPECT_FALSE(hero->mounted);
    EXPECT_EQ(hero->health, 120.0);
    // The list was cleared after mounting, so both entries come from the fall: it signals false
    // twice, and a listener has to cope with the repeat.
    EXPECT_EQ(mount_events, (std::vector<bool>{false, false}));
    int revive_requests = 0;
    hero->horse_revive_requested.connect([&] { ++revive_requests; });
    // With a dead horse the toggle does not mount. It emits horse_revive_requested and leaves the
    // hero on foot until revive_horse is called.
    hero->toggle_mount();
    EXPECT_EQ(revive_requests, 1);
    EXPECT_FALSE(hero->mounted);
    hero->reset_for_battle();  // a new battle never revives it
    EXPECT_TRUE(hero->horse_dead);
    EXPECT_FALSE(hero->mounted);

    mount_events.clear();
    // Reviving also puts the hero back in the saddle with the horse at its full 120, and it
    // signals true twice, mirroring the fall.
    hero->revive_horse();
    EXPECT_TRUE(hero->mounted);
    EXPECT_EQ(hero->horse_health, 120.0);
    EXPECT_EQ(mount_events, (std::vector<bool>{true, true}));
}

TEST_F(MountTest, TheReviveCostGrowsWithTheChapter) {
    for (int chapter = 0; chapter <= 8; ++chapter) {
        // Chapter 0 costs the same as chapter 1, which is 20 coin and 5 iron. At chapter 8 the
        // price is 55 coin and 19 iron.
        const int c = std::max(1, chapter);
        const varnhold::ResourceBundle cost = Player::horse_revive_cost(chapter);
        EXPECT_EQ(cost.get(ResourceKind::coin), 15 + 5 * c) << chapter;
        EXPECT_EQ(cost.get(ResourceKind::iron), 3 + 2 * c) << chapter;
    }
}

TEST_F(MountTest, TheTrotFollowsTheRidingSpeed) {
    EXPECT_FLOAT_EQ(varnhold::VarnholdHeroMount::trot_scale(3.0f), 1.0f);
    EXPECT_FLOAT_EQ(varnhold::VarnholdHeroMount::trot_scale(6.0f), 2.0f);
    // The scale is the speed divided by 3 with a ceiling of 2.6; 10 / 3 would give about 3.33.
    EXPECT_FLOAT_EQ(varnhold::VarnholdHeroMount::trot_scale(10.0f), 2.6f);
    hero->set_mounted(true);
    key(eng::Key::W, true);
    seconds(1.0);
    key(eng::Key::W, false);
    eng::ClipPlayer* player = hero->mount()->horse_player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->current_clip(), "trot");
}

TEST(MountMissing, NoHorseModelMeansNoMountAndNoCrash) {
    eng::clock::use_simulated(true);
    varnhold::register_stage_standins();
    auto& models = eng::system<eng::ModelRegistry>();
    // The registry is shared by the tests in this process, so the removal outlasts this body
    // unless the last line undoes it. The checks here are all EXPECT because a failing ASSERT
    // would return early and skip that. The model goes before the hero scene is built, so the hero
    // never has a horse to find.
    models.remove(varnhold::VarnholdHeroMount::HORSE_MODEL);
    eng::NodeTree tree;
    auto* hero = static_cast<Player*>(tree.root()->add_child(varnhold::make_hero_scene()));
    int signals = 0;
    hero->mount_changed.connect([&](bool) { ++signals; });
    hero->mount_unlocked = true;
    hero->restore_horse();
    hero->set_mounted(true);
    hero->toggle_mount();
    tree.step(1.0 / 60.0);
    EXPECT_EQ(hero->mount(), nullptr);
    EXPECT_FALSE(hero->mounted);
    EXPECT_EQ(signals, 0);
    varnhold::register_standin_assets();  // the horse back for the other tests
}

}  // namespace
}  // namespace vh_test

// The hero inside the stage: its growth and loadout from the progress file, read defensively,
// migrated and written back in the current form; its bow and saber reaching an enemy there.
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/hero/player.h"
#include "game/stage/progress_save.h"
#include "tests/game/stage/stage_fixture.h"
#include "weapon_fixture.h"

namespace vh_test {
namespace {

TEST_F(StageTest, HeroGrowthFromAnOldFileIsMigratedCappedAndSavedInTheCurrentForm) {
    write_progress(R"({"version": 1, "hero_level": 1e12, "hero_experience": -50,
        "hero_growth": {"split_arrow": 2, "multi_arrow": 1, "power": 4, "haste": 99, "speed": "fast"},
        "weapon_loadout": [2, 2, 7]})");
    start_stage();
    varnhold::Player* hero = stage->player();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->growth_count("multi_arrow"), 3);
    EXPECT_EQ(hero->growth_count("power"), 4);
    EXPECT_EQ(hero->growth_count("haste"), 5);
    EXPECT_EQ(hero->growth_count("speed"), 0);
    EXPECT_EQ(hero->weapon_loadout, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(hero->weapon_index, 2);  // the first loadout slot is equipped at start
    EXPECT_EQ(hero->hero_level, varnhold::MAX_STORED_HERO_LEVEL);
    EXPECT_TRUE(std::isfinite(hero->max_health));
    EXPECT_EQ(hero->health, hero->max_health);
    EXPECT_EQ(stage->campaign().experience, 0);

    ASSERT_NE(stage->save_varnhold_progress(), varnhold::SaveOutcome::Failed);
    std::ifstream in(user / "varnhold_progress.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto saved = nlohmann::json::parse(text.str());
    const auto& growth = saved.at("hero_growth");
    EXPECT_EQ(growth.at("bow_skills_version"), 2);
    EXPECT_EQ(growth.at("multi_arrow"), 3);
    EXPECT_EQ(growth.at("haste"), 5);
    EXPECT_FALSE(growth.contains("split_arrow"));
    EXPECT_EQ(saved.at("weapon_loadout"), nlohmann::json::array({2, 0, 1}));
}

// No pool holder before a battle: the hero's arrow is its own, made under the stage, and frees
// itself when it retires.
TEST_F(StageTest, TheHerosArrowAndBladeReachAnEnemyInTheStage) {
    start_stage();
    varnhold::Player& hero = *stage->player();
    hero.auto_attack_enabled = false;
    hero.equip(0);
    auto* enemy = tree.root()->make_child<TestEnemy>();
    enemy->join_group("enemy");
    enemy->join_group("active_enemy");
    enemy->set_position(hero.global_position() + glm::vec3(5.0f, 0.0f, 0.0f));
    hero.attack();
    frames(140);  // the release, the hit, and the pierced arrow's flight to the end of its 2 s
    const double bow_hit = hero.base_attack + varnhold::Player::WEAPONS[0].damage;
    ASSERT_EQ(enemy->hits.size(), 1u);
    EXPECT_NEAR(enemy->hits[0], bow_hit, 1e-9);
    std::vector<varnhold::VarnholdProjectile*> arrows;
    stage->collect_descendants_of(arrows);
    EXPECT_TRUE(arrows.empty());  // the unpooled arrow freed itself

    hero.equip(varnhold::Player::SABER);
    enemy->set_position(hero.global_position() + hero.facing() * 1.2f);
    hero.attack();
    frames(30);
    ASSERT_EQ(enemy->hits.size(), 2u);
    EXPECT_NEAR(enemy->hits[1], hero.base_attack + varnhold::Player::WEAPONS[varnhold::Player::SABER].damage, 1e-9);
}

}  // namespace
}  // namespace vh_test

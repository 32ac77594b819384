// The battle's numbers without a scene: loot rolls, the settlement at the finish, levels,
// gunpowder and the upgrade offer.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "game/hero/player.h"
#include "game/stage/battle_loot.h"
#include "game/stage/battle_result.h"
#include "game/stage/stage_battle.h"
#include "game/stage/upgrade_choice.h"

namespace {

using namespace varnhold;
using K = ResourceKind;

// A generator whose every draw is the same value, so chances pass or fail as a block.
int64_t planned(const std::vector<PlannedDrop>& drops, DropKind kind) {
    int64_t n = 0;
    // Adds up every drop of the kind, so an amount split over several drops counts in full and an
    // absent kind gives 0.
    for (const PlannedDrop& d : drops) n += d.kind == kind ? d.amount : 0;
    return n;
}

TEST(BattleLoot, BossLeavesItsRowOnARingAndEliteHordeDoublesItsAmounts) {
    eng::RandomGenerator rng(7);
    const std::vector<PlannedDrop> boss = roll_enemy_loot("breach_general", true, false, 30, rng);
    EXPECT_EQ(planned(boss, DropKind::experience), 34);
    EXPECT_EQ(planned(boss, DropKind::iron), 14);
    EXPECT_EQ(planned(boss, DropKind::xuantie), 8);
    EXPECT_EQ(planned(boss, DropKind::coin), 28);
    EXPECT_EQ(planned(boss, DropKind::crystal), 3);
    // The first drop is left out; the four after it lie 0.45 from the centre.
    for (size_t i = 1; i < 5; ++i) EXPECT_NEAR(glm::length(boss[i].offset), 0.45f, 1e-5f);

    // Over many elite bandits every kind shows up in twos; no roll gives another amount.
    int crystals = 0;
    for (int k = 0; k < 3000; ++k)
        for (const PlannedDrop& d : roll_enemy_loot("bandit", false, true, 5, rng)) {
            // Crystals are only counted, for the rate check below. Healing is the one kind here
            // whose amount is 50 and not 2.
            if (d.kind == DropKind::crystal) ++crystals;
            else if (d.kind == DropKind::healing) EXPECT_EQ(d.amount, 50);
            else EXPECT_EQ(d.amount, 2) << drop_kind_id(d.kind);
        }
    // The expected count is 90 with a spread of about 9, so limits 50 away on either side allow
    // for chance yet still notice a changed rate.
    EXPECT_GT(crystals, 40);  // 3 % of 3000
    EXPECT_LT(crystals, 140);
}

TEST(BattleLoot, EarlyStagesDropWoodForStoneAndIron) {
    struct Case {
        int stage;
        bool stone_as_wood;
    } cases[] = {{1, true}, {2, true}, {3, false}};
    for (const Case& c : cases) {
        // Seeded anew for each case, so every stage starts from the same sequence and the outcome
        // differs only by stage.
        eng::RandomGenerator rng(3);
        int64_t stone = 0;
        // Enough rolls that a total of zero means stone is ruled out at that stage, not merely
        // unlucky.
        for (int k = 0; k < 2000; ++k)
            stone += planned(roll_enemy_loot("niulai", false, false, c.stage, rng), DropKind::stone);
        EXPECT_EQ(stone == 0, c.stone_as_wood) << "stage " << c.stage;
    }
}

TEST(BattleSettlement, PaysTheDoublablePartTwiceAndTheUtilityRewardsOnce) {
    BattleState b;
    b.battle_loot = {{K::wood, 10}};
    ResourceBundle stock = {{K::wood, 1}};
    const ResourceBundle first_clear = {{K::coin, 50}};
    // The first-clear reward joins the loot before the doubling: 10 wood becomes 20 and 50 coin
    // becomes 100. The stock receives the doubled amounts on top of its own, so wood ends at 1 +
    // 20. A null pointer stands for no reward or no utility totals.
    settle_battle_loot(b, stock, &first_clear, nullptr);
    EXPECT_EQ(b.battle_loot.get(K::wood), 20);
    EXPECT_EQ(b.battle_loot.get(K::coin), 100);
    EXPECT_TRUE(b.loot_doubled);
    EXPECT_EQ(stock.get(K::wood), 21);
    EXPECT_EQ(stock.get(K::coin), 100);

    // Utility rewards join after the copy: granted once, never doubled.
    BattleState u;
    u.battle_loot = {{K::wood, 1}};
    ResourceBundle stock2;
    UtilityTotals t;
    t.wood_income = 4;
    settle_battle_loot(u, stock2, nullptr, &t);
    EXPECT_EQ(u.battle_loot.get(K::wood), 6);  // 1 + 4 income, then 1 more for the doubled pick-up
    EXPECT_EQ(stock2.get(K::wood), 6);

    // A battle that gathered nothing doubles nothing.
    BattleState empty;
    ResourceBundle stock3;
    settle_battle_loot(empty, stock3, nullptr, nullptr);
    EXPECT_FALSE(empty.loot_doubled);
}

TEST(BattleSettlement, BonusesAreCappedAndRoundHalfAway) {
    ResourceBundle loot = {{K::wood, 10}, {K::stone, 10}, {K::iron, 5}, {K::coin, 7}};
    UtilityTotals t;
    t.material_bonus = 0.8;
    t.wood_bonus = 0.3;
    t.coin_bonus = 1.5;
    // The material bonus of 0.8 is held at 0.6, and the extra 0.3 for wood does not lift it past
    // that: 10 becomes 16 and 5 becomes 8. The coin bonus of 1.5 is held at 1.0, so 7 becomes 14.
    add_utility_rewards(loot, t);
    EXPECT_EQ(loot.get(K::wood), 16);
    EXPECT_EQ(loot.get(K::stone), 16);
    EXPECT_EQ(loot.get(K::iron), 8);
    EXPECT_EQ(loot.get(K::coin), 14);
    ResourceBundle half = {{K::wood, 5}};
    apply_material_bonus(half, 0.5, 0.0);
    // Truncating or rounding half to even would add only 2 and give 7.
    EXPECT_EQ(half.get(K::wood), 8);  // 2.5 rounds to 3
}

TEST(BattleLevels, OnePickupMayRaiseSeveralLevels) {
    int level = 1;
    int64_t experience = 0;
    // The return value is the number of levels gained, while level and experience are updated in
    // place. The two levels cost 30 together, so 5 of the 35 points remain towards the next.
    EXPECT_EQ(add_experience(level, experience, 35), 2);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(experience, 5);
    // A negative amount is ignored: it neither takes experience away nor lowers the level.
    EXPECT_EQ(add_experience(level, experience, -4), 0);
    EXPECT_EQ(experience, 5);
}

TEST(BattleGunpowder, CreditPaysEveryShotInFull) {
    ResourceBundle loot = {{K::gunpowder, 1}};
    double credit = 0.0;
    // The single unit is turned into a credit of 1, and this shot leaves 0.75. The three shots
    // after it use that up, so the fifth finds neither credit nor loot and is refused.
    EXPECT_TRUE(consume_gunpowder(loot, credit, 0.25));
    EXPECT_EQ(loot.get(K::gunpowder), 0);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(consume_gunpowder(loot, credit, 0.25));
    EXPECT_NEAR(credit, 0.0, 1e-9);
    EXPECT_FALSE(consume_gunpowder(loot, credit, 0.25));

    // A shot dearer than one unit draws as many as it needs, never leaving the credit negative.
    ResourceBundle more = {{K::gunpowder, 5}};
    double c2 = 0.0;
    // Three units are drawn for a cost of 2.5, which leaves 2 in the loot and 0.5 as credit.
    EXPECT_TRUE(consume_gunpowder(more, c2, 2.5));
    EXPECT_EQ(more.get(K::gunpowder), 2);
    EXPECT_NEAR(c2, 0.5, 1e-9);
    EXPECT_FALSE(consume_gunpowder(more, c2, 3.0));  // 0.5 + 2 units cannot pay 3
    EXPECT_GE(c2, 0.0);
}

TEST(UpgradeChoice, OffersAWeaponSkillFirstAndOnlyWhatCanStillGrow) {
    Player hero;
    hero.equip(Player::SABER);
    eng::RandomGenerator rng(11);
    // The offer is random, so the rule is tried on 20 draws from one generator.
    for (int k = 0; k < 20; ++k) {
        const auto ids = offered_upgrades(hero, rng);
        ASSERT_EQ(ids.size(), 3u);
        EXPECT_TRUE(is_sword_skill(ids.front())) << ids.front();
    }
    for (const GrowthCapEntry& e : GROWTH_CAPS)
        if (e.cap != UNLIMITED_GROWTH) hero.growth_counts[std::string(e.id)] = e.cap;
    const auto left = offered_upgrades(hero, rng);
    // With too little left to grow, the offer shrinks to two and is not padded with capped
    // upgrades.
    ASSERT_EQ(left.size(), 2u);
    for (std::string_view id : left) EXPECT_TRUE(id == "power" || id == "vitality") << id;
    EXPECT_NE(upgrade_button_text(hero, "power").find('\n'), std::string::npos);
}

}  // namespace

// Shots over the terrain: the planned arc over hand-made ground, the loaded map's terrain, and a
// shooter's sight with its short memory and lock hold on the simulated clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/clock.h"
#include "engine/scene/tree.h"
#include "engine/scene/world_node.h"
#include "game/enemies/varnhold_line_of_fire.h"
#include "ridge_map.h"

using namespace varnhold;
using LoF = VarnholdLineOfFire;

namespace {

// NaN compares unequal to everything, itself included, so results are tested with isnan and not
// with EXPECT_EQ.
constexpr float NO_SHOT = std::numeric_limits<float>::quiet_NaN();

// Ground far below a level line at height 1 along +x, with one bump around `at` reaching `rise`
// above the line.
std::function<double(float, float)> bump(float at, float rise) {
    // The bump is just under 0.5 m wide, so coarser sampling could step over it. A negative rise
    // puts the crest below the line: -0.3 gives ground at 0.7 under a line at 1.
    return [=](float x, float) { return std::abs(x - at) < 0.25f ? 1.0 + rise : -10.0; };
}

struct PlanCase {
    const char* name;
    float length;  // m along +x, the line level at height 1
    std::function<double(float, float)> ground;
    float limit;
    float plan;  // NaN: no shot
};

TEST(LineOfFire, PlansOverHandMadeGround) {
    // The expected lifts follow (rise + 0.8) / (4p(1 - p)), with p the bump's fraction of the way.
    // Half way the divisor is 1, so a rise of 0.5 needs 1.3. At 1 m of 20, p is 0.05 and the
    // divisor 0.19, so a rise of 0.1 already needs about 4.74. A rise of 0.6 would need 1.4 /
    // 0.19, about 7.37, and is refused for its lift although the rise itself is within the limit.
    const PlanCase cases[] = {
        {"a shot of 2 m never arcs", 2.0f, bump(1.0f, 10.0f), LoF::DEFAULT_MAX_OBSTRUCTION, 0.0f},
        {"open ground: straight", 10.0f, [](float, float) { return -10.0; }, LoF::DEFAULT_MAX_OBSTRUCTION, 0.0f},
        {"line 0.3 m over a crest: straight", 10.0f, bump(5.0f, -0.3f), LoF::DEFAULT_MAX_OBSTRUCTION, 0.0f},
        {"crest 0.5 m over the middle", 10.0f, bump(5.0f, 0.5f), LoF::DEFAULT_MAX_OBSTRUCTION, 1.3f},
        {"ridge 2.5 m, within the limit", 10.0f, bump(5.0f, 2.5f), LoF::DEFAULT_MAX_OBSTRUCTION, 3.3f},
        {"ridge 3.5 m, beyond the limit", 10.0f, bump(5.0f, 3.5f), LoF::DEFAULT_MAX_OBSTRUCTION, NO_SHOT},
        {"ridge 3.5 m, unlimited", 10.0f, bump(5.0f, 3.5f), LoF::UNLIMITED, 0.0f},
        {"limit 0: a rise of 0.01 m blocks", 10.0f, bump(5.0f, 0.01f), 0.0f, NO_SHOT},
        {"limit 0: a line just clear flies", 10.0f, bump(5.0f, -0.3f), 0.0f, 0.0f},
        {"bump 0.1 m by the shooter", 20.0f, bump(1.0f, 0.1f), LoF::DEFAULT_MAX_OBSTRUCTION, 0.9f / 0.19f},
        {"bump 0.5 m by the shooter", 20.0f, bump(1.0f, 0.5f), LoF::DEFAULT_MAX_OBSTRUCTION, 1.3f / 0.19f},
        {"bump 0.6 m by the shooter: over 7 m of lift", 20.0f, bump(1.0f, 0.6f), LoF::DEFAULT_MAX_OBSTRUCTION, NO_SHOT},
        {"bump by the target counts the same", 20.0f, bump(19.0f, 0.1f), LoF::DEFAULT_MAX_OBSTRUCTION, 0.9f / 0.19f},
        // A corrupt end point gives no length to sample: straight, never a runaway loop.
        {"no finite length", std::numeric_limits<float>::infinity(), bump(5.0f, 3.5f), LoF::DEFAULT_MAX_OBSTRUCTION, 0.0f},
        {"no length at all", NO_SHOT, bump(5.0f, 3.5f), LoF::DEFAULT_MAX_OBSTRUCTION, 0.0f},
    };
    for (const PlanCase& c : cases) {
        const float plan = LoF::plan_over(c.ground, {0, 1, 0}, {c.length, 1, 0}, c.limit);
        if (std::isnan(c.plan)) EXPECT_TRUE(std::isnan(plan)) << c.name << ": " << plan;
        else EXPECT_NEAR(plan, c.plan, 1e-4) << c.name;
    }
    // Without terrain every shot is straight.
    EXPECT_EQ(LoF::plan_on(nullptr, {0, 1, 0}, {20, -30, 0}, 0.0f), 0.0f);
    // Minus infinity lies below every finite shot height, so missing ground can never block.
    EXPECT_EQ(LoF::ground_height(nullptr, {0, 0, 0}), -std::numeric_limits<float>::infinity());
}

TEST(LineOfFire, ArcOffsetPeaksAtMidFlightAndClampsTheFraction) {
    // The offset is 4 × lift × p × (1 - p): for a lift of 2 at p = 0.25 that is 1.5. Fractions
    // outside 0 to 1 are clamped to the ends, where the offset is 0.
    const std::pair<float, float> cases[] = {{0.5f, 2.0f}, {0.25f, 1.5f}, {0.0f, 0.0f}, {-1.0f, 0.0f}, {2.0f, 0.0f}};
    for (auto [p, offset] : cases) EXPECT_FLOAT_EQ(LoF::arc_offset(2.0f, p), offset) << p;
}

TEST(LineOfFire, TheLoadedMapsTerrainAnswers) {
    EXPECT_EQ(LoF::terrain_of(nullptr), nullptr);
    eng::NodeTree tree;
    EXPECT_EQ(LoF::terrain_of(&tree), nullptr);
    auto* manager = ridge_map::add_manager(*tree.root(), 10.0f);
    auto terrain = LoF::terrain_of(&tree);
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain, manager->map_data->terrain);
    // The query's own height of 99 has no effect; only x and z pick the ground.
    EXPECT_NEAR(LoF::ground_height(terrain.get(), {0, 99, ridge_map::ROAD_Z}), 0.0f, 1e-3);
    EXPECT_GT(LoF::ground_height(terrain.get(), {13.5f, 0, ridge_map::ROAD_Z}), 5.0f);

    const glm::vec3 muzzle{6, 1.5f, ridge_map::ROAD_Z}, open{11, 0.85f, ridge_map::ROAD_Z},
        beyond{17, 0.85f, ridge_map::ROAD_Z};
    // The bank's near slope begins at x = 12, so a target at 11 is in the open. On the way to x =
    // 17 the line passes the bank at a height of about 1.06, almost 5 m below its top of 6, which
    // is too much for the default limit.
    EXPECT_EQ(LoF::plan(&tree, muzzle, open), 0.0f);
    EXPECT_TRUE(std::isnan(LoF::plan(&tree, muzzle, beyond)));
    EXPECT_FALSE(LoF::can_fire(&tree, muzzle, beyond));
    EXPECT_TRUE(LoF::can_fire(&tree, muzzle, beyond, LoF::UNLIMITED));

    // A lower bank within the limit is cleared by an arc.
    auto* low = ridge_map::add_manager(*tree.root(), 3.0f);
    // The first manager has to go at once, so that the lookup finds only the low bank. Its top is
    // 0.6 × 3 = 1.8, roughly 0.75 m above the line.
    manager->destroy_now();
    ASSERT_EQ(LoF::terrain_of(&tree), low->map_data->terrain);
    EXPECT_GT(LoF::plan(&tree, muzzle, beyond), 1.0f);
    // The flat map has no terrain.
    low->map_data = std::make_shared<VarnholdMapData>();
    // A manager is still in the tree here, so a loaded map without terrain must answer like no
    // manager at all, even with a limit of 0.
    EXPECT_EQ(LoF::terrain_of(&tree), nullptr);
    EXPECT_EQ(LoF::plan(&tree, muzzle, beyond, 0.0f), 0.0f);
}

// Sight ages its answers by the clock, so the tests run on simulated time and wait() moves it by
// exact steps without sleeping. TearDown switches back to the real clock for whatever runs next.
// The target stands on the ground, and the 0.85 passed to can_see raises the aim point to the
// heights used in the terrain test.
class SightTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::clock::use_simulated(true);
        eng::clock::set_simulated_usec(5'000'000);
        ridge_map::add_manager(*tree.root(), 10.0f);
        target = tree.root()->make_child<eng::WorldNode>("Target");
        show();
    }
    void TearDown() override { eng::clock::use_simulated(false); }
    void show() { target->set_position(OPEN); }
    void hide() { target->set_position(BEHIND_BANK); }
    static void wait(double s) { eng::clock::advance_simulated(s); }

    static constexpr glm::vec3 EYE{6, 1.5f, ridge_map::ROAD_Z};
    static constexpr glm::vec3 OPEN{11, 0, ridge_map::ROAD_Z}, BEHIND_BANK{17, 0, ridge_map::ROAD_Z};
    eng::NodeTree tree;
    eng::WorldNode* target = nullptr;
};

TEST_F(SightTest, AnswersAreKeptForAFifthOfASecondWhereverTheShooterStands) {
    LoF::Sight sight;
    EXPECT_TRUE(sight.can_see(&tree, EYE, *target, 0.85f));
    hide();
    wait(0.19);
    EXPECT_TRUE(sight.can_see(&tree, EYE + glm::vec3(0, -1, 0), *target, 0.85f));  // the kept answer
    wait(0.02);
    EXPECT_FALSE(sight.can_see(&tree, EYE, *target, 0.85f));
    show();
    // Refusals are remembered as well: 0.1 s after the blocked answer the target in the open is
    // still reported hidden, and at 0.2 s the terrain is asked again.
    wait(0.1);
    EXPECT_FALSE(sight.can_see(&tree, EYE, *target, 0.85f));
    wait(0.1);
    EXPECT_TRUE(sight.can_see(&tree, EYE, *target, 0.85f));
}

TEST_F(SightTest, ALockedTargetIsHeldOnceForThreeTenthsAfterItIsHidden) {
    LoF::Sight sight;
    EXPECT_TRUE(sight.can_see(&tree, EYE, *target, 0.85f, true));
    hide();
    wait(0.25);
    EXPECT_FALSE(sight.can_see(&tree, EYE, *target, 0.85f, false));  // blocked, not locked: gone at once
    // After only 0.05 s the blocked answer is still within its fifth of a second, so the hold has
    // to work on top of a remembered refusal.
    wait(0.05);
    EXPECT_TRUE(sight.can_see(&tree, EYE, *target, 0.85f, true));  // the hold starts at this first locked answer
    wait(0.29);
    EXPECT_TRUE(sight.can_see(&tree, EYE, *target, 0.85f, true));
    // That makes 0.31 s since the hold began, just past its 0.3 s.
    wait(0.02);
    EXPECT_FALSE(sight.can_see(&tree, EYE, *target, 0.85f, true));
    wait(1.0);
    EXPECT_FALSE(sight.can_see(&tree, EYE, *target, 0.85f, true));  // held once, not again
    // Seen again, the hold is earned anew.
    show();
    // The wait outlives the remembered refusal. Without it the sight would not notice that the
    // target is visible, and no new hold would be earned.
    wait(0.25);
    EXPECT_TRUE(sight.can_see(&tree, EYE, *target, 0.85f, true));
    hide();
    wait(0.25);
    EXPECT_TRUE(sight.can_see(&tree, EYE, *target, 0.85f, true));
}

TEST_F(SightTest, UnlimitedSightsSeeEverythingAndTheMemoryIsWipedAtNinetySixTargets) {
    hide();
    LoF::Sight unlimited(LoF::UNLIMITED);
    EXPECT_TRUE(unlimited.can_see(&tree, EYE, *target, 0.85f));
    // An unlimited sight answers without storing anything, so its memory stays empty.
    EXPECT_EQ(unlimited.cached(), 0u);

    LoF::Sight sight;
    std::vector<eng::WorldNode*> many;
    // The clock stands still while the memory fills, so no entry grows old and the counts below
    // depend on the limit alone.
    for (size_t i = 0; i < LoF::Sight::CACHE_LIMIT; ++i) {
        many.push_back(tree.root()->make_child<eng::WorldNode>("Other"));
        sight.can_see(&tree, EYE, *many.back(), 0.85f);
    }
    EXPECT_EQ(sight.cached(), LoF::Sight::CACHE_LIMIT);
    EXPECT_TRUE(sight.can_see(&tree, EYE, *many.front(), 0.85f));  // still kept: no wipe
    EXPECT_EQ(sight.cached(), LoF::Sight::CACHE_LIMIT);
    // A new target on a full memory clears all of it and then stores its own answer, which leaves
    // one entry. The answer is false because the target has been behind the bank since the start
    // of the test.
    EXPECT_FALSE(sight.can_see(&tree, EYE, *target, 0.85f));
    EXPECT_EQ(sight.cached(), 1u);
}

}  // namespace

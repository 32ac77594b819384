// The launch request's clamps, copies and one-shot hand-over, and the test-session flag.
#include <gtest/gtest.h>

#include "engine/scene/tree.h"
#include "game/campaign/game_session.h"

using namespace varnhold;

namespace {

using K = ResourceKind;

// Covers the object that carries a launch choice from whoever picks a stage to whoever starts it.
// Choosing a stage stores a request, and consuming it returns that request and resets the stored
// one to its defaults. A separate flag marks a running test session and has its own lifetime: it
// survives consumption and is cleared by finishing the session or choosing a normal stage. Each
// test in the fixture gets a fresh session.
class GameSessionTest : public ::testing::Test {
protected:
    GameSession session;
    const ResourceBundle additions{{K::wood, 500}, {K::crystal, 3}};
    const HeroGrowth growth{{"power", eng::Value(2)}, {"haste", eng::Value(1)}};
};

TEST_F(GameSessionTest, StartsEmpty) {
    EXPECT_FALSE(session.is_test_session_active());
    EXPECT_EQ(session.consume_launch_request(), LaunchRequest{});
}

TEST(GameSessionNode, CarriesTheRequestAcrossAStayInTheTree) {
    eng::NodeTree tree;
    auto* session = tree.root()->make_child<GameSession>();
    session->choose_stage(7);
    // Looks the node up by path, as a caller without the pointer would, and needs the cast because
    // the tree hands back a base node.
    auto* found = dynamic_cast<GameSession*>(tree.root()->find_path("GameSession"));
    ASSERT_EQ(found, session);
    // One frame passes between choosing and consuming, so stepping the tree must not drop the
    // pending request.
    tree.step(1.0 / 60.0);
    EXPECT_EQ(found->consume_launch_request().stage, 7);
}

TEST_F(GameSessionTest, TestLaunchIsConsumedOnce) {
    session.choose_test_stage(37, additions, 42, growth, "lava", true);
    const LaunchRequest first = session.consume_launch_request();
    EXPECT_EQ(first.stage, 37);
    EXPECT_TRUE(first.test_mode);
    EXPECT_EQ(first.resource_additions, additions);
    EXPECT_EQ(first.hero_level, 42);
    EXPECT_EQ(first.hero_growth, growth);
    EXPECT_EQ(first.map_id, "lava");
    EXPECT_TRUE(first.test_persist);

    // The first call emptied the request, so the second gives the defaults. Stage 0 there means
    // nothing was chosen, which a test launch can't produce because its stage is at least 1.
    const LaunchRequest second = session.consume_launch_request();
    EXPECT_EQ(second, LaunchRequest{});
    EXPECT_EQ(second.stage, 0);
    EXPECT_EQ(second.hero_level, 1);
}

TEST_F(GameSessionTest, TestLaunchClampsStageLevelAndAdditions) {
    struct Case {
        int stage, level, want_stage, want_level;
    };
    // A test launch keeps the stage within 1 to 80 and the hero level within 1 to 99: stage 200
    // with level 150 becomes 80 with 99.
    const Case cases[] = {{0, 0, 1, 1}, {200, 150, 80, 99}, {-5, -9, 1, 1}, {80, 99, 80, 99}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        session.choose_test_stage(c.stage, {}, c.level, {});
        const LaunchRequest r = session.consume_launch_request();
        EXPECT_EQ(r.stage, c.want_stage) << c.stage;
        EXPECT_EQ(r.hero_level, c.want_level) << c.level;
    }
    // Negative additions become 0, so a test can't start by taking resources away, and huge ones
    // are cut to the largest storable amount.
    session.choose_test_stage(5, {{K::wood, -20}, {K::coin, INT64_MAX}}, 1, {});
    const LaunchRequest r = session.consume_launch_request();
    EXPECT_EQ(r.resource_additions.get(K::wood), 0);
    EXPECT_EQ(r.resource_additions.get(K::coin), ResourceBundle::MAX_STORED_AMOUNT);
}

TEST_F(GameSessionTest, NormalLaunchKeepsStageAsGivenAndClearsTestFields) {
    // Left unconsumed on purpose: the first choose_stage below must replace it completely, without
    // any test field leaking into the normal launch.
    session.choose_test_stage(12, additions, 30, growth, "rift", false);
    // Unlike test launches, normal ones are not clamped here, so the receiver has to cope with
    // stages such as -4 or 100000.
    for (int stage : {-4, 0, 81, 100000}) {
        session.choose_stage(stage);
        const LaunchRequest r = session.consume_launch_request();
        EXPECT_EQ(r.stage, stage);
        EXPECT_FALSE(r.test_mode);
        EXPECT_FALSE(r.test_persist);
        EXPECT_TRUE(r.resource_additions.empty());
        EXPECT_TRUE(r.hero_growth.empty());
        EXPECT_EQ(r.map_id, "");
    }
}

TEST_F(GameSessionTest, TestSessionFlagOutlivesTheRequest) {
    session.choose_test_stage(3, additions, 5, growth, "", false);
    EXPECT_TRUE(session.is_test_session_active());
    session.consume_launch_request();
    EXPECT_TRUE(session.is_test_session_active());
    session.finish_test_session();
    EXPECT_FALSE(session.is_test_session_active());

    session.choose_test_stage(3, additions, 5, growth, "", false);
    // Choosing a normal stage ends the test session without a call to finish_test_session.
    session.choose_stage(3);
    EXPECT_FALSE(session.is_test_session_active());

    session.choose_test_stage(3, additions, 5, growth, "", true);  // a persisting test may write
    EXPECT_FALSE(session.is_test_session_active());
}

TEST_F(GameSessionTest, RequestHoldsItsOwnCopies) {
    ResourceBundle mine = additions;
    HeroGrowth my_growth = growth;
    session.choose_test_stage(9, mine, 10, my_growth);
    // Changes the caller's objects after the choice but before consumption. A request holding
    // references would show 1 and 99 instead of 500 and 2.
    mine.set(K::wood, 1);
    my_growth["power"] = eng::Value(99);
    LaunchRequest r = session.consume_launch_request();
    EXPECT_EQ(r.resource_additions.get(K::wood), 500);
    EXPECT_EQ(r.hero_growth.at("power"), eng::Value(2));
}

}  // namespace

// Every enemy type gets its stand-in model and clips; the bandit holds its sword; clips step
// every 2nd frame near the hero and every 3rd beyond.
#include "engine/core/system.h"
#include "engine//animation/clip_player.h"
#include "engine/animation/model_registry.h"
#include "enemy_fixture.h"
#include "game/assets/standin_assets.h"
#include "game/campaign/enemy_types.h"
#include "game/enemies/enemy_config.h"

namespace vh_test {
namespace {

using varnhold::VarnholdEnemy;

class EnemyModelTest : public EnemyTest {
protected:
    VarnholdEnemy* typed(varnhold::EnemyTypeId type, bool boss = false) {
        auto e = std::make_unique<VarnholdEnemy>();
        e->configure(varnhold::enemy_config_for(type, 2, boss));
        return static_cast<VarnholdEnemy*>(enemies->add_child(std::move(e)));
    }
};

TEST_F(EnemyModelTest, EveryTypeHasItsOwnModelAndClips) {
    varnhold::register_standin_assets();
    for (const varnhold::EnemyTypeEntry& row : varnhold::ENEMY_TYPES) {
        SCOPED_TRACE(std::string(varnhold::enemy_type_name(row.id)));
        EXPECT_TRUE(eng::system<eng::ModelRegistry>().has(row.model_path));
        VarnholdEnemy* e = typed(row.id);
        ASSERT_NE(e->visual()->find_child("Model"), nullptr);
        ASSERT_NE(e->animation_player(), nullptr);
        EXPECT_TRUE(e->animation_player()->has_clip("idle"));
        EXPECT_TRUE(e->animation_player()->manual());
        EXPECT_EQ(e->holds_sword, row.id == varnhold::EnemyTypeId::bandit);
    }
    EXPECT_TRUE(typed(varnhold::EnemyTypeId::wolf)->animation_player()->has_clip("attack_bite"));
    EXPECT_FALSE(typed(varnhold::EnemyTypeId::bandit, true)->animation_player()->manual());
}

TEST_F(EnemyModelTest, ClipsStepLessOftenFarFromTheHero) {
    varnhold::register_standin_assets();
    auto* hero = tree.root()->make_child<eng::WorldNode>("Hero");
    for (float distance : {5.0f, 20.0f}) {
        VarnholdEnemy* e = typed(varnhold::EnemyTypeId::bandit);
        e->player = hero;
        e->activate_at({distance, 0, 0});
        int advances = 0;
        for (uint64_t frame = 0; frame < 60; ++frame) {
            e->step_animation(1.0 / 60.0, frame);
            if (e->animation_elapsed == 0.0) ++advances;
        }
        EXPECT_EQ(advances, distance < 12.0f ? 30 : 20) << distance;
        e->destroy_now();
    }
}

TEST_F(EnemyModelTest, MissingModelLeavesAWorkingEnemy) {
    auto e = std::make_unique<VarnholdEnemy>();
    e->model_path = "assets/enemies/not_there.glb";
    auto* raw = static_cast<VarnholdEnemy*>(enemies->add_child(std::move(e)));
    EXPECT_EQ(raw->animation_player(), nullptr);
    raw->activate_at({0, 0, 0});
    raw->play_animation("run");
    raw->take_damage(1e9);
    EXPECT_TRUE(raw->is_dead);
}

}  // namespace
}  // namespace vh_test

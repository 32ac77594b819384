// Every enemy type gets its stand-in model and clips; the bandit holds its sword; clips step
// every 2nd frame near the hero and every 3rd beyond.
#include <set>
#include <string>
#include <vector>

#include "engine/core/system.h"
#include "engine//animation/clip_player.h"
#include "engine/animation/model_loader.h"
#include "engine/animation/model_registry.h"
#include "engine/render/mesh_node.h"
#include "engine/render/screen_notifier.h"
#include "enemy_fixture.h"
#include "game/assets/standin_assets.h"
#include "game/campaign/enemy_types.h"
#include "game/enemies/enemy_config.h"
#include "game/structures/world_health_bar.h"

namespace vh_test {
namespace {

using varnhold::VarnholdEnemy;

// Adds enemies built from the type table, where the base fixture's enemy_at uses a bare default
// one.
class EnemyModelTest : public EnemyTest {
protected:
    // Configuring comes before add_child because the model is set up on entering the tree. The
    // enemy is not activated and gets no crowd; a test that needs it in play sets that up itself.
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
        // These two are asserted, not just expected, because a null player would crash the lines
        // that follow.
        ASSERT_NE(e->visual()->find_child("Model"), nullptr);
        ASSERT_NE(e->animation_player(), nullptr);
        EXPECT_TRUE(e->animation_player()->has_clip("idle"));
        EXPECT_TRUE(e->animation_player()->manual());
        EXPECT_EQ(e->holds_sword, row.id == varnhold::EnemyTypeId::bandit);
    }
    VarnholdEnemy* wolf = typed(varnhold::EnemyTypeId::wolf);
    EXPECT_TRUE(wolf->animation_player()->has_clip("attack_bite"));
    // The stand-in wolf stands as built (the quarter turn is the packaged model's): up stays up.
    const auto* wolf_model = dynamic_cast<eng::WorldNode*>(wolf->visual()->find_child("Model"));
    ASSERT_NE(wolf_model, nullptr);
    // Column 1 of the basis is the model's up axis; a y above 0.99 allows a tilt of about 8
    // degrees at most.
    EXPECT_GT(glm::normalize(wolf_model->basis()[1]).y, 0.99f);
    // A boss's clips are not stepped by hand, unlike those of the plain enemies above.
    EXPECT_FALSE(typed(varnhold::EnemyTypeId::bandit, true)->animation_player()->manual());
}

// Stand-ins of one family wear one body mesh (so a wave batches into a few draws), yet no two
// types look alike: each differs from every other in body, build or colour.
TEST_F(EnemyModelTest, TypesShareFamilyBodiesButNeverLookAlike) {
    varnhold::register_standin_assets();
    // What one type looks like. The body is compared by mesh address, so only a truly shared mesh
    // counts as the same body.
    struct Seen {
        std::string type, path;
        const eng::Mesh* body;
        glm::vec3 scale;
        glm::vec4 tint;
    };
    std::vector<Seen> seen;
    std::set<const eng::Mesh*> bodies;
    for (const varnhold::EnemyTypeEntry& row : varnhold::ENEMY_TYPES) {
        VarnholdEnemy* e = typed(row.id);
        auto* model = dynamic_cast<eng::WorldNode*>(e->visual()->find_child("Model"));
        ASSERT_NE(model, nullptr);
        const auto* body = model->find_descendant_of<eng::MeshNode>();
        ASSERT_NE(body, nullptr);
        seen.push_back({std::string(varnhold::enemy_type_name(row.id)), std::string(row.model_path), body->mesh().get(),
                        model->scale(), body->color()});
        bodies.insert(body->mesh().get());
    }
    // At most five different meshes may serve the whole table; a new body for a single type can
    // break this limit.
    EXPECT_LE(bodies.size(), 5u);
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) {
            if (seen[i].path == seen[j].path) continue;  // one model for both
            // Two types are alike only if mesh, scale and tint all match closely. A small
            // difference in build is enough: scales of 1.0 and 1.05 on all three axes lie about
            // 0.087 apart, over the 0.05 limit.
            const bool alike = seen[i].body == seen[j].body && glm::distance(seen[i].scale, seen[j].scale) < 0.05f &&
                               glm::distance(seen[i].tint, seen[j].tint) < 0.08f;
            EXPECT_FALSE(alike) << seen[i].type << " and " << seen[j].type;
        }
}

// Over 60 frames, a step every 2nd frame gives 30 advances at 5 m, and every 3rd gives 20 at 20 m.
TEST_F(EnemyModelTest, ClipsStepLessOftenFarFromTheHero) {
    varnhold::register_standin_assets();
    auto* hero = tree.root()->make_child<eng::WorldNode>("Hero");
    for (float distance : {5.0f, 20.0f}) {
        VarnholdEnemy* e = typed(varnhold::EnemyTypeId::bandit);
        // The step rate depends on the distance to this node, so it is set before any frame is
        // stepped.
        e->player = hero;
        e->activate_at({distance, 0, 0});
        int advances = 0;
        for (uint64_t frame = 0; frame < 60; ++frame) {
            e->step_animation(1.0 / 60.0, frame);
            // The elapsed time gathers over skipped frames and is back at zero after a frame in
            // which the clip moved, which is how an advance is counted.
            if (e->animation_elapsed == 0.0) ++advances;
        }
        EXPECT_EQ(advances, distance < 12.0f ? 30 : 20) << distance;
        e->destroy_now();
    }
}

// The bandit's run_sword is the library's run with the right arm of its run_sword, looping.
TEST_F(EnemyModelTest, SwordRunTakesOnlyTheArmFromTheSwordClip) {
    varnhold::register_standin_assets();
    VarnholdEnemy* bandit = typed(varnhold::EnemyTypeId::bandit);
    ASSERT_TRUE(bandit->holds_sword);
    EXPECT_EQ(bandit->run_animation(), "run_sword");
    const eng::ClipLibraryRef human = eng::ModelLoader::load_clip_library("assets/animations/human_animations");
    const eng::ClipRef run = human->get("run"), library_sword = human->get("run_sword");
    const eng::ClipRef composed = bandit->animation_player()->clip("run_sword");
    ASSERT_TRUE(run && library_sword && composed);
    // The player must hold a newly composed clip under this name, not the library's own one.
    EXPECT_NE(composed, library_sword);
    EXPECT_TRUE(composed->loops());
    int arm = 0;
    for (const eng::ClipTrack& t : composed->tracks()) {
        const std::string_view bone = t.target_name();
        const bool is_arm = bone == "RightArm" || bone == "RightForeArm" || bone == "RightHand";
        // Only rotation tracks of the three arm bones come from the sword clip. Any other track,
        // even another kind on an arm bone, is held against the plain run. The comparison is by
        // key count, not by key values.
        const eng::Clip& from = is_arm && t.kind == eng::TrackKind::Rotation ? *library_sword : *run;
        const int i = from.track_index(t.path, t.kind);
        // A missing track gives a negative index, which would turn into a huge one in the size_t
        // cast below.
        ASSERT_GE(i, 0) << t.path;
        EXPECT_EQ(from.track(size_t(i)).keys.size(), t.keys.size()) << t.path;
        arm += is_arm ? 1 : 0;
    }
    // Keeps the loop from passing on a clip that has no arm tracks at all.
    EXPECT_GE(arm, 3);
    // One clip for the whole class.
    EXPECT_EQ(typed(varnhold::EnemyTypeId::bandit)->animation_player()->clip("run_sword"), composed);
}

// Out of sight the clips stand still, except a death playing out; a hit shows on the bar.
TEST_F(EnemyModelTest, ScreenSwitchAndHealthBar) {
    varnhold::register_standin_assets();
    VarnholdEnemy* e = typed(varnhold::EnemyTypeId::bandit);
    auto* screen = e->find_child_of<eng::ScreenNotifier>("OnScreen");
    ASSERT_NE(screen, nullptr);
    // The signals are emitted by hand, as the tree runs headless.
    screen->screen_exited.emit();
    EXPECT_FALSE(e->animation_player()->active());
    screen->screen_entered.emit();
    EXPECT_TRUE(e->animation_player()->active());
    ASSERT_NE(e->health_bar(), nullptr);
    EXPECT_TRUE(e->health_bar()->hide_when_full);
    EXPECT_DOUBLE_EQ(e->health_bar()->current_ratio(), 1.0);
    e->take_damage(e->max_health * 0.25);
    EXPECT_NEAR(e->health_bar()->current_ratio(), 0.75, 1e-9);
    // A new life must refill the bar as well as the health.
    e->activate_at({0, 0, 0});
    EXPECT_DOUBLE_EQ(e->health_bar()->current_ratio(), 1.0);
    // The kill comes before the exit signal: the same signal that stopped a living enemy's clips
    // must now leave them running.
    e->take_damage(1e9);
    screen->screen_exited.emit();
    EXPECT_TRUE(e->animation_player()->active()) << "the death clip plays out";
    auto* boss = typed(varnhold::EnemyTypeId::bandit, true);
    EXPECT_FLOAT_EQ(boss->find_child_of<eng::ScreenNotifier>("OnScreen")->box().size.x, 6.0f);
}

// The bandit steps into its swing at a unit so the blade meets it at 0.7 m; never at a building.
TEST_F(EnemyModelTest, SwordLungeReachesTheSweetSpot) {
    varnhold::register_standin_assets();
    auto* hero = tree.root()->make_child<eng::WorldNode>("Hero");
    hero->make_child<eng::CollisionShapeNode>(std::make_shared<eng::CapsuleShape>(0.35f, 1.8f), "Collision");
    auto* wall = structure_at({0, 0, 5}, {2, 2, 0.5f}, "wall");
    VarnholdEnemy* e = typed(varnhold::EnemyTypeId::bandit);
    // One swing: whom it is aimed at, how far off along +x, and how far the lunge should carry.
    struct Case {
        eng::WorldNode* target;
        float distance;
        float advance;  // metres
    };
    // The blade's 0.7 m plus the hero's 0.35 m radius gives an ideal distance of 1.05 m. From 1.2
    // m the step is 0.15 m; from 1.5 m the gap is 0.45 m but the step stops at 0.4 m; at 1.0 m the
    // bandit is already close enough. The wall gets no step at any gap.
    for (const Case& c : {Case{hero, 1.5f, 0.4f}, Case{hero, 1.2f, 0.15f}, Case{hero, 1.0f, 0.0f}, Case{wall, 1.5f, 0.0f}}) {
        e->start_sword_lunge(c.target, {c.distance, 0, 0});
        const double scale = e->attack_speed_scale();
        if (c.advance == 0.0f) {
            EXPECT_EQ(e->lunge_time_left, 0.0) << c.distance;
            continue;
        }
        // Delay and duration shrink with attack speed: at a scale of 2 they would be 0.04 s and
        // 0.105 s. Velocity times duration must still give the same length.
        EXPECT_NEAR(e->lunge_time_left, 0.21 / scale, 1e-9);
        EXPECT_NEAR(e->lunge_delay, 0.08 / scale, 1e-9);
        EXPECT_NEAR(e->lunge_velocity.x * e->lunge_time_left, c.advance, 1e-5) << c.distance;
    }
    // In play: the swing at a hero 1.5 m off carries the bandit 0.4 m toward it, after 0.08 s.
    e->player = hero;
    e->terrain_height = [](float, float) { return 0.0f; };
    hero->set_position({1.5f, 0, 0});
    e->activate_at({0, 0, 0});
    // Six ticks are 0.1 s, barely past the 0.08 s delay, so the bandit may have moved less than 5
    // cm. The 30 ticks after that leave time for the whole lunge.
    ticks(6);
    EXPECT_LT(e->global_position().x, 0.05f) << "not before the lunge starts";
    ticks(30);
    EXPECT_NEAR(e->global_position().x, 0.4f, 0.03f);
}

// A path that leads to no model leaves the animation player null, so activating, playing a clip
// and dying must all work without one.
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

// The game's stand-ins: registered at the paths the game loads, once, and shaped as the game needs.
#include <gtest/gtest.h>

#include "engine/animation/model_loader.h"
#include "engine/animation/model_registry.h"
#include "game/assets/standin_assets.h"

namespace varnhold {
namespace {
using namespace eng;

TEST(StandinAssets, RegistersTheSharedLibrariesAndTheHorseOnce) {
    register_standin_assets();
    ClipLibraryRef human = ModelLoader::load_clip_library("assets/animations/human_animations");
    ClipLibraryRef wolf = ModelLoader::load_clip_library("assets/animations/wolf_animations");
    ASSERT_TRUE(human && wolf);
    // Registering again must leave the earlier entry in place: the library loaded below has to
    // equal the one handed out before this call, so holders of the first one stay in step with
    // later loads.
    register_standin_assets();
    EXPECT_EQ(ModelLoader::load_clip_library("assets/animations/human_animations"), human);
    for (const char* name : {"run", "run_sword", "attack_bow", "attack_sword", "attack_sword_sweep", "idle_bow"})
        EXPECT_TRUE(human->has(name)) << name;
    EXPECT_TRUE(wolf->has("attack_bite"));

    LoadedModel horse = ModelLoader::load("assets/mounts/horse");
    ASSERT_TRUE(horse);
    EXPECT_EQ(horse.source, ModelSource::Standin);
    for (const char* clip : {"idle", "trot", "walk"}) EXPECT_TRUE(horse.asset->data().find_clip(clip)) << clip;
    // Rig lookups answer an index, and 0 is a valid bone, so presence is tested with at least 0. A
    // model without a skin makes at(0) throw, which also fails the test.
    EXPECT_GE(horse.asset->data().skins.at(0).rig.find("Saddle"), 0);
}

TEST(StandinAssets, HorseSaddleSitsAtItsRestPoint) {
    ModelData horse = make_quadruped_model(horse_look());
    const ModelSkin& skin = horse.skins.at(0);
    const int saddle = skin.rig.find("Saddle");
    ASSERT_GE(saddle, 0);
    const Transform3 skeleton_local = horse.nodes.at(horse.find_node("Skeleton")).local;
    // The rest origin is relative to the skeleton, so the Skeleton node's own local transform has
    // to be applied before comparing it with a point in the model's space.
    const glm::vec3 at = skeleton_local.apply(skin.rig.global_rests()[saddle].origin);
    EXPECT_NEAR(glm::distance(at, glm::vec3(0.06f, 0.94f, -0.12f)), 0.0f, 1e-5f);
    EXPECT_LT(make_quadruped_rig(bull_look().shape).rig.find("Saddle"), 0);  // only the horse has one
}

}  // namespace
}  // namespace varnhold

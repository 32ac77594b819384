#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "rig_fixture.h"

namespace eng::test {
namespace {

using PlayerTest = RigFixture;

TEST_F(PlayerTest, OneShotClipReachesItsEndAndFinishesOnce) {
    player->add_clip("attack", swing("Spine", 0, 90, 1.0f));
    std::vector<std::string> finished;
    player->finished.connect([&](std::string name) { finished.push_back(name); });

    ASSERT_TRUE(player->play("attack"));
    player->advance(0.5);
    EXPECT_NEAR(angle_of(spine), 45.0f, 0.01f);
    EXPECT_TRUE(player->is_playing());
    player->advance(0.7);  // past the end: clamps onto the last key
    EXPECT_NEAR(angle_of(spine), 90.0f, 0.01f);
    EXPECT_DOUBLE_EQ(player->position(), 1.0);
    EXPECT_FALSE(player->is_playing());
    player->advance(1.0);
    for (int i = 0; i < 5; ++i) tree.step(1.0 / 60.0);
    EXPECT_EQ(finished, std::vector<std::string>{"attack"});
}

TEST_F(PlayerTest, LoopingClipWrapsWithoutFinishing) {
    player->add_clip("run", swing("Spine", 0, 40, 0.8f, Repeat::Loop));
    int finished = 0;
    player->finished.connect([&](std::string) { ++finished; });
    player->play("run");
    player->advance(2.0);  // 2.5 loops
    EXPECT_NEAR(player->position(), 0.4, 1e-6);
    EXPECT_NEAR(angle_of(spine), 20.0f, 0.01f);
    EXPECT_TRUE(player->is_playing());
    EXPECT_EQ(finished, 0);
}

TEST_F(PlayerTest, ManualAdvanceMovesThePoseExactlyAndFramesDoNot) {
    player->add_clip("walk", swing("Spine", 0, 60, 1.0f, Repeat::Loop));
    player->set_manual(true);
    player->play("walk", 0.0, 2.0);
    for (int i = 0; i < 10; ++i) tree.step(1.0 / 60.0);
    EXPECT_DOUBLE_EQ(player->position(), 0.0);
    EXPECT_NEAR(angle_of(spine), 0.0f, 0.01f);

    player->advance(3.0 / 60.0);  // three frames gathered, at double speed
    EXPECT_NEAR(player->position(), 0.1, 1e-9);
    EXPECT_NEAR(angle_of(spine), 6.0f, 0.01f);

    // Without manual mode, frames advance it by their time.
    player->set_manual(false);
    tree.step(0.05);
    EXPECT_NEAR(player->position(), 0.2, 1e-9);
    player->set_active(false);
    tree.step(0.05);
    EXPECT_NEAR(player->position(), 0.2, 1e-9);
}

TEST_F(PlayerTest, BlendCrossfadesFromThePoseAndEasesLeftBonesToRest) {
    auto idle = std::make_shared<Clip>(1.0f, Repeat::Loop);
    int a = idle->append_track(TrackKind::Rotation, "Skeleton:Spine");
    idle->set_rotation_key(a, 0.0f, turn_x(40));
    int b = idle->append_track(TrackKind::Rotation, "Skeleton:RightArm");
    idle->set_rotation_key(b, 0.0f, turn_x(30));
    player->add_clip("idle", idle);
    player->add_clip("bow", swing("Spine", 80, 80));  // does not drive the arm

    player->play("idle");
    EXPECT_NEAR(angle_of(spine), 40.0f, 0.01f);
    player->play("bow", 0.2);
    EXPECT_NEAR(angle_of(spine), 40.0f, 0.01f);  // no jump when the blend starts
    player->advance(0.1);
    EXPECT_NEAR(angle_of(spine), 60.0f, 0.05f);
    EXPECT_NEAR(angle_of(arm), 15.0f, 0.05f);
    player->advance(0.1);
    EXPECT_NEAR(angle_of(spine), 80.0f, 0.01f);
    EXPECT_NEAR(angle_of(arm), 0.0f, 0.01f);

    // Without a blend the clip takes over at once, and bones it leaves go back to rest.
    player->play("idle", 0.0);
    EXPECT_NEAR(angle_of(arm), 30.0f, 0.01f);
    player->play("bow", 0.0);
    EXPECT_NEAR(angle_of(spine), 80.0f, 0.01f);
    EXPECT_NEAR(angle_of(arm), 0.0f, 0.01f);
}

TEST_F(PlayerTest, PlayingTheCurrentClipKeepsItsPosition) {
    player->add_clip("run", swing("Spine", 0, 40, 1.0f, Repeat::Loop));
    player->play("run");
    player->advance(0.3);
    player->play("run", 0.1, 2.0);
    EXPECT_NEAR(player->position(), 0.3, 1e-9);
    EXPECT_DOUBLE_EQ(player->current_speed(), 2.0);
    player->stop();
    EXPECT_EQ(player->current_clip(), "");
    player->play("run");
    EXPECT_DOUBLE_EQ(player->position(), 0.0);
}

TEST_F(PlayerTest, SeekAppliesThePoseAtOnceEvenWhilePaused) {
    player->add_clip("death", swing("Hips", 0, 90, 1.0f));
    player->play("death");
    player->pause();
    player->seek(0.85);
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(player->current_clip(), "death");
    EXPECT_FALSE(skeleton->pose_dirty());  // skeleton posed already, not at the next frame
    glm::quat g = glm::quat_cast(skeleton->pose_in_skeleton(arm).basis);
    EXPECT_NEAR(degrees_between(glm::quat(1, 0, 0, 0), g), 76.5f, 0.05f);
    player->seek(5.0);  // clamped to the end
    EXPECT_DOUBLE_EQ(player->position(), 1.0);
}

TEST_F(PlayerTest, MissingClipIsRefusedWithOneLine) {
    LogCapture log;
    EXPECT_FALSE(player->play("nope"));
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_FALSE(player->is_playing());
    player->advance(1.0);  // nothing to advance, no crash
}

TEST_F(PlayerTest, LayeredPlayerOwnsOnlyTheBonesItsClipDrives) {
    auto run = std::make_shared<Clip>(1.0f, Repeat::Loop);
    for (const char* bone : {"Hips", "RightArm"}) {
        int t = run->append_track(TrackKind::Rotation, std::string("Skeleton:") + bone);
        run->set_rotation_key(t, 0.0f, turn_x(10));
        run->set_rotation_key(t, 1.0f, turn_x(20));
    }
    player->add_clip("run", run);
    auto* upper = model->make_child<ClipPlayer>("MovingAttackPlayer");
    upper->set_layer(1);
    upper->add_clip("attack_bow", swing("RightArm", 70, 90, 0.5f));

    player->play("run");
    upper->play("attack_bow");
    // Whichever runs last, the arm belongs to the upper player and the hips to the main one.
    for (int i = 0; i < 2; ++i) {
        upper->advance(0.1);
        player->advance(0.1);
    }
    EXPECT_NEAR(angle_of(hips), 12.0f, 0.01f);
    EXPECT_NEAR(angle_of(arm), 78.0f, 0.01f);

    upper->advance(1.0);  // finishes and lets go of the arm
    EXPECT_FALSE(upper->is_playing());
    player->advance(0.1);
    EXPECT_NEAR(angle_of(arm), 13.0f, 0.01f);
}

// Rotation about z, then y, then x, as poses are authored.
glm::quat euler_zyx(const glm::vec3& degrees) {
    return glm::angleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1)) *
           glm::angleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0));
}

TEST_F(PlayerTest, ClipBuiltFromKeyedPosesEvaluatesToThosePoses) {
    // Keyed at 30 per second over 1.05 s: frame 32 is clamped onto the length, just after 31.
    constexpr float LENGTH = 1.05f;
    auto swell = [](float t) { return std::sin(PI * t / LENGTH); };
    auto spine_at = [&](float t) { return euler_zyx({34 * swell(t), 0, 0}); };
    auto arm_at = [&](float t) { return euler_zyx({-150 * swell(t), 10 * swell(t), 14 * swell(t)}); };
    auto hips_at = [&](float t) { return glm::vec3(0, 1.0f - 0.2f * swell(t), 0); };

    auto clip = std::make_shared<Clip>(LENGTH);
    const int spine_track = clip->append_track(TrackKind::Rotation, player->track_path(skeleton, "Spine"));
    const int arm_track = clip->append_track(TrackKind::Rotation, player->track_path(skeleton, "RightArm"));
    const int hips_track = clip->append_track(TrackKind::Position, player->track_path(skeleton, "Hips"));
    auto key_time = [&](int frame) { return std::min(frame / 30.0f, LENGTH); };
    for (int frame = 0; frame <= 32; ++frame) {
        const float t = key_time(frame);
        clip->set_rotation_key(spine_track, t, spine_at(t));
        clip->set_rotation_key(arm_track, t, arm_at(t));
        clip->set_position_key(hips_track, t, hips_at(t));
    }
    ASSERT_EQ(clip->track(arm_track).keys.size(), 33u);
    player->add_clip("attack_smash", clip);
    ASSERT_TRUE(player->play("attack_smash", 0.0));

    for (int frame : {0, 1, 12, 16, 30, 31, 32}) {
        const float t = key_time(frame);
        player->seek(t);
        EXPECT_NEAR(degrees_between(skeleton->pose_rotation(spine), spine_at(t)), 0.0f, 0.01f) << frame;
        EXPECT_NEAR(degrees_between(skeleton->pose_rotation(arm), arm_at(t)), 0.0f, 0.01f) << frame;
        EXPECT_NEAR(glm::distance(skeleton->pose_position(hips), hips_at(t)), 0.0f, 1e-5f) << frame;
        // The whole chain, at once: hips, then the spine's turn, then the arm's.
        Transform3 expected = Transform3(glm::mat3_cast(spine_at(t)), {0, 0.3f, 0}) *
                              Transform3(glm::mat3_cast(arm_at(t)), {-0.2f, 0.3f, 0});
        expected = Transform3(glm::mat3(1.0f), hips_at(t)) * expected;
        EXPECT_NEAR(glm::distance(skeleton->pose_in_skeleton(arm).origin, expected.origin), 0.0f, 1e-4f) << frame;
    }
    // Between two keys the pose is their blend, not a jump to either.
    const float a = key_time(16), b = key_time(17);
    player->seek((a + b) * 0.5f);
    EXPECT_NEAR(degrees_between(skeleton->pose_rotation(arm), glm::slerp(arm_at(a), arm_at(b), 0.5f)), 0.0f, 0.01f);
    // Run to its end it holds the last key, the rest pose here.
    player->advance(2.0);
    EXPECT_NEAR(angle_of(arm), 0.0f, 0.01f);
    EXPECT_FALSE(player->is_playing());
}

TEST_F(PlayerTest, NamedLibrariesAreSharedAndRenamesStayLocal) {
    auto shared = std::make_shared<ClipLibrary>();
    shared->add("run", swing("Spine", 0, 30, 1.0f, Repeat::Loop));
    shared->add("burrow", swing("Hips", 0, 10));
    player->add_library("human", shared);
    EXPECT_TRUE(player->has_clip("human/run"));
    EXPECT_FALSE(player->has_clip("run"));

    // Clips go into the default library by reference; renaming there leaves the shared one.
    for (const auto& name : shared->names()) player->add_clip(name, shared->get(name));
    EXPECT_TRUE(player->rename_clip("burrow", "burrow_loop"));
    EXPECT_TRUE(shared->has("burrow"));
    EXPECT_FALSE(shared->has("burrow_loop"));
    EXPECT_EQ(player->clip("burrow_loop"), shared->get("burrow"));

    // An edited deep copy replaces the player's clip; the shared clip keeps its tracks.
    ClipRef copy = player->clip("run")->copy();
    copy->erase_track(0);
    player->add_clip("run", copy);
    EXPECT_EQ(shared->get("run")->track_count(), 1u);
    EXPECT_EQ(player->clip("run")->track_count(), 0u);
    EXPECT_FALSE(player->remove_library(""));
}

TEST_F(PlayerTest, TracksFindNodesAndSkipWhatIsMissing) {
    auto* door = model->make_child<WorldNode>("Door");
    auto clip = std::make_shared<Clip>(1.0f);
    int t = clip->append_track(TrackKind::Position, "Door");
    clip->set_position_key(t, 0.0f, {0, 0, 0});
    clip->set_position_key(t, 1.0f, {0, 2, 0});
    clip->append_track(TrackKind::Rotation, "Skeleton:NoSuchBone");
    clip->append_track(TrackKind::Rotation, "Nowhere:Hips");
    player->add_clip("open", clip);
    player->play("open");
    player->advance(0.5);
    EXPECT_NEAR(door->position().y, 1.0f, 1e-5f);

    // Paths from the player's root, as clips built at run time address their targets.
    auto* hinge = door->make_child<WorldNode>("Hinge");
    EXPECT_EQ(player->track_path(skeleton, "Spine"), "Skeleton:Spine");
    EXPECT_EQ(player->track_path(hinge), "Door/Hinge");
    EXPECT_EQ(player->track_path(model), ".");
    EXPECT_EQ(player->track_path(tree.root()), "");  // above the root
    EXPECT_EQ(model->find_path(player->track_path(hinge)), hinge);
}

}  // namespace
}  // namespace eng::test

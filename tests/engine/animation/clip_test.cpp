/*
 * Checks keyed animation clips and the library that names them, without a player or a scene. The
 * track tests build a Clip, append a track, set keys through the index that append_track returned,
 * then sample or inspect that track. The remaining tests are about ownership: editing a deep copy
 * must leave its source alone, while a library hands back the very clip it was given. Each test
 * builds its own clips, so the order of the tests does not matter.
 */
#include <gtest/gtest.h>

#include "engine/animation/clip.h"
#include "engine/animation/clip_library.h"

namespace eng {
namespace {

constexpr float EPS = 1e-5f;

TEST(ClipTrackTest, SamplesByInterpolation) {
    struct Case {
        Interpolation interp;
        float time;
        float expected;
    };
    // Keys 0 s -> 0, 1 s -> 10, 2 s -> 0: step holds, linear is straight, cubic overshoots
    // nothing at the keys and is smooth between.
    const Case cases[] = {
        {Interpolation::Step, 0.5f, 0.0f},   {Interpolation::Step, 1.5f, 10.0f},
        {Interpolation::Linear, 0.25f, 2.5f}, {Interpolation::Linear, 1.5f, 5.0f},
        {Interpolation::Cubic, 1.0f, 10.0f},  {Interpolation::Cubic, 0.5f, 5.625f},
        {Interpolation::Linear, -1.0f, 0.0f}, {Interpolation::Linear, 9.0f, 0.0f},
    };
    // The 5.625 is a cubic with slope 0 at the peak, whose neighbours are level, and slope 5 at
    // the first key: halfway that gives 0.5 * 10 + 0.125 * 5. Times -1 and 9 lie outside the keys
    // and hold the nearest one.
    for (const auto& c : cases) {
        Clip clip(2.0f);
        int t = clip.append_track(TrackKind::Position, "Skeleton:Hips", c.interp);
        clip.set_position_key(t, 0.0f, {0, 0, 0});
        clip.set_position_key(t, 2.0f, {0, 0, 0});
        clip.set_position_key(t, 1.0f, {10, 0, 0});  // out of order on purpose
        EXPECT_NEAR(clip.sample_vec3(t, c.time).x, c.expected, 1e-4f)
            << "interp " << static_cast<int>(c.interp) << " at " << c.time;
    }
}

TEST(ClipTrackTest, CubicLoopKeepsItsPaceAcrossTheSeam) {
    // One sine-like swing keyed in quarters: the pace through 0 at the seam must match the
    // pace through 0 mid-cycle, or every cycle eases at its turn.
    auto slope = [](const Clip& c, float t) {
        const float h = 1e-3f;
        return (c.sample_vec3(0, t + h).x - c.sample_vec3(0, t - h).x) / (2 * h);
    };
    for (Repeat repeat : {Repeat::Loop, Repeat::Once}) {
        Clip clip(1.0f, repeat);
        int t = clip.append_track(TrackKind::Position, "Skeleton:Hips", Interpolation::Cubic);
        const float values[] = {0, 1, 0, -1, 0};
        for (int k = 0; k < 5; ++k) clip.set_position_key(t, k * 0.25f, {values[k], 0, 0});
        // The neighbouring keys 1 and -1 lie 0.5 s apart, so the slope here is about -4. A loop
        // whose first key takes the -1 before the seam into account gets about +4 there, hence the
        // comparison with -mid.
        const float mid = slope(clip, 0.5f);
        // One-sided differences keep both samples inside 0 to 1 s; a step across either end would
        // measure the clamp or the wrap instead of the curve.
        const float start = (clip.sample_vec3(t, 1e-3f).x - clip.sample_vec3(t, 0.0f).x) / 1e-3f;
        const float end = (clip.sample_vec3(t, 1.0f).x - clip.sample_vec3(t, 1.0f - 1e-3f).x) / 1e-3f;
        if (repeat == Repeat::Loop) {
            EXPECT_NEAR(start, -mid, 0.02f);
            EXPECT_NEAR(end, -mid, 0.02f);
        } else {
            EXPECT_LT(start, -mid * 0.75f);  // a one-shot eases out of its first key
        }
        // The slopes may differ between the two modes, but the curve still passes through its
        // keys.
        EXPECT_FLOAT_EQ(clip.sample_vec3(t, 0.25f).x, 1.0f);
    }
}

TEST(ClipTrackTest, KeysStaySortedAndSameTimeReplaces) {
    Clip clip(1.0f);
    int t = clip.append_track(TrackKind::BlendShape, "Body:grip_bow");
    clip.set_weight_key(t, 0.5f, 0.2f);
    clip.set_weight_key(t, 0.1f, 0.1f);
    // Same time as the first key set, so 0.9 overwrites 0.2 and the count stays at two.
    clip.set_weight_key(t, 0.5f, 0.9f);
    ASSERT_EQ(clip.track(t).keys.size(), 2u);
    EXPECT_FLOAT_EQ(clip.track(t).keys[0].time, 0.1f);
    EXPECT_FLOAT_EQ(clip.track(t).keys[1].value.x, 0.9f);
    EXPECT_EQ(clip.set_weight_key(99, 0.0f, 1.0f), -1);
    EXPECT_EQ(clip.track(t).target_name(), "grip_bow");
    EXPECT_EQ(clip.track(t).node_part(), "Body");
}

TEST(ClipTrackTest, RotationsTakeTheShortWayAndStayUnit) {
    Clip clip(1.0f);
    for (Interpolation interp : {Interpolation::Linear, Interpolation::Cubic}) {
        int t = clip.append_track(TrackKind::Rotation, "Skeleton:Head", interp);
        glm::quat a = glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 1, 0));
        glm::quat b = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
        clip.set_rotation_key(t, 0.0f, a);
        // Mixing the two quaternions unaligned would swing the long way, through 200 degrees at
        // the middle. glm::angle also reads 340 instead of 20 for a negated result, so the sample
        // has to come out in the hemisphere of a.
        clip.set_rotation_key(t, 1.0f, -b);  // same rotation, other hemisphere
        glm::quat mid = clip.sample_rotation(t, 0.5f);
        EXPECT_NEAR(glm::length(mid), 1.0f, EPS);
        float angle = glm::degrees(glm::angle(mid));
        EXPECT_NEAR(angle, 20.0f, 0.1f);
    }
}

TEST(ClipTest, CopyIsDeepAndTracksEdit) {
    auto shared = std::make_shared<Clip>(1.0f, Repeat::Loop);
    int t = shared->append_track(TrackKind::Rotation, "Skeleton:RightArm");
    shared->set_rotation_key(t, 0.0f, glm::quat(1, 0, 0, 0));
    shared->append_track(TrackKind::Position, "Skeleton:Hips");

    ClipRef copy = shared->copy();
    copy->set_rotation_key(t, 0.5f, glm::angleAxis(1.0f, glm::vec3(1, 0, 0)));
    // Hips sits after RightArm, so erasing it leaves RightArm at index 0.
    copy->erase_track(copy->track_index("Skeleton:Hips", TrackKind::Position));
    copy->set_repeat(Repeat::Once);

    EXPECT_EQ(shared->track_count(), 2u);
    EXPECT_EQ(shared->track(t).keys.size(), 1u);
    EXPECT_TRUE(shared->loops());
    EXPECT_EQ(copy->track_count(), 1u);
    EXPECT_EQ(copy->track_index("Skeleton:RightArm", TrackKind::Position), -1);
    EXPECT_EQ(copy->track_index("Skeleton:RightArm", TrackKind::Rotation), 0);
    copy->erase_track(42);  // ignored
    EXPECT_EQ(copy->track_count(), 1u);
}

TEST(ClipLibraryTest, AddReplaceRenameRemove) {
    ClipLibrary lib;
    auto burrow = std::make_shared<Clip>(1.0f);
    auto idle = std::make_shared<Clip>(2.0f);
    EXPECT_TRUE(lib.add("burrow", burrow));
    EXPECT_TRUE(lib.add("idle", idle));
    EXPECT_FALSE(lib.add("", idle));
    EXPECT_FALSE(lib.add("none", nullptr));

    EXPECT_FALSE(lib.rename("burrow", "idle"));  // taken
    EXPECT_FALSE(lib.rename("missing", "x"));
    EXPECT_TRUE(lib.rename("burrow", "burrow_loop"));
    EXPECT_FALSE(lib.has("burrow"));
    EXPECT_EQ(lib.get("burrow_loop"), burrow);  // same clip, not a copy

    auto other = std::make_shared<Clip>(3.0f);
    // Adding under a name already in use replaces the entry.
    lib.add("idle", other);
    EXPECT_EQ(lib.get("idle"), other);
    EXPECT_TRUE(lib.remove("idle"));
    EXPECT_FALSE(lib.remove("idle"));
    EXPECT_EQ(lib.names(), std::vector<std::string>{"burrow_loop"});
}

}  // namespace
}  // namespace eng

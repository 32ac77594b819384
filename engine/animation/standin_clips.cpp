/*
 * Builds whole animation libraries from tables of angles. Each maker describes poses as offsets
 * from rest, keyed by role rather than bone name, and passes them through an Adder to
 * build_pose_clip, which looks up the bones and writes the tracks. Repeating motions are mostly
 * functions of a 0 to 1 phase that build_cycle_clip samples into the same kind of keys. Roles the
 * rig lacks are skipped, so one set of poses can serve rigs with different bones.
 */
#include "engine/animation/standin_clips.h"

#include <cmath>
#include <set>

namespace eng {

// Takes degrees and applies the Z turn first, then X, then Y. The order matters once two axes are
// set: {90, 90, 0} takes +Y to +Z by the X turn, then on to +X by the Y turn.
glm::quat pose_turn(const glm::vec3& d) {
    return glm::angleAxis(glm::radians(d.y), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(d.x), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(d.z), glm::vec3(0, 0, 1));
}

// Writes one rotation track per role used by any key, plus a hips position track if any key moves
// the hips. Every track gets a value at every key time: a role missing from a key is written at
// its rest rotation, so an empty key brings the whole clip back to rest. A new key between two
// others must therefore repeat all the roles that should stay bent.
ClipRef build_pose_clip(const StandinRig& rig, std::string_view skeleton_path, float length, Repeat loop,
                        const std::vector<PoseKey>& keys, Interpolation interpolation) {
    auto clip = std::make_shared<Clip>(length, loop);
    std::vector<std::string> roles;
    std::set<std::string> seen;
    bool moves_hips = false, turns_hips = false;
    for (const auto& k : keys) {
        for (const auto& [role, turn] : k.turns) {
            if (seen.insert(role).second) roles.push_back(role);
        }
        moves_hips = moves_hips || k.hips_offset != glm::vec3(0.0f);
        turns_hips = turns_hips || k.hips_turn != glm::vec3(0.0f);
    }
    // A clip may turn the body through hips_turn alone, with no "hips" entry in its turns; without
    // this the turn would get no track.
    if (turns_hips && seen.insert("hips").second) roles.push_back("hips");
    const std::string prefix = std::string(skeleton_path) + ":";
    for (const auto& role : roles) {
        int bone = rig.bone_for_role(role);
        if (bone < 0) continue;
        const RigBone& b = rig.rig.bones[bone];
        int t = clip->append_track(TrackKind::Rotation, prefix + b.name, interpolation);
        for (const auto& k : keys) {
            glm::vec3 turn(0.0f);
            for (const auto& [r, v] : k.turns) {
                // There is no early exit, so when a key lists a role twice the last entry wins.
                // fuse_panic depends on this.
                if (r == role) turn = v;
            }
            // The role's turn stands to the right of the rest rotation, so it acts about the
            // bone's own rest axes. hips_turn goes on the left below, so it acts about the axes of
            // the hips' parent, however the hips bone is oriented at rest.
            glm::quat q = b.rest.rotation * pose_turn(turn);
            if (role == "hips") q = pose_turn(k.hips_turn) * q;
            clip->set_rotation_key(t, k.time, q);
        }
    }
    int hips = rig.bone_for_role("hips");
    if (moves_hips && hips >= 0) {
        const RigBone& b = rig.rig.bones[hips];
        int t = clip->append_track(TrackKind::Position, prefix + b.name, interpolation);
        // Offsets are divided by rig.unit to match the scale of the rest position they are added
        // to: with a unit of 0.01, an offset of -0.35 becomes -35.
        for (const auto& k : keys) clip->set_position_key(t, k.time, b.rest.position + k.hips_offset / rig.unit);
    }
    return clip;
}

ClipRef build_cycle_clip(const StandinRig& rig, std::string_view skeleton_path, float length, int samples,
                         const std::function<PoseKey(float)>& pose) {
    std::vector<PoseKey> keys;
    // Zero would break the modulo and the divisions below, and one would give two equal keys and
    // no motion.
    samples = std::max(samples, 2);
    for (int i = 0; i <= samples; ++i) {
        PoseKey k = pose(static_cast<float>(i % samples) / samples);
        k.time = length * i / samples;
        keys.push_back(std::move(k));
    }
    return build_pose_clip(rig, skeleton_path, length, Repeat::Loop, keys, Interpolation::Cubic);
}

namespace {

using Turns = std::vector<std::pair<std::string, glm::vec3>>;

PoseKey key(float t, Turns turns, glm::vec3 hips_offset = glm::vec3(0.0f), glm::vec3 hips_turn = glm::vec3(0.0f)) {
    return PoseKey{t, std::move(turns), hips_offset, hips_turn};
}

constexpr float W = TAU;

// Holds references to the rig and the library, so it must not outlive either; each maker keeps it
// as a local.
struct Adder {
    const StandinRig& rig;
    std::string path;
    ClipLibrary& lib;

    void once(const std::string& name, float length, std::vector<PoseKey> keys) {
        lib.add(name, build_pose_clip(rig, path, length, Repeat::Once, keys));
    }
    void loop(const std::string& name, float length, std::vector<PoseKey> keys) {
        lib.add(name, build_pose_clip(rig, path, length, Repeat::Loop, keys));
    }
    void cycle(const std::string& name, float length, const std::function<PoseKey(float)>& pose) {
        // Twelve samples put the keys 30 degrees of phase apart. A term in 2 * W * p, such as the
        // bob of the gaits, still gets six keys per wave; much faster terms would lose their
        // shape.
        lib.add(name, build_cycle_clip(rig, path, length, 12, pose));
    }
};

// Legs and arms of a humanoid gait; `stride` in degrees of thigh swing.
PoseKey humanoid_gait(float p, float stride, float arm, float lean, float bob, float elbow) {
    // The thighs swing in opposition, and each arm goes against the thigh on its side. In the walk
    // at p = 0.25, s is 1: thigh.L is at -24, thigh.R at 24, upper_arm.L at 18 and upper_arm.R at
    // -18.
    float s = std::sin(W * p), c = std::cos(W * p);
    // The knee keeps 8 degrees of bend and folds further only in the half cycle where its cosine
    // is positive. In the walk at p = 0 the left knee is at 8 + 24 * 1.3 = 39.2 and the right one
    // at 8; the PI shift swaps them half a cycle later.
    auto knee = [&](float phase_shift) {
        float v = std::cos(W * p + phase_shift);
        return 8.0f + stride * 1.3f * std::max(0.0f, v);
    };
    // Spine and chest share the lean and the head takes back 60% of it: the run's 14 gives 7, 7
    // and -8.4. The bob runs at twice the phase, so the body rises twice per cycle, once for each
    // step.
    return key(0, {{"thigh.L", {-stride * s, 0, 0}},
                   {"thigh.R", {stride * s, 0, 0}},
                   {"shin.L", {knee(0.0f), 0, 0}},
                   {"shin.R", {knee(PI), 0, 0}},
                   {"foot.L", {-6.0f * c, 0, 0}},
                   {"foot.R", {6.0f * c, 0, 0}},
                   {"upper_arm.L", {arm * s, 0, 6}},
                   {"upper_arm.R", {-arm * s, 0, -6}},
                   {"forearm.L", {-elbow, 0, 0}},
                   {"forearm.R", {-elbow, 0, 0}},
                   {"spine", {lean * 0.5f, 4.0f * s, 0}},
                   {"chest", {lean * 0.5f, 4.0f * s, 0}},
                   {"head", {-lean * 0.6f, -6.0f * s, 0}}},
               {0, bob * std::cos(2.0f * W * p), 0});
}

}  // namespace

ClipLibraryRef make_humanoid_clips(const StandinRig& rig, std::string_view skeleton_path) {
    auto lib = std::make_shared<ClipLibrary>();
    Adder a{rig, std::string(skeleton_path), *lib};
    const glm::vec3 none(0.0f);

    // 1 + s runs from 0 to 2, so the hips sink by up to 0.01 and are never keyed above rest.
    a.cycle("idle", 2.0f, [](float p) {
        float s = std::sin(W * p);
        return key(0, {{"chest", {1.5f * s, 0, 0}}, {"head", {-1.0f * s, 2.0f * s, 0}},
                       {"upper_arm.L", {0, 0, -2.0f - 1.5f * s}}, {"upper_arm.R", {0, 0, 2.0f + 1.5f * s}},
                       {"forearm.L", {-8, 0, 0}}, {"forearm.R", {-8, 0, 0}}},
                   {0, -0.005f * (1.0f + s), 0});
    });
    // The left arm swings from {-35, 0, 12} and {-35, 0, 0}, the angles attack_bow starts and ends
    // with, so that arm lines up between the two clips. Change them together.
    a.cycle("idle_bow", 2.0f, [](float p) {
        float s = std::sin(W * p);
        return key(0, {{"chest", {1.5f * s, 0, 0}}, {"upper_arm.L", {-35, 0, 12}}, {"forearm.L", {-35, 0, 0}},
                       {"upper_arm.R", {-10, 0, -4}}, {"forearm.R", {-20, 0, 0}}, {"head", {0, 3.0f * s, 0}}},
                   {0, -0.005f * (1.0f + s), 0});
    });
    a.cycle("walk", 1.1f, [](float p) { return humanoid_gait(p, 24, 18, 3, 0.02f, 12); });
    a.cycle("run", 0.7f, [](float p) { return humanoid_gait(p, 40, 38, 14, 0.04f, 70); });
    a.cycle("run_sword", 0.7f, [](float p) {
        PoseKey k = humanoid_gait(p, 40, 38, 14, 0.04f, 70);
        // Overwrites the right arm after the gait is computed, so it stays fixed while the rest of
        // the body still runs. turn refers into k.turns, so the assignment changes the pose
        // itself. The gait has no hand.R entry, so that one is appended.
        for (auto& [role, turn] : k.turns) {
            if (role == "upper_arm.R") turn = {-30, 0, -25};
            if (role == "forearm.R") turn = {-55, 0, 0};
        }
        k.turns.push_back({"hand.R", {-20, 0, 0}});
        return k;
    });

    // Melee.
    a.once("attack_sword", 0.8f,
           {key(0.0f, {}),
            key(0.16f, {{"upper_arm.R", {-165, 0, -10}}, {"forearm.R", {-30, 0, 0}}, {"chest", {-8, -25, 0}}}),
            key(0.30f, {{"upper_arm.R", {-40, 0, -5}}, {"forearm.R", {-10, 0, 0}}, {"chest", {18, 20, 0}},
                        {"thigh.R", {-20, 0, 0}}, {"shin.R", {20, 0, 0}}},
                {0, -0.05f, 0.08f}),
            key(0.55f, {{"upper_arm.R", {-30, 0, -5}}, {"chest", {10, 10, 0}}}, {0, -0.03f, 0.05f}),
            key(0.8f, {})});
    a.once("attack_sword_sweep", 0.9f,
           {key(0.0f, {}),
            key(0.2f, {{"upper_arm.R", {-80, 40, -80}}, {"forearm.R", {-20, 0, 0}}, {"chest", {0, -45, 0}}}),
            key(0.42f, {{"upper_arm.R", {-85, -50, -70}}, {"forearm.R", {-5, 0, 0}}, {"chest", {8, 50, 0}}},
                {0, -0.06f, 0}),
            key(0.65f, {{"upper_arm.R", {-50, -30, -40}}, {"chest", {4, 30, 0}}}),
            key(0.9f, {})});
    a.once("attack_unarmed", 0.6f,
           {key(0.0f, {}), key(0.15f, {{"upper_arm.R", {-20, 0, -10}}, {"forearm.R", {-110, 0, 0}}, {"chest", {0, -20, 0}}}),
            key(0.28f, {{"upper_arm.R", {-90, 0, 0}}, {"forearm.R", {-5, 0, 0}}, {"chest", {10, 25, 0}}}, {0, 0, 0.1f}),
            key(0.6f, {})});
    a.once("attack_headbutt", 0.7f,
           {key(0.0f, {}), key(0.25f, {{"chest", {-20, 0, 0}}, {"head", {-25, 0, 0}}}),
            key(0.38f, {{"chest", {35, 0, 0}}, {"head", {30, 0, 0}}}, {0, -0.05f, 0.15f}), key(0.7f, {})});
    // One table serves two clip names, and each gets its own Clip object built from it. At 0.55
    // the hips drop by 0.2 together with the leg bend; where the thighs hang from the hips,
    // bending them without the drop would lift the feet.
    const std::vector<PoseKey> overhead = {
        key(0.0f, {}),
        key(0.35f, {{"upper_arm.L", {-170, 0, 10}}, {"upper_arm.R", {-170, 0, -10}}, {"forearm.L", {-20, 0, 0}},
                    {"forearm.R", {-20, 0, 0}}, {"chest", {-15, 0, 0}}}),
        key(0.55f, {{"upper_arm.L", {-50, 0, 5}}, {"upper_arm.R", {-50, 0, -5}}, {"chest", {35, 0, 0}},
                    {"thigh.L", {-35, 0, 0}}, {"thigh.R", {-35, 0, 0}}, {"shin.L", {60, 0, 0}}, {"shin.R", {60, 0, 0}}},
            {0, -0.2f, 0.1f}),
        key(0.8f, {{"upper_arm.L", {-40, 0, 5}}, {"upper_arm.R", {-40, 0, -5}}, {"chest", {25, 0, 0}}}, {0, -0.1f, 0.05f}),
        key(1.1f, {})};
    a.once("attack_heavy_slam", 1.1f, overhead);
    a.once("heavy_attack", 1.1f, overhead);
    a.once("attack", 0.7f,
           {key(0.0f, {}), key(0.2f, {{"upper_arm.L", {-70, 0, 20}}, {"forearm.L", {-60, 0, 0}}, {"chest", {-5, 20, 0}}}),
            key(0.35f, {{"upper_arm.L", {-85, 0, 10}}, {"forearm.L", {-30, 0, 0}}, {"chest", {15, -15, 0}}}, {0, 0, 0.15f}),
            key(0.7f, {})});
    a.once("staff_attack", 0.9f,
           {key(0.0f, {}), key(0.3f, {{"upper_arm.R", {-150, 0, -20}}, {"upper_arm.L", {-120, 0, 20}}, {"chest", {-10, 0, 0}}}),
            key(0.5f, {{"upper_arm.R", {-70, 0, -10}}, {"upper_arm.L", {-60, 0, 10}}, {"chest", {25, 0, 0}}}, {0, -0.05f, 0}),
            key(0.9f, {})});
    // Strings earlier blows together: the right arm's angles at 0.35 match the strike of
    // attack_sword, those at 0.8 the end of attack_sword_sweep, and both arms at 1.0 and 1.15
    // follow the overhead table. upper_arm.L is not listed before 1.0, so it is keyed at rest
    // through the first two swings.
    a.once("combo_attack", 1.4f,
           {key(0.0f, {}), key(0.2f, {{"upper_arm.R", {-160, 0, -10}}, {"chest", {-5, -20, 0}}}),
            key(0.35f, {{"upper_arm.R", {-40, 0, -5}}, {"chest", {15, 20, 0}}}),
            key(0.6f, {{"upper_arm.R", {-80, 40, -80}}, {"chest", {0, -40, 0}}}),
            key(0.8f, {{"upper_arm.R", {-85, -50, -70}}, {"chest", {5, 45, 0}}}),
            key(1.0f, {{"upper_arm.L", {-170, 0, 10}}, {"upper_arm.R", {-170, 0, -10}}}),
            key(1.15f, {{"upper_arm.L", {-50, 0, 5}}, {"upper_arm.R", {-50, 0, -5}}, {"chest", {30, 0, 0}}}, {0, -0.15f, 0.1f}),
            key(1.4f, {})});
    a.once("throw", 0.9f,
           {key(0.0f, {}), key(0.35f, {{"upper_arm.R", {-170, 0, -20}}, {"forearm.R", {-70, 0, 0}}, {"chest", {-15, -30, 0}}}),
            key(0.5f, {{"upper_arm.R", {-60, 0, -10}}, {"forearm.R", {-5, 0, 0}}, {"chest", {20, 25, 0}}}, {0, 0, 0.1f}),
            key(0.9f, {})});
    // Mirrored poses keep X and flip the sign of Z, and of Y where it is used, between the .L and
    // .R roles. An edit to one side needs its mirror on the other to stay symmetric.
    a.once("heal_cast", 1.2f,
           {key(0.0f, {}), key(0.4f, {{"upper_arm.L", {-120, 0, 30}}, {"upper_arm.R", {-120, 0, -30}}, {"head", {-15, 0, 0}}}),
            key(0.8f, {{"upper_arm.L", {-150, 0, 40}}, {"upper_arm.R", {-150, 0, -40}}, {"head", {-20, 0, 0}}}),
            key(1.2f, {})});

    // Ranged.
    const Turns bow_drawn = {{"upper_arm.L", {-90, 0, 8}}, {"forearm.L", {0, 0, 0}},
                             {"upper_arm.R", {-90, 0, -5}}, {"forearm.R", {0, 0, 120}},
                             {"chest", {0, -25, 0}}, {"head", {0, 25, 0}}};
    // Reaches bow_drawn at 0.5, the pose aim holds and shoot starts from, so the three can be
    // joined there. By 0.55 forearm.R has gone from 120 to 60 degrees, which is the release. The
    // chest's -25 about Y is countered by the head's 25.
    a.once("attack_bow", 1.0f,
           {key(0.0f, {{"upper_arm.L", {-35, 0, 12}}, {"forearm.L", {-35, 0, 0}}}),
            key(0.13f, {{"upper_arm.L", {-90, 0, 8}}, {"upper_arm.R", {-90, 0, -5}}, {"forearm.R", {0, 0, 40}},
                        {"chest", {0, -25, 0}}, {"head", {0, 25, 0}}}),
            key(0.5f, bow_drawn), key(0.55f, {{"upper_arm.L", {-90, 0, 8}}, {"upper_arm.R", {-80, 0, -30}},
                                              {"forearm.R", {0, 0, 60}}, {"chest", {0, -25, 0}}, {"head", {0, 25, 0}}}),
            key(1.0f, {{"upper_arm.L", {-35, 0, 12}}, {"forearm.L", {-35, 0, 0}}})});
    // Equal keys hold the pose while the clip loops. bow_drawn lists forearm.L with a zero turn,
    // which changes no angle but gives the bone a track, so this clip holds it at rest instead of
    // leaving it undriven.
    a.loop("aim", 1.0f, {key(0.0f, bow_drawn), key(0.5f, bow_drawn), key(1.0f, bow_drawn)});
    a.once("shoot", 0.5f, {key(0.0f, bow_drawn), key(0.1f, {{"upper_arm.L", {-95, 0, 8}}, {"upper_arm.R", {-70, 0, -40}},
                                                              {"chest", {-6, -25, 0}}}), key(0.5f, {})});
    a.once("reload", 1.2f,
           {key(0.0f, {}), key(0.4f, {{"upper_arm.R", {-20, 40, -30}}, {"forearm.R", {-100, 0, 0}}, {"head", {20, 0, 0}}}),
            key(0.8f, {{"upper_arm.R", {-60, 0, -10}}, {"forearm.R", {-90, 0, 0}}, {"upper_arm.L", {-60, 0, 10}},
                       {"forearm.L", {-90, 0, 0}}, {"head", {15, 0, 0}}}),
            key(1.2f, {})});
    // A loop written as a table must repeat its first key at the end, since only build_cycle_clip
    // adds a closing key by itself.
    a.loop("channel", 1.2f,
           {key(0.0f, {{"upper_arm.L", {-100, 0, 40}}, {"upper_arm.R", {-100, 0, -40}}, {"head", {-10, 0, 0}}}),
            key(0.6f, {{"upper_arm.L", {-110, 0, 50}}, {"upper_arm.R", {-110, 0, -50}}, {"head", {-14, 0, 0}}}, {0, 0.03f, 0}),
            key(1.2f, {{"upper_arm.L", {-100, 0, 40}}, {"upper_arm.R", {-100, 0, -40}}, {"head", {-10, 0, 0}}})});
    // Opens with the arm angles found at both ends of the channel loop, so the arms line up when
    // cast follows it.
    a.once("cast", 0.8f,
           {key(0.0f, {{"upper_arm.L", {-100, 0, 40}}, {"upper_arm.R", {-100, 0, -40}}}),
            key(0.2f, {{"upper_arm.L", {-40, 0, 20}}, {"upper_arm.R", {-40, 0, -20}}, {"chest", {25, 0, 0}}}, {0, -0.08f, 0}),
            key(0.8f, {})});
    a.once("recover", 0.6f, {key(0.0f, {{"chest", {20, 0, 0}}}, {0, -0.1f, 0}), key(0.6f, {})});

    // Sapper and leaper.
    a.once("plant_bomb", 1.0f,
           {key(0.0f, {}),
            key(0.4f, {{"chest", {40, 0, 0}}, {"upper_arm.L", {-60, 0, 0}}, {"upper_arm.R", {-60, 0, 0}},
                       {"thigh.L", {-60, 0, 0}}, {"thigh.R", {-60, 0, 0}}, {"shin.L", {100, 0, 0}}, {"shin.R", {100, 0, 0}}},
                {0, -0.35f, 0}),
            key(0.7f, {{"chest", {40, 0, 0}}, {"upper_arm.L", {-70, 0, 0}}, {"upper_arm.R", {-70, 0, 0}},
                       {"thigh.L", {-60, 0, 0}}, {"thigh.R", {-60, 0, 0}}, {"shin.L", {100, 0, 0}}, {"shin.R", {100, 0, 0}}},
                {0, -0.35f, 0}),
            key(1.0f, {})});
    a.cycle("fuse_panic", 0.4f, [](float p) {
        PoseKey k = humanoid_gait(p, 30, 10, -5, 0.05f, 20);
        float s = std::sin(W * p);
        // The gait already lists both upper arms; these later entries replace its values because
        // build_pose_clip keeps the last one. Their Z angles swing between 20 and 40 degrees,
        // mirrored.
        k.turns.push_back({"upper_arm.L", {-160, 0, 30 + 10 * s}});
        k.turns.push_back({"upper_arm.R", {-160, 0, -30 - 10 * s}});
        return k;
    });
    // Ends away from rest, with the hips tipped by -90 about X and lowered by 0.8. No key brings
    // the body back up.
    a.once("explode_death", 0.8f,
           {key(0.0f, {}), key(0.15f, {{"upper_arm.L", {0, 0, 90}}, {"upper_arm.R", {0, 0, -90}}, {"head", {-30, 0, 0}}},
                               {0, 0.2f, 0}, {-30, 0, 0}),
            key(0.8f, {{"upper_arm.L", {0, 0, 80}}, {"upper_arm.R", {0, 0, -80}}}, {0, -0.8f, -0.4f}, {-90, 0, 0})});
    // Shared by the ends of jump_start and land_slam, with only the hips' height differing: -0.32
    // before the jump, -0.25 after the landing. Both clips stop crouched, so it takes another clip
    // to stand the body up.
    const Turns crouch = {{"thigh.L", {-70, 0, 0}}, {"thigh.R", {-70, 0, 0}}, {"shin.L", {110, 0, 0}},
                          {"shin.R", {110, 0, 0}}, {"foot.L", {-40, 0, 0}}, {"foot.R", {-40, 0, 0}},
                          {"chest", {25, 0, 0}}, {"upper_arm.L", {30, 0, 10}}, {"upper_arm.R", {30, 0, -10}}};
    a.once("jump_start", 0.7f, {key(0.0f, {}), key(0.5f, crouch, {0, -0.3f, 0}), key(0.7f, crouch, {0, -0.32f, 0})});
    a.loop("jump_air", 0.8f,
           {key(0.0f, {{"thigh.L", {-50, 0, 0}}, {"thigh.R", {-20, 0, 0}}, {"shin.L", {60, 0, 0}}, {"shin.R", {40, 0, 0}},
                       {"upper_arm.L", {-150, 0, 20}}, {"upper_arm.R", {-150, 0, -20}}}),
            key(0.4f, {{"thigh.L", {-40, 0, 0}}, {"thigh.R", {-30, 0, 0}}, {"shin.L", {50, 0, 0}}, {"shin.R", {50, 0, 0}},
                       {"upper_arm.L", {-160, 0, 25}}, {"upper_arm.R", {-160, 0, -25}}}),
            key(0.8f, {{"thigh.L", {-50, 0, 0}}, {"thigh.R", {-20, 0, 0}}, {"shin.L", {60, 0, 0}}, {"shin.R", {40, 0, 0}},
                       {"upper_arm.L", {-150, 0, 20}}, {"upper_arm.R", {-150, 0, -20}}})});
    a.once("land_slam", 0.4f,
           {key(0.0f, {{"upper_arm.L", {-160, 0, 20}}, {"upper_arm.R", {-160, 0, -20}}}),
            key(0.15f, {{"upper_arm.L", {-40, 0, 10}}, {"upper_arm.R", {-40, 0, -10}}, {"chest", {35, 0, 0}},
                        {"thigh.L", {-60, 0, 0}}, {"thigh.R", {-60, 0, 0}}, {"shin.L", {100, 0, 0}}, {"shin.R", {100, 0, 0}}},
                {0, -0.3f, 0}),
            key(0.4f, crouch, {0, -0.25f, 0})});

    // Reactions.
    a.once("hurt", 0.45f,
           {key(0.0f, {}), key(0.1f, {{"chest", {-18, 8, 0}}, {"head", {-15, 0, 0}}, {"upper_arm.L", {0, 0, 20}},
                                      {"upper_arm.R", {0, 0, -20}}}, {0, 0, -0.06f}),
            key(0.45f, {})});
    // The fall is over by 0.85; the last key adds only a little, such as -85 to -88 at the hips,
    // so the body settles. The chest is not listed from 0.85 on, which returns it to its rest
    // angle.
    a.once("death", 1.2f,
           {key(0.0f, {}),
            key(0.3f, {{"chest", {-20, 0, 0}}, {"head", {-20, 0, 0}}, {"upper_arm.L", {-30, 0, 40}},
                       {"upper_arm.R", {-30, 0, -40}}, {"shin.L", {40, 0, 0}}, {"shin.R", {40, 0, 0}}},
                {0, -0.15f, -0.05f}, {-15, 0, 0}),
            key(0.85f, {{"upper_arm.L", {-10, 0, 70}}, {"upper_arm.R", {-10, 0, -70}}, {"thigh.L", {-80, 0, 5}},
                        {"thigh.R", {-75, 0, -5}}, {"head", {10, 0, 0}}},
                {0, -0.8f, -0.35f}, {-85, 0, 0}),
            key(1.2f, {{"upper_arm.L", {-10, 0, 75}}, {"upper_arm.R", {-10, 0, -75}}, {"thigh.L", {-85, 0, 5}},
                       {"thigh.R", {-80, 0, -5}}, {"head", {10, 0, 0}}},
                {0, -0.82f, -0.38f}, {-88, 0, 0})});
    (void)none;
    return lib;
}

namespace {

PoseKey quadruped_gait(float p, float swing, float bend, float bob, float head) {
    // Each lower leg bends in one half of the cycle and is at rest in the other, with left and
    // right taking turns. In the trot at p = 0, c is 1, so front_lower.L is at 55 and
    // front_lower.R at 0. The hind legs bend with the opposite sign.
    float s = std::sin(W * p), c = std::cos(W * p);
    // Diagonal pairs move together: front left with hind right.
    return key(0, {{"front_upper.L", {-swing * s, 0, 0}}, {"hind_upper.R", {-swing * s, 0, 0}},
                   {"front_upper.R", {swing * s, 0, 0}}, {"hind_upper.L", {swing * s, 0, 0}},
                   {"front_lower.L", {bend * std::max(0.0f, c), 0, 0}}, {"front_lower.R", {bend * std::max(0.0f, -c), 0, 0}},
                   {"hind_lower.L", {-bend * std::max(0.0f, c), 0, 0}}, {"hind_lower.R", {-bend * std::max(0.0f, -c), 0, 0}},
                   {"neck", {head * std::cos(2.0f * W * p), 0, 0}}, {"tail", {10, 12.0f * s, 0}}},
               {0, bob * std::cos(2.0f * W * p), 0});
}

}  // namespace

ClipLibraryRef make_quadruped_clips(const StandinRig& rig, std::string_view skeleton_path) {
    auto lib = std::make_shared<ClipLibrary>();
    Adder a{rig, std::string(skeleton_path), *lib};
    a.cycle("idle", 2.4f, [](float p) {
        float s = std::sin(W * p);
        return key(0, {{"neck", {4.0f * s, 3.0f * s, 0}}, {"head", {3.0f * s, 0, 0}}, {"tail", {10, 15.0f * s, 0}},
                       {"spine", {0.8f * s, 0, 0}}},
                   {0, 0.006f * s, 0});
    });
    a.cycle("walk", 1.2f, [](float p) { return quadruped_gait(p, 18, 35, 0.02f, 4); });
    a.cycle("trot", 0.8f, [](float p) { return quadruped_gait(p, 26, 55, 0.05f, 6); });
    a.cycle("run", 0.55f, [](float p) {
        // Front legs follow the sine and hind legs the cosine, a quarter cycle apart: at p = 0 the
        // front uppers are at 0 and the hind ones at 35 and 30. Each lower leg uses the other
        // wave, so it bends most as its upper leg passes the middle of its swing. The body bobs
        // once per cycle here, not twice as in the walk and trot.
        float s = std::sin(W * p), c = std::cos(W * p);
        // A bounding gallop: front pair and hind pair swing together, slightly offset.
        return key(0, {{"front_upper.L", {-35 * s, 0, 0}}, {"front_upper.R", {-30 * s, 0, 0}},
                       {"hind_upper.L", {35 * c, 0, 0}}, {"hind_upper.R", {30 * c, 0, 0}},
                       {"front_lower.L", {50 * std::max(0.0f, c), 0, 0}}, {"front_lower.R", {50 * std::max(0.0f, c), 0, 0}},
                       {"hind_lower.L", {-45 * std::max(0.0f, s), 0, 0}}, {"hind_lower.R", {-45 * std::max(0.0f, s), 0, 0}},
                       {"spine", {6 * s, 0, 0}}, {"neck", {8 * c, 0, 0}}, {"tail", {25, 10 * s, 0}}},
                   {0, 0.06f * std::cos(W * p), 0});
    });
    a.once("attack_horn", 0.9f,
           {key(0.0f, {}), key(0.3f, {{"neck", {35, 0, 0}}, {"head", {25, 0, 0}}, {"front_upper.L", {-10, 0, 0}}}, {0, -0.05f, -0.1f}),
            key(0.45f, {{"neck", {-25, 0, 0}}, {"head", {-20, 0, 0}}}, {0, 0.05f, 0.3f}), key(0.9f, {})});
    // The swing comes from hips_turn, which goes from 30 to -25 about Y and from 8 to -12 about Z.
    // The zero spine entry changes no angle but gives the spine a track, so the clip holds it at
    // rest.
    a.once("attack_shoulder", 0.9f,
           {key(0.0f, {}), key(0.3f, {{"spine", {0, 0, 0}}}, {-0.1f, 0, -0.1f}, {0, 30, 8}),
            key(0.46f, {{"neck", {10, -20, 0}}}, {0.15f, 0, 0.35f}, {0, -25, -12}), key(0.9f, {})});
    // hips_turn tips the whole body by -30, legs included; the hind uppers turn 20 the other way
    // to take back part of it.
    a.once("attack_stomp", 1.0f,
           {key(0.0f, {}),
            key(0.4f, {{"front_upper.L", {-60, 0, 0}}, {"front_upper.R", {-55, 0, 0}}, {"front_lower.L", {70, 0, 0}},
                       {"front_lower.R", {70, 0, 0}}, {"neck", {-20, 0, 0}}, {"hind_upper.L", {20, 0, 0}}, {"hind_upper.R", {20, 0, 0}}},
                {0, 0.2f, 0}, {-30, 0, 0}),
            key(0.55f, {{"neck", {20, 0, 0}}}, {0, -0.08f, 0.1f}, {5, 0, 0}), key(1.0f, {})});
    a.once("attack_bite", 0.6f,
           {key(0.0f, {}), key(0.2f, {{"neck", {-15, 0, 0}}, {"jaw", {30, 0, 0}}}, {0, 0, -0.08f}),
            key(0.32f, {{"neck", {25, 0, 0}}, {"head", {10, 0, 0}}, {"jaw", {0, 0, 0}}}, {0, -0.04f, 0.2f}), key(0.6f, {})});
    // Gives the same motion as attack_bite. The jaw is not listed at 0.32 here, and a missing role
    // is written as a zero turn, which attack_bite spells out.
    a.once("attack", 0.6f,
           {key(0.0f, {}), key(0.2f, {{"neck", {-15, 0, 0}}, {"jaw", {30, 0, 0}}}, {0, 0, -0.08f}),
            key(0.32f, {{"neck", {25, 0, 0}}, {"head", {10, 0, 0}}}, {0, -0.04f, 0.2f}), key(0.6f, {})});
    // The three burrow clips share a hips height of -0.6: this one ends there, burrow_loop keeps
    // it in every sample and burrow_exit starts from it. Change the depth in all three.
    a.once("burrow_enter", 1.2f,
           {key(0.0f, {}), key(0.6f, {{"neck", {40, 0, 0}}, {"front_upper.L", {-50, 0, 0}}, {"front_upper.R", {-20, 0, 0}}},
                               {0, -0.2f, 0}, {30, 0, 0}),
            key(1.2f, {{"neck", {40, 0, 0}}}, {0, -0.6f, 0.2f}, {50, 0, 0})});
    a.cycle("burrow_loop", 0.6f, [](float p) {
        float s = std::sin(W * p);
        return key(0, {{"front_upper.L", {-40 * s, 0, 0}}, {"front_upper.R", {40 * s, 0, 0}}, {"neck", {30, 10 * s, 0}}},
                   {0, -0.6f, 0}, {40, 0, 0});
    });
    a.once("burrow_exit", 1.1f,
           {key(0.0f, {{"neck", {-30, 0, 0}}}, {0, -0.6f, 0}, {-40, 0, 0}),
            key(0.6f, {{"neck", {-30, 0, 0}}, {"front_upper.L", {-60, 0, 0}}, {"front_upper.R", {-60, 0, 0}}}, {0, 0.1f, 0}, {-25, 0, 0}),
            key(1.1f, {})});
    a.once("hurt", 0.45f, {key(0.0f, {}), key(0.12f, {{"neck", {-20, 10, 0}}, {"spine", {0, 0, 6}}}, {0, -0.04f, -0.08f}), key(0.45f, {})});
    // Rolls the body onto its side through hips_turn about Z, 88 degrees by 1.0 and 90 at the end,
    // and leaves it there.
    a.once("death", 1.3f,
           {key(0.0f, {}),
            key(0.5f, {{"front_upper.L", {-20, 0, 30}}, {"hind_upper.L", {10, 0, 30}}, {"neck", {20, 0, 0}}}, {0, -0.1f, 0}, {0, 0, 20}),
            key(1.0f, {{"front_upper.L", {-30, 0, 45}}, {"front_upper.R", {-20, 0, 10}}, {"hind_upper.L", {20, 0, 45}},
                       {"hind_upper.R", {10, 0, 10}}, {"neck", {-10, 0, 30}}},
                {0, -0.45f, 0}, {0, 0, 88}),
            key(1.3f, {{"front_upper.L", {-30, 0, 45}}, {"front_upper.R", {-20, 0, 10}}, {"hind_upper.L", {20, 0, 45}},
                       {"hind_upper.R", {10, 0, 10}}, {"neck", {-10, 0, 30}}},
                {0, -0.46f, 0}, {0, 0, 90})});
    return lib;
}

namespace {

PoseKey flap(float p, float amplitude, float pitch, float bob) {
    // The wing tips follow with 60% of the amplitude and 0.8 radians later, about an eighth of a
    // beat. The body moves against the wings: in hover_idle at p = 0.25, wing.L is at 45, wing.R
    // at -45 and the hips at their lowest, -0.04. pitch is the same in every sample.
    float s = std::sin(W * p);
    return key(0, {{"wing.L", {0, 0, amplitude * s}}, {"wing.R", {0, 0, -amplitude * s}},
                   {"wing_tip.L", {0, 0, amplitude * 0.6f * std::sin(W * p - 0.8f)}},
                   {"wing_tip.R", {0, 0, -amplitude * 0.6f * std::sin(W * p - 0.8f)}},
                   {"tail", {8 * s, 0, 0}}, {"leg.L", {50, 0, 0}}, {"leg.R", {50, 0, 0}}},
               {0, bob * -s, 0}, {pitch, 0, 0});
}

}  // namespace

ClipLibraryRef make_bird_clips(const StandinRig& rig, std::string_view skeleton_path) {
    auto lib = std::make_shared<ClipLibrary>();
    Adder a{rig, std::string(skeleton_path), *lib};
    // hover_idle and idle are the same motion, as are fly_forward and run, so a bird also answers
    // to the idle, walk and run names the other makers use.
    a.cycle("hover_idle", 0.6f, [](float p) { return flap(p, 45, -5, 0.04f); });
    a.cycle("idle", 0.6f, [](float p) { return flap(p, 45, -5, 0.04f); });
    a.cycle("fly_forward", 0.45f, [](float p) { return flap(p, 55, 15, 0.03f); });
    a.cycle("run", 0.45f, [](float p) { return flap(p, 55, 15, 0.03f); });
    a.cycle("walk", 0.6f, [](float p) { return flap(p, 40, 8, 0.03f); });
    // Ends with the wings at {0, 40, 70} and its mirror, the angles attack_tornado opens with;
    // keep the two equal.
    a.once("attack_charge", 0.8f,
           {key(0.0f, {}), key(0.5f, {{"wing.L", {0, 30, 60}}, {"wing.R", {0, -30, -60}}, {"neck", {-20, 0, 0}}}, {0, 0.05f, -0.1f}, {-20, 0, 0}),
            key(0.8f, {{"wing.L", {0, 40, 70}}, {"wing.R", {0, -40, -70}}, {"neck", {-25, 0, 0}}}, {0, 0.06f, -0.12f}, {-25, 0, 0})});
    a.once("attack_tornado", 1.0f,
           {key(0.0f, {{"wing.L", {0, 40, 70}}, {"wing.R", {0, -40, -70}}}),
            key(0.25f, {{"wing.L", {0, -20, -40}}, {"wing.R", {0, 20, 40}}}, {0, 0, 0.1f}, {20, 0, 0}),
            key(0.5f, {{"wing.L", {0, 40, 70}}, {"wing.R", {0, -40, -70}}}, {0, 0, 0}, {-10, 0, 0}),
            key(0.75f, {{"wing.L", {0, -20, -40}}, {"wing.R", {0, 20, 40}}}, {0, 0, 0.1f}, {20, 0, 0}),
            key(1.0f, {})});
    a.once("attack_recover", 0.6f, {key(0.0f, {{"wing.L", {0, 0, -30}}, {"wing.R", {0, 0, 30}}}, {0, 0, 0}, {15, 0, 0}), key(0.6f, {})});
    const Turns folded = {{"wing.L", {0, 60, -20}}, {"wing.R", {0, -60, 20}}, {"wing_tip.L", {0, 60, 0}},
                          {"wing_tip.R", {0, -60, 0}}, {"neck", {-10, 0, 0}}, {"leg.L", {60, 0, 0}}, {"leg.R", {60, 0, 0}}};
    // The two dives share their timing and the folded wings and differ only in pitch: 50 to 55
    // here, 70 to 75 in dive_bomb. Neither returns to rest.
    a.once("dive_attack", 0.7f, {key(0.0f, {}), key(0.25f, folded, {0, 0, 0}, {50, 0, 0}), key(0.7f, folded, {0, 0, 0}, {55, 0, 0})});
    a.once("dive_bomb", 0.7f, {key(0.0f, {}), key(0.25f, folded, {0, 0, 0}, {70, 0, 0}), key(0.7f, folded, {0, 0, 0}, {75, 0, 0})});
    a.once("hurt", 0.4f, {key(0.0f, {}), key(0.12f, {{"wing.L", {0, 0, 50}}, {"wing.R", {0, 0, -50}}, {"neck", {-25, 0, 0}}}, {0, 0.05f, 0}, {-15, 0, 10}), key(0.4f, {})});
    // The last two keys are equal, so the body is down by 1.0 and stays put for the final 0.2. The
    // clip lowers the hips by only 0.22; a longer drop has to come from moving the node.
    const std::vector<PoseKey> fall = {
        key(0.0f, {}),
        key(0.4f, {{"wing.L", {0, 0, 70}}, {"wing.R", {0, 0, -20}}, {"neck", {30, 0, 0}}}, {0, -0.1f, 0}, {30, 0, 60}),
        key(1.0f, {{"wing.L", {0, 0, 10}}, {"wing.R", {0, 0, -10}}, {"neck", {40, 0, 0}}}, {0, -0.22f, 0}, {10, 0, 90}),
        key(1.2f, {{"wing.L", {0, 0, 10}}, {"wing.R", {0, 0, -10}}, {"neck", {40, 0, 0}}}, {0, -0.22f, 0}, {10, 0, 90})};
    a.once("death_fall", 1.2f, fall);
    a.once("death", 1.2f, fall);
    return lib;
}

}  // namespace eng

/*
 * Checks generated rigs, clips, models and props by what can be measured: bone lookups, angles
 * away from rest, skinned and morphed vertices, and bounding boxes. A rig is built first and
 * handed to the clip builders, whose tracks address bones by paths such as "Skeleton:LeftUpLeg".
 * The model tests load a whole tree, pose it through the player and read the palette that reaches
 * the mesh node. Rig lengths are in the rig's own unit and become metres when multiplied by it.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/animation/clip_player.h"
#include "engine/animation/model_loader.h"
#include "engine/animation/model_registry.h"
#include "engine/animation/skeleton.h"
#include "engine/animation/standin_clips.h"
#include "engine/animation/standin_models.h"
#include "engine/animation/standin_props.h"
#include "engine/render/mesh_node.h"
#include "engine/scene/tree.h"

namespace eng {
namespace {

// The single angle of the turn that takes a to b, since inverse(a) * b cancels what the two share.
// Normalizing removes rounding drift, as glm::angle expects a unit quaternion.
float degrees_between(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b)));
}

TEST(StandinRigTest, HumanoidRigsCarryTheBoneNamesModelsAreAskedFor) {
    // One naming scheme with bones it must contain. The list need not be complete; a non-zero
    // count also pins the total, so an extra bone would fail too.
    struct Case {
        HumanoidNaming naming;
        std::vector<const char*> bones;
        size_t count;  // 0: not checked
    };
    const Case cases[] = {
        {HumanoidNaming::Standard,
         {"root", "Hips", "Spine", "Spine1", "Spine2", "Head", "LeftArm", "LeftForeArm", "LeftHand", "RightArm",
          "RightForeArm", "RightHand", "LeftUpLeg", "LeftLeg", "LeftFoot", "LeftToeBase", "LeftToeBase_end",
          "RightUpLeg", "RightLeg", "RightFoot", "RightToeBase", "RightToeBase_end"},
         0},
        {HumanoidNaming::Compact, {"Hips", "Head", "HandL", "HandR"}, 0},
        {HumanoidNaming::Dotted,
         {"pelvis", "spine", "chest", "head", "jaw", "upper_arm.L", "forearm.L", "hand.L", "thigh.L", "shin.L",
          "foot.L", "upper_arm.R", "forearm.R", "hand.R", "thigh.R", "shin.R", "foot.R"},
         17},
    };
    for (const auto& c : cases) {
        StandinRig rig = make_humanoid_rig(c.naming);
        for (const char* bone : c.bones) EXPECT_GE(rig.rig.find(bone), 0) << bone;
        if (c.count) {
            EXPECT_EQ(rig.rig.bones.size(), c.count);
        }
        // Standing on its soles: the head is high, the feet low, whatever the units.
        const auto rests = rig.rig.global_rests();
        // Looks bones up by role, because the names differ between schemes, and scales by the unit
        // so that the limits below can be plain metres.
        const float head = rests[rig.bone_for_role("head")].origin.y * rig.unit;
        const float foot = rests[rig.bone_for_role("foot.L")].origin.y * rig.unit;
        EXPECT_GT(head, 1.4f);
        EXPECT_LT(foot, 0.2f);
        // Left is +x for every naming, so one clip table mirrors right.
        EXPECT_GT(rests[rig.bone_for_role("hand.L")].origin.x, 0.0f);
        EXPECT_LT(rests[rig.bone_for_role("hand.R")].origin.x, 0.0f);
    }
}

TEST(StandinClipTest, PoseClipEvaluatesToItsKeysAndSkipsMissingRoles) {
    for (HumanoidNaming naming : {HumanoidNaming::Standard, HumanoidNaming::Dotted}) {
        StandinRig rig = make_humanoid_rig(naming);
        const glm::vec3 raised(-150, 0, 14);
        // The outer keys name no roles, which stands for the rest pose; the middle one turns two
        // roles and drops the hips. Tracks arise just for what the keys touch: arm, spine1 and
        // hips make 3, or 2 on the rig without spine1.
        ClipRef clip = build_pose_clip(rig, "Skeleton", 1.05f, Repeat::Once,
                                       {{0.0f, {}, {}, {}},
                                        {0.4f, {{"upper_arm.R", raised}, {"spine1", {20, 0, 0}}}, {0, -0.2f, 0}, {}},
                                        {1.05f, {}, {}, {}}},
                                       Interpolation::Linear);
        const int arm = rig.bone_for_role("upper_arm.R");
        const int hips = rig.bone_for_role("hips");
        const int arm_track = clip->track_index("Skeleton:" + rig.rig.bones[arm].name, TrackKind::Rotation);
        const int hips_track = clip->track_index("Skeleton:" + rig.rig.bones[hips].name, TrackKind::Position);
        ASSERT_GE(arm_track, 0);
        ASSERT_GE(hips_track, 0);
        // Sampled exactly on the middle key, so interpolation plays no part. The key's turn is
        // applied after the rest rotation, in the bone's own rest frame, and does not replace it.
        EXPECT_NEAR(degrees_between(clip->sample_rotation(arm_track, 0.4f), rig.rig.bones[arm].rest.rotation * pose_turn(raised)),
                    0.0f, 0.01f);
        // A role left out of a later key goes back to rest; it does not hold its last turn.
        EXPECT_NEAR(degrees_between(clip->sample_rotation(arm_track, 1.05f), rig.rig.bones[arm].rest.rotation), 0.0f, 0.01f);
        // The hips drop is in metres whatever the rig's unit.
        const glm::vec3 dropped = clip->sample_vec3(hips_track, 0.4f) - rig.rig.bones[hips].rest.position;
        // With a unit of 0.01, for example, the key's -0.2 must be stored as -20 for this product
        // to come out right.
        EXPECT_NEAR(dropped.y * rig.unit, -0.2f, 1e-5f);
        // Only the Standard rig has a Spine1.
        EXPECT_EQ(clip->track_count(), naming == HumanoidNaming::Standard ? 3u : 2u);
    }
}

// A rig together with the clips built for it, so that track targets can be looked up among the
// very bones they were made for. The two name lists also state whether each clip must loop.
struct Family {
    const char* what;
    StandinRig rig;
    ClipLibraryRef clips;
    std::vector<const char*> looping;
    std::vector<const char*> once;
};

std::vector<Family> families() {
    std::vector<Family> out;
    StandinRig human = make_humanoid_rig(HumanoidNaming::Standard);
    out.push_back({"humanoid", human, make_humanoid_clips(human, "Skeleton"),
                   {"idle", "idle_bow", "walk", "run", "run_sword", "aim", "channel", "fuse_panic", "jump_air"},
                   {"hurt", "death", "attack_sword", "attack_sword_sweep", "attack_bow", "attack_unarmed", "attack_headbutt",
                    "attack_heavy_slam", "heavy_attack", "attack", "staff_attack", "combo_attack", "throw", "heal_cast",
                    "shoot", "reload", "cast", "recover", "plant_bomb", "explode_death", "jump_start", "land_slam"}});
    // Runs the same humanoid clip builder on the other naming, which shows that clips are tied to
    // roles and not to one set of bone names.
    StandinRig leaper = make_humanoid_rig(HumanoidNaming::Dotted);
    out.push_back({"leaper", leaper, make_humanoid_clips(leaper, "Skeleton"), {"idle", "run"},
                   {"jump_start", "land_slam", "recover", "hurt", "death"}});
    StandinRig beast = quadruped_rig_for(QuadrupedLook{});
    out.push_back({"quadruped", beast, make_quadruped_clips(beast, "Skeleton"),
                   {"idle", "walk", "trot", "run", "burrow_loop"},
                   {"attack_horn", "attack_shoulder", "attack_stomp", "attack_bite", "hurt", "death", "burrow_enter",
                    "burrow_exit"}});
    StandinRig bird = make_bird_rig();
    out.push_back({"bird", bird, make_bird_clips(bird, "Skeleton"), {"hover_idle", "fly_forward", "idle", "run"},
                   {"attack_charge", "attack_tornado", "attack_recover", "dive_attack", "dive_bomb", "death_fall", "hurt",
                    "death"}});
    return out;
}

TEST(StandinClipTest, EveryFamilyPlaysTheClipsItIsAskedForAndTheyMove) {
    for (const Family& f : families()) {
        // Joins both lists with the expected loop flag, so a clip goes through the same checks
        // whichever list it came from.
        std::vector<std::pair<const char*, bool>> wanted;
        for (const char* n : f.looping) wanted.emplace_back(n, true);
        for (const char* n : f.once) wanted.emplace_back(n, false);
        for (const auto& [name, loops] : wanted) {
            SCOPED_TRACE(std::string(f.what) + " " + name);
            ClipRef clip = f.clips->get(name);
            // Stops the test here, as everything below dereferences the clip. The trace above
            // names the family and clip that failed.
            ASSERT_TRUE(clip);
            EXPECT_EQ(clip->loops(), loops);
            EXPECT_GE(clip->length(), 0.3f);
            EXPECT_LE(clip->length(), 2.5f);
            // Every track drives a bone the rig has, and some bone turns well away from rest.
            float widest = 0.0f;
            for (size_t i = 0; i < clip->track_count(); ++i) {
                const ClipTrack& t = clip->track(i);
                EXPECT_EQ(t.node_part(), "Skeleton");
                // The path splits at the node: "Skeleton:Hips" gives node part "Skeleton" and
                // target "Hips". A target the rig lacks must stop the test before it is used as an
                // index.
                const int bone = f.rig.rig.find(t.target_name());
                ASSERT_GE(bone, 0) << t.path;
                // Position tracks have passed the bone check by now but have no angle to measure.
                if (t.kind != TrackKind::Rotation) continue;
                // Samples inside the clip, since one that starts and ends at rest would show
                // nothing at its ends. The maximum runs over all the clip's tracks, so a single
                // bone passing 5 degrees is enough.
                for (float u : {0.25f, 0.5f, 0.75f}) {
                    glm::quat q = clip->sample_rotation(static_cast<int>(i), u * clip->length());
                    widest = std::max(widest, degrees_between(f.rig.rig.bones[bone].rest.rotation, q));
                }
            }
            EXPECT_GT(widest, 5.0f);
            // Cycles close on themselves.
            if (loops) {
                for (size_t i = 0; i < clip->track_count(); ++i) {
                    // Compares raw sampled values and not angles, so one check serves rotation and
                    // position tracks alike. A gap here would show as a jump each time the loop
                    // restarts.
                    EXPECT_NEAR(glm::distance(clip->sample(static_cast<int>(i), 0.0f), clip->sample(static_cast<int>(i), clip->length())),
                                0.0f, 1e-4f)
                        << clip->track(i).path;
                }
            }
        }
    }
}

TEST(StandinClipTest, SwordRunHoldsTheSwordArmOfTheRun) {
    ClipLibraryRef lib = make_humanoid_clips(make_humanoid_rig(HumanoidNaming::Standard), "Skeleton");
    ClipRef run = lib->get("run"), sword = lib->get("run_sword");
    ASSERT_TRUE(run && sword);
    for (const char* bone : {"RightArm", "RightForeArm", "RightHand"})
        EXPECT_GE(sword->track_index(std::string("Skeleton:") + bone, TrackKind::Rotation), 0) << bone;
    // The legs are the run's own.
    const int a = run->track_index("Skeleton:LeftUpLeg", TrackKind::Rotation);
    // Looked up separately in each clip, because the same bone need not have the same track index
    // in both.
    const int b = sword->track_index("Skeleton:LeftUpLeg", TrackKind::Rotation);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NEAR(degrees_between(run->sample_rotation(a, 0.2f), sword->sample_rotation(b, 0.2f)), 0.0f, 0.01f);
}

TEST(StandinModelTest, HumanoidInstancePlaysOntoItsSkinAndHandShapes) {
    ModelData data = make_humanoid_model();
    NodeTree tree;
    Node* model = tree.root()->add_child(ModelLoader::build_tree(data));
    auto* skeleton = model->find_descendant_of<Skeleton>();
    auto* player = model->find_descendant_of<ClipPlayer>();
    auto* body = dynamic_cast<MeshNode*>(model->find_descendant("Body"));
    ASSERT_TRUE(skeleton && player && body);
    EXPECT_EQ(skeleton->name(), "Skeleton");
    EXPECT_EQ(skeleton->skin_count(), 1u);

    const MeshData& g = data.meshes.at(0).surfaces.at(0).geometry;
    ASSERT_TRUE(g.skinned());
    // A step of zero time poses the skeleton and refreshes the palette without moving any clip
    // forward.
    tree.step(0.0);
    const auto rest = g.skinned_positions(body->bone_palette());
    // At rest the bone matrices must cancel the inverse binds, so skinning has to give back the
    // stored positions. These also serve as the baseline for the travel measured below.
    for (size_t v = 0; v < g.vertex_count(); ++v) ASSERT_NEAR(glm::distance(rest[v], g.positions[v]), 0.0f, 1e-4f);

    // A quarter into the run the feet have left their rest places by a stride.
    ASSERT_TRUE(player->play("run", 0.0));
    // Advances the player by 0.175 s by hand; the zero step after it then carries that pose to the
    // skin without adding time.
    player->advance(0.7 / 4);
    tree.step(0.0);
    const auto moved = g.skinned_positions(body->bone_palette());
    const int foot = skeleton->bone_index("LeftFoot");
    float foot_travel = 0.0f;
    for (size_t v = 0; v < g.vertex_count(); ++v) {
        // Takes the first joint as the vertex's bone and keeps the largest distance, so one foot
        // vertex travelling far enough will do.
        if (static_cast<int>(g.joints[v].x) == foot) foot_travel = std::max(foot_travel, glm::distance(moved[v], rest[v]));
    }
    EXPECT_GT(foot_travel, 20.0f);  // centimetres of the rig, before the skeleton's 0.01 scale

    // The bow grip closes only the left hand.
    EXPECT_TRUE(body->set_blend_shape_weight(std::string("grip_bow"), 1.0f));
    EXPECT_FALSE(body->set_blend_shape_weight(std::string("no_such_shape"), 1.0f));
    const int shape = g.find_blend_shape("grip_bow");
    ASSERT_GE(shape, 0);
    // Morphing the geometry directly needs one weight per shape in shape order. It does not go
    // through the weight set on the node above.
    std::vector<float> weights(g.blend_shapes.size(), 0.0f);
    weights[shape] = 1.0f;
    const auto gripped = g.morphed_positions(weights);
    const int left_hand = skeleton->bone_index("LeftHand");
    size_t moved_vertices = 0;
    for (size_t v = 0; v < g.vertex_count(); ++v) {
        // Skips vertices the shape leaves alone; those that do move must belong to the left hand.
        if (glm::distance(gripped[v], g.positions[v]) < 1e-6f) continue;
        ++moved_vertices;
        EXPECT_EQ(static_cast<int>(g.joints[v].x), left_hand);
    }
    // Without this count, a shape that moved nothing would pass the loop unchecked.
    EXPECT_GT(moved_vertices, 0u);
}

TEST(StandinPropTest, PropsStandOnTheGroundAsWholeSurfaces) {
    const struct {
        const char* what;
        MeshData mesh;
    } props[] = {
        {"pine", build_pine_mesh()},          {"dead tree", build_dead_tree_mesh()}, {"rock", build_rock_mesh(1.0f, 5)},
        {"logs", build_log_bundle_mesh()},    {"ingot", build_ingot_mesh()},        {"sack", build_sack_mesh()},
        {"wall", build_wall_mesh()},          {"tower", build_tower_mesh()},        {"house", build_house_mesh()},
        {"keep tier 8", build_keep_mesh(8)},
    };
    for (const auto& p : props) {
        SCOPED_TRACE(p.what);
        const MeshData& m = p.mesh;
        // An empty mesh would satisfy the index checks below without testing anything, so it is
        // ruled out first.
        ASSERT_GT(m.indices.size(), 0u);
        EXPECT_EQ(m.indices.size() % 3, 0u);
        for (uint32_t i : m.indices) ASSERT_LT(i, m.vertex_count());
        // Normals and colours run parallel to the positions, one per vertex, so a builder that
        // adds a vertex has to add to all three.
        EXPECT_EQ(m.normals.size(), m.vertex_count());
        EXPECT_EQ(m.colors.size(), m.vertex_count());
        const Aabb box = m.bounds();
        // The box position is its minimum corner, so this y is the lowest point of the prop.
        EXPECT_NEAR(box.position.y, 0.0f, 0.02f);  // on the ground, not sunk or floating
        EXPECT_GT(box.size.y, 0.05f);
    }
    // Rocks differ by seed.
    EXPECT_NE(build_rock_mesh(1.0f, 1).positions, build_rock_mesh(1.0f, 2).positions);
}

TEST(StandinPropTest, SwordIsHeldAtItsGripAndPointsAlongZ) {
    const Aabb box = build_sword_mesh(0.95f).bounds();
    EXPECT_LT(box.position.z, -0.1f);  // the grip and pommel behind the hand
    EXPECT_GT(box.position.z, -0.25f);
    // Start plus size gives the tip: a box starting at -0.2 would have to be 1.22 long. The tip
    // lies 0.07 beyond the 0.95 passed to the builder.
    EXPECT_NEAR(box.position.z + box.size.z, 1.02f, 0.01f);
    EXPECT_LT(box.size.x, 0.25f);
}

TEST(StandinPropTest, BowShapesMoveOnlyItsNockPoint) {
    const MeshData bow = build_bow_mesh(1.2f, 0.038f);
    // The rest position of the nock. Its y equals the second argument given to the builder, so the
    // two values have to change together.
    const glm::vec3 nock(-0.1f, 0.038f, 0.0f);
    const struct {
        const char* shape;
        glm::vec3 shift;
    } cases[] = {{"draw_string", {-0.6f, 0, 0}}, {"nock_height", {0, 0, 0.25f}}, {"nock_side", {0, 0.1f, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const int s = bow.find_blend_shape(c.shape);
        ASSERT_GE(s, 0);
        std::vector<float> weights(bow.blend_shapes.size(), 0.0f);
        weights[s] = 1.0f;
        const auto moved = bow.morphed_positions(weights);
        size_t at_nock = 0;
        for (size_t v = 0; v < bow.vertex_count(); ++v) {
            const glm::vec3 d = moved[v] - bow.positions[v];
            // Sorts vertices by rest distance from the nock. Within 0.01 they must take the full
            // shift, beyond 0.3 none at all, and those in between are not checked.
            if (glm::distance(bow.positions[v], nock) < 0.01f) {
                ++at_nock;
                EXPECT_NEAR(glm::distance(d, c.shift), 0.0f, 1e-5f);
            } else if (glm::distance(bow.positions[v], nock) > 0.3f) {
                EXPECT_EQ(d, glm::vec3(0.0f));  // the stave and the tips stay
            }
        }
        // Proves that some vertex really sits at the nock; otherwise a misplaced nock would leave
        // the shift untested.
        EXPECT_GT(at_nock, 0u);
    }
    // A static model keeps the shapes by name, so its mesh node takes the weights.
    ModelData model = make_static_model("Bow", bow);
    // The order matters as well as the names, because weights are matched to shapes by index.
    EXPECT_EQ(model.meshes.at(0).blend_shape_names, (std::vector<std::string>{"draw_string", "nock_height", "nock_side"}));
    NodeTree tree;
    Node* node = tree.root()->add_child(ModelLoader::build_tree(model));
    auto* mesh = dynamic_cast<MeshNode*>(node->find_descendant("Mesh"));
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->set_blend_shape_weight(std::string("draw_string"), 0.5f));
}

}  // namespace
}  // namespace eng

// A battle's worth of skinned characters: posing from clips, modifiers-free skeleton updates
// and the skin palettes handed to the meshes, with the enemies' thinned manual stepping.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/animation/clip_player.h"
#include "engine/animation/model_loader.h"
#include "engine/animation/skeleton.h"
#include "engine/animation/standin_clips.h"
#include "engine/animation/standin_models.h"
#include "engine/render/mesh_node.h"
#include "engine/scene/tree.h"

namespace {
using namespace eng;

constexpr int CHARACTERS = 300;
constexpr double FRAME = 1.0 / 60.0;

// 20 bones: hips, a spine of three and a head, and four limbs of three.
StandinRig twenty_bone_rig() {
    StandinRig r;
    auto at = [](glm::vec3 p) {
        BonePose b;
        b.position = p;
        return b;
    };
    int hips = r.rig.add("hips", -1, at({0, 0.95f, 0}));
    int spine = r.rig.add("spine", hips, at({0, 0.12f, 0}));
    int chest = r.rig.add("chest", spine, at({0, 0.2f, 0}));
    int neck = r.rig.add("neck", chest, at({0, 0.2f, 0}));
    r.rig.add("head", neck, at({0, 0.1f, 0}));
    for (const char* side : {".L", ".R"}) {
        const float x = side[1] == 'L' ? 1.0f : -1.0f;
        int a = r.rig.add(std::string("upper_arm") + side, chest, at({0.18f * x, 0.15f, 0}));
        int f = r.rig.add(std::string("forearm") + side, a, at({0, -0.28f, 0}));
        r.rig.add(std::string("hand") + side, f, at({0, -0.25f, 0}));
        int t = r.rig.add(std::string("thigh") + side, hips, at({0.1f * x, -0.05f, 0}));
        int s = r.rig.add(std::string("shin") + side, t, at({0, -0.42f, 0}));
        r.rig.add(std::string("foot") + side, s, at({0, -0.4f, 0}));
    }
    return r;
}

// The rig with a box per bone and a looping run cycle that turns every bone.
ModelData runner_model() {
    StandinRig rig = twenty_bone_rig();
    const auto rests = rig.rig.global_rests();
    MeshBuilder mb;
    for (size_t b = 0; b < rig.rig.bones.size(); ++b)
        mb.box(Transform3::translated(rests[b].origin), glm::vec3(0.12f), rgb(0x8a2f25), static_cast<int>(b));

    ModelData m;
    m.name = "Runner";
    ModelSkin skin;
    skin.rig = rig.rig;
    for (const Transform3& g : rests) skin.inverse_binds.push_back(g.inverse().to_mat4());
    m.skins.push_back(skin);
    ModelNode sk;
    sk.name = "Skeleton";
    sk.kind = ModelNodeKind::Skeleton;
    sk.skin = 0;
    ModelNode body;
    body.name = "Body";
    body.parent = 0;
    body.kind = ModelNodeKind::Mesh;
    body.mesh = 0;
    body.skin = 0;
    m.nodes = {sk, body};
    ModelMesh mesh;
    mesh.surfaces.push_back({mb.take(), -1});
    m.meshes.push_back(std::move(mesh));

    m.clips.emplace_back("run", build_cycle_clip(rig, "Skeleton", 0.7f, 12, [&](float p) {
        const float s = std::sin(TAU * p);
        PoseKey k;
        for (const auto& bone : rig.rig.bones) k.turns.push_back({bone.name, {30.0f * s, 5.0f * s, 3.0f * s}});
        k.hips_offset = {0, 0.04f * std::cos(2.0f * TAU * p), 0};
        return k;
    }));
    return m;
}

struct Crowd {
    NodeTree tree;
    std::vector<ClipPlayer*> players;
    std::vector<double> elapsed;
    std::vector<int> phase;

    explicit Crowd(bool manual) {
        ModelAsset asset(std::make_shared<const ModelData>(runner_model()));
        for (int i = 0; i < CHARACTERS; ++i) {
            auto* model = static_cast<WorldNode*>(tree.root()->add_child(ModelLoader::build_tree(asset)));
            model->set_position({static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
            auto* player = model->find_descendant_of<ClipPlayer>();
            player->set_manual(manual);
            player->play("run");
            player->seek(0.01 * i);
            players.push_back(player);
            elapsed.push_back(0.0);
            phase.push_back(i % 6);
        }
        tree.step(FRAME);
    }

    // One rendered frame: each enemy gathers the frame time and advances on its own phase.
    void thinned_frame() {
        const uint64_t frame = tree.frame_count();
        for (size_t i = 0; i < players.size(); ++i) {
            elapsed[i] += FRAME;
            const uint64_t step = i % 3 == 0 ? 2 : 3;  // a third near the hero
            if ((frame + phase[i]) % step == 0) {
                players[i]->advance(elapsed[i]);
                elapsed[i] = 0.0;
            }
        }
        tree.step(FRAME);
    }
};

// The game's stepping: ordinary enemies advance every 2nd or 3rd frame by the time gathered.
void BM_Crowd300Thinned(benchmark::State& state) {
    Crowd crowd(true);
    for (auto _ : state) crowd.thinned_frame();
    state.counters["characters"] = CHARACTERS;
}
BENCHMARK(BM_Crowd300Thinned)->Unit(benchmark::kMicrosecond);

// For comparison: every player advancing by itself every frame (as bosses do).
void BM_Crowd300EveryFrame(benchmark::State& state) {
    Crowd crowd(false);
    for (auto _ : state) crowd.tree.step(FRAME);
    state.counters["characters"] = CHARACTERS;
}
BENCHMARK(BM_Crowd300EveryFrame)->Unit(benchmark::kMicrosecond);

// One character's posing and palette on its own: sampling 21 tracks, 20 globals, 20 matrices.
void BM_OneCharacterPose(benchmark::State& state) {
    NodeTree tree;
    ModelAsset asset(std::make_shared<const ModelData>(runner_model()));
    Node* model = tree.root()->add_child(ModelLoader::build_tree(asset));
    auto* player = model->find_descendant_of<ClipPlayer>();
    auto* skeleton = model->find_descendant_of<Skeleton>();
    player->set_manual(true);
    player->play("run");
    for (auto _ : state) {
        player->advance(FRAME);
        skeleton->update_pose();
    }
    benchmark::DoNotOptimize(static_cast<MeshNode*>(model->find_descendant("Body"))->bone_palette().data());
}
BENCHMARK(BM_OneCharacterPose);

}  // namespace

/*
 * Drives the glTF reader from bytes on disk to posed nodes, then feeds it damaged and oversized
 * input. Good files go through read_glb_file, and ModelLoader::build_tree turns the result into a
 * node tree whose ClipPlayer moves bones and blend shapes. The failure tests alter a fixture model
 * or its bytes and check both what came back and how much was logged. Their LogCapture has to
 * exist before the read, since the lines it counts are written during it.
 */
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <filesystem>
#include <fstream>

#include "engine/animation/clip_player.h"
#include "engine/animation/gltf_reader.h"
#include "engine/animation/model_loader.h"
#include "engine/animation/skeleton.h"
#include "engine/core/log.h"
#include "engine/render/mesh_node.h"
#include "engine/scene/tree.h"
#include "glb_fixture.h"

namespace eng {
namespace {

using test::make_fixture;
using test::temp_dir;
using test::write_glb;
using test::write_fixture;

TEST(GltfReaderTest, ImportsNodesSkinMeshAndClip) {
    auto data = read_glb_file(write_fixture("fixture.glb"));
    ASSERT_TRUE(data.has_value());

    // No fixture node has this name: the joints Root and Arm become bones of one Skeleton node
    // under Armature, and clip tracks address them as node path, colon, bone.
    const int sk = data->find_node("Skeleton");
    ASSERT_GE(sk, 0);
    EXPECT_EQ(data->node_path(sk), "Armature/Skeleton");
    const ModelSkin& skin = data->skins.at(data->nodes[sk].skin);
    ASSERT_EQ(skin.rig.bones.size(), 2u);
    EXPECT_EQ(skin.rig.find("Arm"), 1);
    EXPECT_EQ(skin.rig.bones[1].parent, 0);
    EXPECT_EQ(skin.rig.global_rests()[1].origin, glm::vec3(0, 1, 0));

    const int body = data->find_node("Body");
    ASSERT_GE(body, 0);
    EXPECT_EQ(data->nodes[body].parent, sk);  // skinned meshes hang from their skeleton
    const ModelMesh& mesh = data->meshes.at(data->nodes[body].mesh);
    EXPECT_EQ(mesh.blend_shape_names, std::vector<std::string>{"draw_string"});
    const MeshData& g = mesh.surfaces.at(0).geometry;
    EXPECT_TRUE(g.skinned());
    EXPECT_EQ(g.indices.size(), 6u);
    EXPECT_EQ(data->materials.at(mesh.surfaces[0].material).albedo, glm::vec4(0.8f, 0.2f, 0.1f, 1.0f));

    ClipRef wave = data->find_clip("wave");
    ASSERT_TRUE(wave);
    EXPECT_FLOAT_EQ(wave->length(), 1.0f);
    EXPECT_GE(wave->track_index("Armature/Skeleton:Arm", TrackKind::Rotation), 0);
    EXPECT_GE(wave->track_index("Armature/Skeleton/Body:draw_string", TrackKind::BlendShape), 0);
}

TEST(GltfReaderTest, ImportedModelPlaysItsClipOntoSkinAndShapes) {
    auto data = read_glb_file(write_fixture("play.glb"));
    ASSERT_TRUE(data.has_value());
    NodeTree tree;
    Node* model = tree.root()->add_child(ModelLoader::build_tree(*data));
    auto* player = model->find_descendant_of<ClipPlayer>();
    auto* skeleton = model->find_descendant_of<Skeleton>();
    auto* body = dynamic_cast<MeshNode*>(model->find_descendant("Body"));
    ASSERT_TRUE(player && skeleton && body);

    player->play("wave");
    // The clip's full length, which leaves the pose on the last key: Arm at 90 degrees, shape
    // weight 1.
    player->advance(1.0);
    tree.step(0.0);
    EXPECT_NEAR(body->blend_shape_weight(0), 1.0f, 1e-5f);
    // The top of the quad rides on Arm: turning it 90 degrees about z swings x toward +y.
    const MeshData& g = data->meshes[0].surfaces[0].geometry;
    auto moved = g.skinned_positions(body->bone_palette());
    // Corner 2 rests at (0.5, 1, 0), which is (0.5, 0, 0) seen from Arm. The turn makes that (0,
    // 0.5, 0), and adding Arm's own height of 1 gives (0, 1.5, 0).
    EXPECT_NEAR(moved[2].x, 0.0f, 1e-5f);
    EXPECT_NEAR(moved[2].y, 1.5f, 1e-5f);
    EXPECT_NEAR(moved[0].x, -0.5f, 1e-5f);  // the root half stays

    // A crossfade into another clip starts from the weight the shape has, not from 0.
    auto ease = std::make_shared<Clip>(1.0f);
    int t = ease->append_track(TrackKind::BlendShape, "Armature/Skeleton/Body:draw_string");
    ease->set_weight_key(t, 0.0f, 0.2f);
    player->add_clip("ease", ease);
    player->play("ease", 0.5);
    player->advance(0.25);
    // Halfway through the blend: 1.0 + (0.2 - 1.0) * 0.5 = 0.6. Starting from 0 would give 0.1.
    EXPECT_NEAR(body->blend_shape_weight(0), 0.6f, 1e-4f);
}

TEST(GltfReaderTest, NodeUnderAJointFollowsThatBone) {
    tinygltf::Model m = make_fixture();
    tinygltf::Node tip;
    tip.name = "Socket_Tip";
    tip.translation = {0, 0.5, 0};
    m.nodes.push_back(tip);
    // The new node was appended, so its index is the last one and the indices used by the skin and
    // channels keep their meaning.
    m.nodes[2].children = {static_cast<int>(m.nodes.size()) - 1};  // under the Arm joint
    const std::string path = temp_dir() + "/socket.glb";
    ASSERT_TRUE(write_glb(m, path));

    auto data = read_glb_file(path);
    ASSERT_TRUE(data.has_value());
    const int socket = data->find_node("Socket_Tip");
    ASSERT_GE(socket, 0);
    // A joint becomes a bone and not a node, so the reader puts a Follower node in between to
    // carry the child.
    const ModelNode& follower = data->nodes.at(data->nodes[socket].parent);
    EXPECT_EQ(follower.kind, ModelNodeKind::Follower);
    EXPECT_EQ(follower.bone, "Arm");

    NodeTree tree;
    Node* model = tree.root()->add_child(ModelLoader::build_tree(*data));
    auto* node = dynamic_cast<WorldNode*>(model->find_descendant("Socket_Tip"));
    ASSERT_TRUE(node);
    tree.step(0.0);
    EXPECT_NEAR(glm::distance(node->global_position(), glm::vec3(0, 1.5f, 0)), 0.0f, 1e-5f);
    // Arm turned 90 degrees about z carries the tip from above it to its side.
    auto* player = model->find_descendant_of<ClipPlayer>();
    player->play("wave");
    player->advance(1.0);
    tree.step(0.0);
    // The offset (0, 0.5, 0) from Arm turns into (-0.5, 0, 0), while Arm itself stays at height 1.
    EXPECT_NEAR(glm::distance(node->global_position(), glm::vec3(-0.5f, 1.0f, 0)), 0.0f, 1e-5f);
}

TEST(GltfReaderTest, CorruptInputGivesNothingAndOneLine) {
    std::ifstream in(write_fixture("whole.glb"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 200u);
    std::vector<uint8_t> flipped = bytes;
    // A .glb begins with a 12-byte header and an 8-byte chunk header, so offset 20 is the first
    // byte of JSON; the headers and their lengths stay intact.
    for (size_t i = 20; i < 60 && i < flipped.size(); ++i) flipped[i] ^= 0x5a;  // JSON chunk garbled
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    // The cuts keep the length stated in the header, which is then larger than the data. The last
    // case is long enough but lacks the magic number at the start.
    const Case cases[] = {
        {"empty", {}},
        {"header only", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12)},
        {"cut in the JSON", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100)},
        {"cut in the buffer", std::vector<uint8_t>(bytes.begin(), bytes.end() - 40)},
        {"garbled", flipped},
        {"not glTF", std::vector<uint8_t>(300, 0x41)},
    };
    for (const auto& c : cases) {
        LogCapture log;
        auto data = read_glb_memory(c.data, c.what);
        EXPECT_FALSE(data.has_value()) << c.what;
        EXPECT_EQ(log.lines().size(), 1u) << c.what;
    }
}

// A file above the cap is refused before a byte is read (the file is sparse: it costs no disk).
TEST(GltfReaderTest, OversizedFileIsRefusedUnread) {
    const std::string path = temp_dir() + "/huge.glb";
    std::filesystem::copy_file(write_fixture("whole.glb"), path, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(path, MAX_GLB_FILE_BYTES + 1);
    LogCapture log;
    EXPECT_FALSE(read_glb_file(path).has_value());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("larger than 256 MiB"));
    std::filesystem::remove(path);
    // The same capture serves the second read, so the line from the refusal has to go first.
    log.clear();
    EXPECT_TRUE(read_glb_file(write_fixture("whole.glb")).has_value());  // the same file at its own size
    EXPECT_TRUE(log.lines().empty());
}

TEST(GltfReaderTest, HostileIndicesAreRefused) {
    // A model whose accessors point past their buffers or at missing nodes imports without
    // the broken parts instead of reading out of bounds.
    tinygltf::Model m = make_fixture();
    // 100000 positions of 12 bytes need 1.2 MB, where the view holds 48 bytes.
    m.accessors[m.meshes[0].primitives[0].attributes["POSITION"]].count = 100000;  // past the buffer
    m.animations[0].channels[0].target_node = 77;
    // Names no node, and makes three joints against two inverse bind matrices.
    m.skins[0].joints.push_back(99);
    std::string path = temp_dir() + "/hostile.glb";
    ASSERT_TRUE(write_glb(m, path));
    LogCapture log;
    auto data = read_glb_file(path);
    // Refusing the whole file is accepted too; if a model does come back, the surface and the
    // track with bad references must be gone.
    if (data) {
        EXPECT_TRUE(data->meshes[0].surfaces.empty());
        EXPECT_EQ(data->find_clip("wave")->track_index("Armature/Skeleton:Arm", TrackKind::Rotation), -1);
    }
    EXPECT_GE(log.lines().size(), 1u);
}

TEST(GltfReaderTest, HostileCountsAndTreesCostNothing) {
    auto write = [](tinygltf::Model& m, const std::string& name) {
        std::string path = temp_dir() + "/" + name;
        EXPECT_TRUE(write_glb(m, path));
        return path;
    };
    {
        // Inverse binds and a blend target claiming 2^26 elements with no buffer behind them.
        tinygltf::Model m = make_fixture();
        // With no buffer view set, glTF defines the elements as zeros, so a few bytes of JSON
        // could demand 4 GiB of matrices (2^26 * 64) or 768 MiB of offsets (2^26 * 12).
        tinygltf::Accessor zeros;
        zeros.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        zeros.type = TINYGLTF_TYPE_MAT4;
        zeros.count = 1u << 26;
        m.accessors.push_back(zeros);
        m.skins[0].inverseBindMatrices = static_cast<int>(m.accessors.size()) - 1;
        zeros.type = TINYGLTF_TYPE_VEC3;
        m.accessors.push_back(zeros);
        m.meshes[0].primitives[0].targets[0]["POSITION"] = static_cast<int>(m.accessors.size()) - 1;
        LogCapture log;
        auto data = read_glb_file(write(m, "unbacked.glb"));
        ASSERT_TRUE(data.has_value());
        EXPECT_TRUE(data->meshes[0].surfaces.empty());  // its target cannot be read
        ASSERT_EQ(data->skins.size(), 1u);
        // The unusable matrices are replaced by ones derived from the bones' rest: Arm rests at y
        // = 1, so its inverse moves by -1.
        EXPECT_EQ(data->skins[0].inverse_binds[1], glm::inverse(glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, 0))));
    }
    struct Case {
        const char* what;
        int nodes;
        bool loop;
    };
    const Case trees[] = {{"a chain 5000 deep", 5000, false}, {"a cycle", 3, true}};
    for (const auto& c : trees) {
        tinygltf::Model m;
        m.asset.version = "2.0";
        for (int i = 0; i < c.nodes; ++i) {
            tinygltf::Node n;
            n.name = "n" + std::to_string(i);
            if (i + 1 < c.nodes) n.children = {i + 1};
            // The last node has no child yet, so it gets node 1 and the walk runs 0, 1, 2, 1 and
            // so on. Node 0 stays outside the loop and remains a proper scene root.
            if (c.loop && i == c.nodes - 1) n.children = {1};
            m.nodes.push_back(n);
        }
        tinygltf::Scene scene;
        scene.nodes = {0};
        m.scenes.push_back(scene);
        m.defaultScene = 0;
        LogCapture log;
        // A bad tree costs the whole file, where the bad blend target above costs only its
        // surface.
        EXPECT_FALSE(read_glb_file(write(m, "tree.glb")).has_value()) << c.what;
        EXPECT_EQ(log.lines().size(), 1u) << c.what;
        EXPECT_TRUE(log.contains("node tree")) << c.what;
        EXPECT_TRUE(log.contains("node tree")) << c.what;
    }
}

}  // namespace
}  // namespace eng

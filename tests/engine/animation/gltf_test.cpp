#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/animation/clip_player.h"
#include "engine/animation/gltf_reader.h"
#include "engine/animation/model_loader.h"
#include "engine/animation/skeleton.h"
#include "engine/core/log.h"
#include "engine/render/mesh_node.h"
#include "engine/scene/tree.h"

namespace eng {
namespace {

std::string temp_dir() {
    const char* base = std::getenv("VH_TEST_TMP");
    std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / "animation_gltf";
    std::filesystem::create_directories(dir);
    return dir.string();
}

// Appends raw values to the buffer and adds a view and accessor over them.
template <class T>
int add_accessor(tinygltf::Model& m, const std::vector<T>& values, int component_type, int type, size_t count,
                 int target = 0) {
    auto& data = m.buffers[0].data;
    while (data.size() % 4) data.push_back(0);
    size_t offset = data.size();
    data.resize(offset + values.size() * sizeof(T));
    std::memcpy(data.data() + offset, values.data(), values.size() * sizeof(T));
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = offset;
    view.byteLength = values.size() * sizeof(T);
    view.target = target;
    m.bufferViews.push_back(view);
    tinygltf::Accessor acc;
    acc.bufferView = static_cast<int>(m.bufferViews.size()) - 1;
    acc.componentType = component_type;
    acc.type = type;
    acc.count = count;
    if constexpr (std::is_same_v<T, float>) {
        if (type == TINYGLTF_TYPE_SCALAR) {
            acc.minValues = {static_cast<double>(*std::min_element(values.begin(), values.end()))};
            acc.maxValues = {static_cast<double>(*std::max_element(values.begin(), values.end()))};
        }
        if (type == TINYGLTF_TYPE_VEC3) {
            acc.minValues = {-1, -1, -1};
            acc.maxValues = {1, 2, 1};
        }
    }
    m.accessors.push_back(acc);
    return static_cast<int>(m.accessors.size()) - 1;
}

// Armature > Root > Arm (a two-bone skin), Armature > Body (skinned quad with a "draw_string"
// target), and a clip "wave" that turns Arm 90 degrees about z and raises the target weight.
tinygltf::Model make_fixture() {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.buffers.resize(1);
    const std::vector<float> positions = {-0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 1, 0, -0.5f, 1, 0};
    const std::vector<uint16_t> joints = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const std::vector<float> weights = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    const std::vector<float> offsets = {0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, -1};
    glm::mat4 inv_root(1.0f), inv_arm = glm::translate(glm::mat4(1.0f), glm::vec3(0, -1, 0));
    std::vector<float> ibm(32);
    std::memcpy(ibm.data(), &inv_root[0][0], 64);
    std::memcpy(ibm.data() + 16, &inv_arm[0][0], 64);
    const std::vector<float> times = {0.0f, 1.0f};
    glm::quat q = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    const std::vector<float> rotations = {0, 0, 0, 1, q.x, q.y, q.z, q.w};
    const std::vector<float> shape_weights = {0.0f, 1.0f};

    tinygltf::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.attributes["POSITION"] = add_accessor(m, positions, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 4);
    prim.attributes["JOINTS_0"] = add_accessor(m, joints, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, 4);
    prim.attributes["WEIGHTS_0"] = add_accessor(m, weights, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, 4);
    prim.indices = add_accessor(m, indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, 6);
    prim.targets.push_back({{"POSITION", add_accessor(m, offsets, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 4)}});
    prim.material = 0;
    tinygltf::Mesh mesh;
    mesh.name = "BodyMesh";
    mesh.primitives.push_back(prim);
    mesh.extras = tinygltf::Value(tinygltf::Value::Object{
        {"targetNames", tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(std::string("draw_string"))})}});
    m.meshes.push_back(mesh);

    tinygltf::Material mat;
    mat.name = "Cloth";
    mat.pbrMetallicRoughness.baseColorFactor = {0.8, 0.2, 0.1, 1.0};
    m.materials.push_back(mat);

    tinygltf::Node armature, root, arm, body;
    armature.name = "Armature";
    armature.children = {1, 3};
    root.name = "Root";
    root.children = {2};
    arm.name = "Arm";
    arm.translation = {0, 1, 0};
    body.name = "Body";
    body.mesh = 0;
    body.skin = 0;
    m.nodes = {armature, root, arm, body};

    tinygltf::Skin skin;
    skin.joints = {1, 2};
    skin.inverseBindMatrices = add_accessor(m, ibm, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, 2);
    m.skins.push_back(skin);

    tinygltf::Animation anim;
    anim.name = "wave";
    int t = add_accessor(m, times, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR, 2);
    tinygltf::AnimationSampler rot;
    rot.input = t;
    rot.output = add_accessor(m, rotations, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, 2);
    tinygltf::AnimationSampler wts;
    wts.input = t;
    wts.output = add_accessor(m, shape_weights, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR, 2);
    anim.samplers = {rot, wts};
    tinygltf::AnimationChannel c1, c2;
    c1.sampler = 0;
    c1.target_node = 2;
    c1.target_path = "rotation";
    c2.sampler = 1;
    c2.target_node = 3;
    c2.target_path = "weights";
    anim.channels = {c1, c2};
    m.animations.push_back(anim);

    tinygltf::Scene scene;
    scene.nodes = {0};
    m.scenes.push_back(scene);
    m.defaultScene = 0;
    return m;
}

std::string write_fixture(const std::string& name) {
    tinygltf::Model m = make_fixture();
    tinygltf::TinyGLTF writer;
    std::string path = temp_dir() + "/" + name;
    EXPECT_TRUE(writer.WriteGltfSceneToFile(&m, path, true, true, false, true));
    return path;
}

TEST(GltfReaderTest, ImportsNodesSkinMeshAndClip) {
    auto data = read_glb_file(write_fixture("fixture.glb"));
    ASSERT_TRUE(data.has_value());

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
    EXPECT_GE(wave->find_track("Armature/Skeleton:Arm", TrackKind::Rotation), 0);
    EXPECT_GE(wave->find_track("Armature/Skeleton/Body:draw_string", TrackKind::BlendShape), 0);
}

TEST(GltfReaderTest, ImportedModelPlaysItsClipOntoSkinAndShapes) {
    auto data = read_glb_file(write_fixture("play.glb"));
    ASSERT_TRUE(data.has_value());
    NodeTree tree;
    Node* model = tree.root()->add_child(ModelLoader::instantiate(*data));
    auto* player = model->find_descendant_of<ClipPlayer>();
    auto* skeleton = model->find_descendant_of<Skeleton>();
    auto* body = dynamic_cast<MeshNode*>(model->find_descendant("Body"));
    ASSERT_TRUE(player && skeleton && body);

    player->play("wave");
    player->advance(1.0);
    tree.step(0.0);
    EXPECT_NEAR(body->blend_shape_weight(0), 1.0f, 1e-5f);
    // The top of the quad rides on Arm: turning it 90 degrees about z swings x toward +y.
    const MeshData& g = data->meshes[0].surfaces[0].geometry;
    auto moved = g.skinned_positions(body->bone_palette());
    EXPECT_NEAR(moved[2].x, 0.0f, 1e-5f);
    EXPECT_NEAR(moved[2].y, 1.5f, 1e-5f);
    EXPECT_NEAR(moved[0].x, -0.5f, 1e-5f);  // the root half stays
}

TEST(GltfReaderTest, CorruptInputGivesNothingAndOneLine) {
    std::ifstream in(write_fixture("whole.glb"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 200u);
    std::vector<uint8_t> flipped = bytes;
    for (size_t i = 20; i < 60 && i < flipped.size(); ++i) flipped[i] ^= 0x5a;  // JSON chunk garbled
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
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

TEST(GltfReaderTest, HostileIndicesAreRefused) {
    // A model whose accessors point past their buffers or at missing nodes imports without
    // the broken parts instead of reading out of bounds.
    tinygltf::Model m = make_fixture();
    m.accessors[m.meshes[0].primitives[0].attributes["POSITION"]].count = 100000;  // past the buffer
    m.animations[0].channels[0].target_node = 77;
    m.skins[0].joints.push_back(99);
    tinygltf::TinyGLTF writer;
    std::string path = temp_dir() + "/hostile.glb";
    ASSERT_TRUE(writer.WriteGltfSceneToFile(&m, path, true, true, false, true));
    LogCapture log;
    auto data = read_glb_file(path);
    if (data) {
        EXPECT_TRUE(data->meshes[0].surfaces.empty());
        EXPECT_EQ(data->find_clip("wave")->find_track("Armature/Skeleton:Arm", TrackKind::Rotation), -1);
    }
    EXPECT_GE(log.lines().size(), 1u);
}

}  // namespace
}  // namespace eng

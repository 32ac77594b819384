/*
 * Builds a small rigged glTF model in memory and writes it to disk as a binary .glb for the
 * animation tests. add_accessor packs each array into the single buffer and returns an index;
 * make_fixture wires those indices into the mesh, skin and animation. Parts refer to each other by
 * position, so the order in which nodes and joints are listed matters. A test can take the model
 * from make_fixture, alter it and pass it to write_glb, or call write_fixture for the unchanged
 * one.
 */
#pragma once
// A small rigged .glb written with tinygltf: Armature > Root > Arm (a two-bone skin),
// Armature > Body (a skinned quad with a "draw_string" target), and a clip "wave".
#include <tiny_gltf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace eng::test {

// Tests share this folder, so files of the same name overwrite each other. The result has no
// trailing slash; callers add one.
inline std::string temp_dir() {
    const char* base = std::getenv("VH_TEST_TMP");
    std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / "animation_gltf";
    std::filesystem::create_directories(dir);
    return dir.string();
}

// Appends raw values to the buffer and adds a view and accessor over them.
template <class T>
inline int add_accessor(tinygltf::Model& m, const std::vector<T>& values, int component_type, int type, size_t count,
                        int target = 0) {
    // Buffer 0 must exist already; make_fixture creates it before its first call.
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
    // Counts elements, not raw values: the 12 position floats are 4 VEC3 elements.
    acc.count = count;
    if constexpr (std::is_same_v<T, float>) {
        if (type == TINYGLTF_TYPE_SCALAR) {
            // glTF requires bounds on key times. The real extremes are computed here, which needs
            // at least one value.
            acc.minValues = {static_cast<double>(*std::min_element(values.begin(), values.end()))};
            acc.maxValues = {static_cast<double>(*std::max_element(values.begin(), values.end()))};
        }
        if (type == TINYGLTF_TYPE_VEC3) {
            // A fixed box that encloses both the quad's corners and the target's offsets, not
            // their exact extent.
            acc.minValues = {-1, -1, -1};
            acc.maxValues = {1, 2, 1};
        }
    }
    m.accessors.push_back(acc);
    return static_cast<int>(m.accessors.size()) - 1;
}

// Armature > Root > Arm (a two-bone skin), Armature > Body (skinned quad with a "draw_string"
// target), and a clip "wave" that turns Arm 90 degrees about z and raises the target weight.
inline tinygltf::Model make_fixture() {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.buffers.resize(1);
    const std::vector<float> positions = {-0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 1, 0, -0.5f, 1, 0};
    // Four slots per vertex, indexing the skin's joint list and not the nodes: the two bottom
    // corners follow slot 0 (Root), the two top corners slot 1 (Arm).
    const std::vector<uint16_t> joints = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const std::vector<float> weights = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    // At full weight only the top corners move, by -1 in z.
    const std::vector<float> offsets = {0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, -1};
    // Arm rests at (0, 1, 0), so its inverse bind moves by -1 in y; Root rests at the origin.
    glm::mat4 inv_root(1.0f), inv_arm = glm::translate(glm::mat4(1.0f), glm::vec3(0, -1, 0));
    std::vector<float> ibm(32);
    std::memcpy(ibm.data(), &inv_root[0][0], 64);
    std::memcpy(ibm.data() + 16, &inv_arm[0][0], 64);
    const std::vector<float> times = {0.0f, 1.0f};
    glm::quat q = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    // glTF orders quaternions x, y, z, w, so identity is 0, 0, 0, 1, unlike glm's constructor,
    // which takes w first.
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
    // Children, joints and channel targets are positions in m.nodes as filled below: 0 Armature, 1
    // Root, 2 Arm, 3 Body.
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
    // Weight output holds one value per key and target: 2 keys with 1 target give 2.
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

// Writes a model as one binary .glb file with its buffers embedded.
inline bool write_glb(tinygltf::Model& m, const std::string& path) {
    tinygltf::TinyGLTF writer;
    // The flags are, in order: embed images, embed buffers, pretty-print off, binary on.
    return writer.WriteGltfSceneToFile(&m, path, true, true, false, true);
}

// Writes the fixture as a .glb into `dir` (the test temp folder by default).
inline std::string write_fixture(const std::string& name, std::string dir = {}) {
    tinygltf::Model m = make_fixture();
    std::string path = (dir.empty() ? temp_dir() : dir) + "/" + name;
    // EXPECT, since ASSERT cannot be used in a function that returns a value; a failed write marks
    // the test as failed and the path is still returned.
    EXPECT_TRUE(write_glb(m, path));
    return path;
}

}  // namespace eng::test

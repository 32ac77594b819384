// "models": a row of the stand-in models, each held mid-clip: a swordsman striking, a runner,
// a pony at the trot, an ox tossing its horns, a crow in flight, a watchtower and the keep.
#include <cmath>

#include "engine/animation/bone_follower.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/model_loader.h"
#include "engine/animation/model_registry.h"
#include "engine/animation/skeleton.h"
#include "engine/animation/standin_models.h"
#include "engine/animation/standin_props.h"
#include "engine/render/camera_node.h"
#include "engine/render/environment_node.h"
#include "engine/render/light_nodes.h"
#include "engine/render/material.h"
#include "engine/render/mesh_node.h"
#include "engine/render/primitives.h"
#include "samples/sample_registry.h"

namespace {
using namespace eng;

// The sample's own stand-in at a path, so the horse comes through ModelLoader like a game asset.
constexpr const char* PONY_PATH = "samples/mounts/pony";

QuadrupedLook pony_look() {
    QuadrupedLook l;
    l.shape.back_height = 0.9f;
    l.shape.body_length = 1.35f;
    l.shape.neck_rise = 0.45f;
    l.shape.saddle = true;
    // The saddle's y equals back_height, so the two numbers have to change together.
    l.shape.saddle_position = {0.0f, 0.9f, -0.1f};
    l.coat = rgb(0x8a5a34);
    return l;
}

QuadrupedLook ox_look() {
    QuadrupedLook l;
    l.shape.back_height = 1.15f;
    l.shape.body_length = 1.65f;
    l.shape.neck_rise = 0.1f;
    l.coat = rgb(0x5a3a22);
    l.horns = true;
    l.hump = true;
    l.bulk = 1.45f;
    return l;
}

// Places a model, plays `clip` and holds it at `at` seconds.
WorldNode* place(Node* parent, const ModelData& data, glm::vec3 where, float yaw_degrees, const char* clip, float at,
                 float scale = 1.0f) {
    // The cast is unchecked: the root that build_tree makes must be a WorldNode, or the calls
    // below are undefined. The parent takes the tree over, and callers get a plain pointer into
    // it.
    auto* model = static_cast<WorldNode*>(parent->add_child(ModelLoader::build_tree(data)));
    model->set_position(where);
    model->set_rotation({0, deg_to_rad(yaw_degrees), 0});
    model->set_scale(glm::vec3(scale));
    // Props pass a null clip and skip this block, so their `at` value is never read. A model
    // without a ClipPlayer is placed all the same, in its rest pose.
    if (auto* player = model->find_descendant_of<ClipPlayer>(); player && clip) {
        // The clip is chosen first, because seek needs one to find a time in. Pausing keeps later
        // tree steps from moving the pose, so a capture shows the same moment however many frames
        // are run.
        player->play(clip);
        player->pause();
        player->seek(at);
    }
    return model;
}

// Sets up sky colour, sun and ground, then lines up the models from left to right along x, with
// the buildings further back at negative z. The camera stands at z = 9.2 and looks towards z = 0.
void build(sample::Context& ctx) {
    Node* root = ctx.tree.root();
    auto* env = root->make_child<EnvironmentNode>("Environment");
    // e refers to the node's own Environment, so the assignments below change the scene directly.
    Environment& e = *env->environment();
    e.background_color = {0.62f, 0.76f, 0.9f};
    e.ambient_color = {0.6f, 0.62f, 0.7f};
    e.ambient_energy = 0.55f;
    e.filmic_tonemap = true;
    e.exposure = 1.2f;

    auto* sun = root->make_child<SunLight>("Sun");
    sun->set_rotation({deg_to_rad(-50.0f), deg_to_rad(-35.0f), 0});
    sun->set_energy(1.25f);
    sun->set_shadow(true);

    auto ground_mat = std::make_shared<SurfaceMaterial>();
    ground_mat->albedo_color = {0.42f, 0.55f, 0.3f, 1};
    auto* ground = root->make_child<MeshNode>("Ground");
    ground->set_mesh(make_plane_mesh({40, 20}, 0, 0, ground_mat));

    // A swordsman mid-strike, with a blade on his right hand.
    HumanoidLook bandit;
    bandit.tunic = rgb(0x8a2f25);
    bandit.headgear = Headgear::Hat;
    bandit.headgear_color = rgb(0xb89a5a);
    WorldNode* swordsman = place(root, make_humanoid_model(bandit), {-5.0f, 0, 0.4f}, 65, "attack_sword", 0.3f);
    // The sword hangs under a BoneFollower made on the skeleton and tied to the "RightHand" bone,
    // so it takes its place from the posed hand. Without a skeleton the swordsman simply has no
    // sword.
    if (auto* sk = swordsman->find_descendant_of<Skeleton>()) {
        auto* pivot = sk->make_child<BoneFollower>("SwordPivot", "RightHand");
        auto* sword = static_cast<WorldNode*>(pivot->add_child(ModelLoader::build_tree(make_static_model("Sword", build_sword_mesh()))));
        // The hand bone is in centimetres: scale 100 makes the blade 0.95 m, pointing along +z.
        sword->set_transform({glm::mat3(100.0f), {0, -8, 0}});
    }

    // A runner in blue, mid-stride.
    HumanoidLook runner;
    runner.tunic = rgb(0x2f5a8a);
    runner.trousers = rgb(0x4a4036);
    runner.headgear = Headgear::Helmet;
    place(root, make_humanoid_model(runner), {-3.0f, 0, 0.6f}, 60, "run", 0.18f);

    // The path has to be registered before the load below can find it. The has() test keeps an
    // entry that is already there, so building the scene again doesn't add a second one.
    if (!system<ModelRegistry>().has(PONY_PATH))
        system<ModelRegistry>().add(PONY_PATH, [] { return make_quadruped_model(pony_look()); });
    // If the load fails, the pony is left out and the rest of the row is still built.
    if (auto horse = ModelLoader::load(PONY_PATH)) {
        // The scale of 1.3 takes the back height of 0.9 to 1.17, close to the unscaled ox's 1.15.
        WorldNode* h = place(root, horse.asset->data(), {-0.5f, 0, 0.2f}, 75, "trot", 0.2f, 1.3f);
        (void)h;
    }
    place(root, make_quadruped_model(ox_look()), {2.3f, 0, 0}, -70, "attack_horn", 0.3f);
    place(root, make_bird_model(), {3.1f, 3.0f, 0.6f}, -40, "fly_forward", 0.1f, 1.8f);
    place(root, make_static_model("Watchtower", build_tower_mesh(3.6f, 0.8f)), {7.6f, 0, -3.0f}, 20, nullptr, 0);
    place(root, make_static_model("Keep", build_keep_mesh(4)), {-1.0f, 0, -9.0f}, 0, nullptr, 0, 0.9f);
    place(root, make_static_model("Wall", build_wall_mesh(6.0f, 2.0f)), {-9.5f, 0, -11.0f}, 15, nullptr, 0);
    place(root, make_static_model("House", build_house_mesh()), {7.5f, 0, -8.0f}, -20, nullptr, 0);

    auto* camera = root->make_child<CameraNode>("Camera");
    camera->set_fov(48);
    camera->set_near(0.05f);
    camera->set_far(200);
    camera->set_position({0.3f, 2.2f, 9.2f});
    camera->look_at({0.3f, 1.6f, 0});
    // The camera is placed and aimed before it becomes the current one.
    camera->make_current();
}

// "props": the kit's weapons, scenery and drops on a patch of ground, the bow half drawn.
void build_props(sample::Context& ctx) {
    Node* root = ctx.tree.root();
    auto* env = root->make_child<EnvironmentNode>("Environment");
    Environment& e = *env->environment();
    e.background_color = {0.62f, 0.76f, 0.9f};
    e.ambient_color = {0.6f, 0.62f, 0.7f};
    e.ambient_energy = 0.6f;
    e.filmic_tonemap = true;
    auto* sun = root->make_child<SunLight>("Sun");
    sun->set_rotation({deg_to_rad(-55.0f), deg_to_rad(-30.0f), 0});
    auto ground_mat = std::make_shared<SurfaceMaterial>();
    ground_mat->albedo_color = {0.42f, 0.55f, 0.3f, 1};
    // The ground is 30 x 20 here, against 40 x 20 in "models", as the props stand closer together.
    root->make_child<MeshNode>("Ground")->set_mesh(make_plane_mesh({30, 20}, 0, 0, ground_mat));

    place(root, make_static_model("Pine", build_pine_mesh()), {-4.2f, 0, -2.0f}, 0, nullptr, 0);
    place(root, make_static_model("DeadTree", build_dead_tree_mesh()), {-1.8f, 0, -2.5f}, 30, nullptr, 0);
    place(root, make_static_model("Boulder", build_rock_mesh(1.4f, 7)), {1.2f, 0, -2.2f}, 0, nullptr, 0);
    place(root, make_static_model("Rock", build_rock_mesh(0.7f, 3)), {2.4f, 0, -1.2f}, 40, nullptr, 0);
    place(root, make_static_model("Wood", build_log_bundle_mesh()), {-2.6f, 0, 0.8f}, 20, nullptr, 0);
    place(root, make_static_model("Ingot", build_ingot_mesh()), {-1.4f, 0, 1.2f}, 10, nullptr, 0);
    place(root, make_static_model("Sack", build_sack_mesh()), {-0.5f, 0, 0.9f}, 0, nullptr, 0);
    // Weapons stand upright on their own: the sword point up, the bow on edge.
    place(root, make_static_model("Sword", build_sword_mesh()), {0.6f, 0.2f, 1.0f}, 0, nullptr, 0)
        ->set_rotation({deg_to_rad(-90.0f), 0, 0});
    WorldNode* bow = place(root, make_static_model("Bow", build_bow_mesh()), {2.0f, 0.75f, 1.0f}, 0, nullptr, 0);
    // set_rotation replaces the whole rotation that place() set, not just the yaw. The sword above
    // relies on this too: its blade points along +z, and -90 degrees about x turns that to +y,
    // point up.
    bow->set_rotation({deg_to_rad(-90.0f), deg_to_rad(-90.0f), 0});
    // The cast gives null both when no node is called "Mesh" and when it isn't a MeshNode; the bow
    // then stays undrawn. A weight of 0.5 pulls the string half way.
    if (auto* mesh = dynamic_cast<MeshNode*>(bow->find_descendant("Mesh"))) mesh->set_blend_shape_weight(std::string("draw_string"), 0.5f);

    auto* camera = root->make_child<CameraNode>("Camera");
    camera->set_fov(48);
    camera->set_position({0.0f, 2.2f, 6.5f});
    camera->look_at({-0.5f, 0.9f, -0.5f});
    camera->make_current();
}

// add() returns true just so that a constant can be initialised with it; the initialiser does the
// registering. The name is the map key, so a second scene called "models" would replace this one.
const bool registered = sample::add("models", "stand-in characters mid-clip, a watchtower and the keep", build);
const bool registered_props = sample::add("props", "stand-in weapons, scenery and drops", build_props);
}  // namespace

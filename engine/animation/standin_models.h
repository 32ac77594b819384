#pragma once
// Procedural low-poly builders for stand-in models: rigged characters with their clip sets, and
// static buildings and props built from boxes, cylinders and cones. Which asset path gets which
// stand-in is the game's choice (ModelRegistry).
// Characters come as a model root holding "Skeleton" (the rig) with the skinned "Body" under it;
// clip tracks address "Skeleton:<bone>".
#include "engine/animation/clip_library.h"
#include "engine/animation/mesh_builder.h"
#include "engine/animation/model_data.h"
#include "engine/animation/standin_rig.h"

namespace eng {

inline glm::vec4 rgb(uint32_t hex, float alpha = 1.0f) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, alpha};
}

enum class Headgear { None, Hat, Helmet, Hood, Horns };

struct HumanoidLook {
    HumanoidNaming naming = HumanoidNaming::Standard;
    float height = 1.8f;
    float bulk = 1.0f;  // widens the torso and limbs
    glm::vec4 skin = rgb(0xd9a980);
    glm::vec4 tunic = rgb(0x7a3b2e);
    glm::vec4 trousers = rgb(0x3d3a35);
    glm::vec4 boots = rgb(0x2a2018);
    glm::vec4 hair = rgb(0x2b211b);
    glm::vec4 accent = rgb(0xc9a441);  // belt and trim
    Headgear headgear = Headgear::None;
    glm::vec4 headgear_color = rgb(0x6b6258);
    bool robe = false;        // a long skirt over the legs (casters, wraiths)
    bool hand_shapes = true;  // blend shapes grip_bow, grip_sword, hook_string on the hands
};

struct QuadrupedLook {
    QuadrupedShape shape;
    glm::vec4 coat = rgb(0x7b4a2a);
    glm::vec4 mane = rgb(0x2d1c12);
    glm::vec4 hoof = rgb(0x1f1a16);
    glm::vec4 muzzle = rgb(0x4a3020);
    bool horns = false;
    glm::vec4 horn_color = rgb(0xe8dcc0);
    bool ears = true;
    bool hump = false;        // a raised back over the shoulders (bulls)
    bool paws = false;        // wolves: no hooves, a pointed snout
    float bulk = 1.0f;        // body width and depth
    glm::vec4 saddle = rgb(0x8a2c1e);
};

struct BirdLook {
    float size = 0.6f;
    glm::vec4 feathers = rgb(0x1d1d24);
    glm::vec4 beak = rgb(0xd8a52a);
    glm::vec4 eyes = rgb(0xe23a2a);
};

// Characters: the rig, the skinned body and the family's clips (`clips` overrides them).
ModelData make_humanoid_model(const HumanoidLook& look = {}, ClipLibraryRef clips = nullptr);
ModelData make_quadruped_model(const QuadrupedLook& look = {}, ClipLibraryRef clips = nullptr);
ModelData make_bird_model(const BirdLook& look = {}, ClipLibraryRef clips = nullptr);

// The rig a character model of that look is built on (to author clips for it).
StandinRig humanoid_rig_for(const HumanoidLook& look);
StandinRig quadruped_rig_for(const QuadrupedLook& look);

// A static model made of one coloured mesh named `mesh_name`.
ModelData make_static_model(const std::string& name, MeshData mesh, const std::string& mesh_name = "Mesh");

// Buildings, footprint centred on the origin, standing on y = 0, facing +z.
MeshData build_wall_mesh(float length = 4.0f, float height = 2.2f, const glm::vec4& stone = rgb(0x9a948a));
MeshData build_tower_mesh(float height = 5.0f, float radius = 1.1f, const glm::vec4& wall = rgb(0x8c8478),
                          const glm::vec4& roof = rgb(0x7d2f24));
MeshData build_house_mesh(const glm::vec3& size = {3.0f, 2.2f, 2.6f}, const glm::vec4& wall = rgb(0xc8b48c),
                          const glm::vec4& roof = rgb(0x8a5a2b));
// A fortified hall; tier 1..8 grows it from a thatched hut to a walled hall.
MeshData build_keep_mesh(int tier);

// Spreads a box's eight corners between two points (a limb from joint to joint).
Transform3 segment_frame(const glm::vec3& from, const glm::vec3& to);

}  // namespace eng

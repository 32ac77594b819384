#pragma once
// A model as plain CPU data: a node tree with meshes, skeletons and clips. Both the .glb
// reader and the stand-in kit produce it; ModelLoader turns it into scene nodes.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/clip.h"
#include "engine/animation/mesh_data.h"
#include "engine/animation/rig.h"
#include "engine/core/math.h"

namespace eng {

struct ModelMaterial {
    std::string name;
    glm::vec4 albedo{1.0f};
    glm::vec3 emission{0.0f};
    float roughness = 0.9f;
    float metallic = 0.0f;
    bool vertex_colors = false;  // multiply albedo by the vertex colours
    bool unshaded = false;
    bool double_sided = false;
    bool transparent = false;
};

struct ModelSurface {
    MeshData geometry;
    int material = -1;  // index into ModelData::materials, or -1
};

struct ModelMesh {
    std::string name;
    std::vector<ModelSurface> surfaces;
    std::vector<std::string> blend_shape_names;  // shared by every surface
};

// The skeleton a skinned mesh is bound to. Joint i of every skinned surface is bone i;
// inverse_binds[i] takes bind-pose mesh space into bone i's rest space.
struct ModelSkin {
    Rig rig;
    std::vector<glm::mat4> inverse_binds;
};

// Follower: follows `bone` of its parent skeleton node (its local is the offset in bone space).
enum class ModelNodeKind { Empty, Mesh, Skeleton, Follower };

struct ModelNode {
    std::string name;
    int parent = -1;  // -1: child of the model root
    Transform3 local;
    ModelNodeKind kind = ModelNodeKind::Empty;
    int mesh = -1;  // for Mesh nodes
    int skin = -1;  // Skeleton nodes: their skin; Mesh nodes: the skin they deform with (their
                    // parent is then that skeleton node)
    std::string bone;  // for Follower nodes
};

struct ModelData {
    std::string name;
    std::vector<ModelNode> nodes;  // parents come before children
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<ModelSkin> skins;
    // Track paths are relative to the model root: "Skeleton:Bone", "Body:shape", "Door".
    std::vector<std::pair<std::string, ClipRef>> clips;

    // Path of names from the model root to node i ("Armature/Skeleton").
    std::string node_path(int index) const;
    int find_node(std::string_view name) const;
    ClipRef find_clip(std::string_view name) const;
};

}  // namespace eng

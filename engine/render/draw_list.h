#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/render_world.h"

namespace eng {

class Material;
struct MeshSurface;

// One draw call: a surface with a material, at `instance_count` rows of the instance data.
struct DrawBatch {
    MeshSurface* surface = nullptr;
    Material* material = nullptr;
    const RenderInstance* skinned_instance = nullptr;  // set when the batch carries a bone palette
    std::uint32_t layers = 1;
    bool transparent = false;
    std::uint32_t first_row = 0;
    std::uint32_t instance_count = 0;
    std::uint64_t triangles = 0;  // per instance
};

// Per-instance row: model matrix columns then colour.
constexpr int kInstanceRowFloats = 20;

// What one camera draws this frame, sorted and merged into instanced batches. Pure CPU work.
class DrawList {
public:
    void build(RenderWorld& world, const CameraData& camera, glm::vec2 viewport);
    // What throws a shadow into the box of `light_view_proj`: opaque, shadow-casting instances on
    // the light's layers. Materials that do not move vertices are left out (null), so such
    // surfaces batch across materials.
    void build_casters(RenderWorld& world, const glm::mat4& light_view_proj, std::uint32_t light_mask);

    std::vector<DrawBatch> batches;
    std::vector<float> rows;
    std::uint64_t primitives = 0;
    int objects = 0;

private:
    void clear();
    void merge_items();
    struct Item {
        MeshSurface* surface;
        Material* material;
        const RenderInstance* instance;
        std::uint32_t layers;
        int priority;
        int pass;
        bool transparent;
        float depth;
        std::uint32_t order;
    };
    std::vector<Item> items_;
};

}  // namespace eng

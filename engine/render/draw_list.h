#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/render_world.h"
#include "engine/render/shader_library.h"

namespace eng {

class Material;
struct MeshSurface;

// One draw call: a surface with a material, at `instance_count` rows of the instance data.
// Skinned batches hold many poses: each row names its palette in the list's palette table.
struct DrawBatch {
    MeshSurface* surface = nullptr;
    Material* material = nullptr;
    bool skinned = false;
    std::uint32_t layers = 1;
    bool transparent = false;
    std::uint32_t first_row = 0;
    std::uint32_t instance_count = 0;
    std::uint64_t triangles = 0;  // per instance
};

// Per-instance row: model matrix columns, colour, the bone palette index (-1: none), then the
// instance's quad and uv rectangles.
constexpr int INSTANCE_ROW_FLOATS = 29;
// The palette texture: RGBA float texels, one matrix column each, rows of 2048 texels (GLES
// 3.0's smallest texture limit) and at most 2048 rows. Palettes that do not fit in a frame draw
// unposed.
constexpr int PALETTE_TEXTURE_WIDTH = 2048;
constexpr int PALETTE_TEXTURE_MAX_ROWS = 2048;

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
    // Bone palettes of this frame's skinned instances, `palette_bones` model-space matrices each
    // (the longest palette drawn, at most MAX_BONES; shorter ones padded with rest matrices).
    std::vector<float> palettes;
    int palette_bones = 0;
    int palette_count() const { return palette_bones ? static_cast<int>(palettes.size() / (palette_bones * 16)) : 0; }
    std::uint64_t primitives = 0;
    int objects = 0;

private:
    void clear();
    void merge_items();
    // The instance's palette index, added on first use this frame; -1 when the table is full.
    float palette_index(const RenderInstance& inst);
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
    std::unordered_map<const RenderInstance*, int> palette_of_;
};

}  // namespace eng

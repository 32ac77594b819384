/*
 * Turns the visible instances of a render world into batches that can each be drawn with one
 * instanced call. build() serves a camera and build_casters() a light: both cull, collect one item
 * per surface and pass, sort, and hand over to merge_items(). That step joins neighbouring items
 * and writes their per-instance rows and bone palettes. The sort order therefore decides both what
 * is drawn first and how well batches merge. Items and batches hold raw pointers, so the
 * instances, meshes and materials must outlive their use.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cstring>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/glsl_material.h"
#include "engine/render/shadow_view.h"

namespace eng {
namespace {
bool has_weights(const RenderInstance& inst) {
    return std::any_of(inst.blend_weights.begin(), inst.blend_weights.end(), [](float w) { return w != 0.0f; });
}

// Blend shapes are mixed on the CPU into a copy owned by the instance; it is rebuilt only when
// the weights or the mesh change.
const Mesh* blended_mesh_for(RenderInstance& inst) {
    Mesh* base = inst.mesh.get();
    if (!has_weights(inst) || base->blend_shape_names().empty()) return base;
    // The copy is reused only while base mesh, mesh version and weights all match, so changing the
    // mesh must change its version.
    if (inst.blended_mesh && inst.blended_source == base && inst.blended_version == base->version() &&
        inst.blended_weights == inst.blend_weights)
        return inst.blended_mesh.get();
    auto out = std::make_shared<Mesh>();
    out->set_blend_shape_names(base->blend_shape_names());
    for (int s = 0; s < base->surface_count(); ++s) {
        SurfaceArrays arrays = *base->surface_arrays(s);
        // Offsets are measured from these untouched copies so that shapes add up independently.
        // With base 0 and targets 2 and 4 at weights 0.5 and 0.25, the result is 1 + 1 = 2;
        // measured from the running value it would be 1.75.
        const std::vector<glm::vec3> base_pos = arrays.positions, base_nrm = arrays.normals;
        for (std::size_t k = 0; k < arrays.blend_shapes.size() && k < inst.blend_weights.size(); ++k) {
            const float w = inst.blend_weights[k];
            if (w == 0.0f) continue;
            const BlendShapeTarget& t = arrays.blend_shapes[k];
            for (std::size_t v = 0; v < arrays.positions.size(); ++v) {
                arrays.positions[v] += (t.positions[v] - base_pos[v]) * w;
                if (!t.normals.empty()) arrays.normals[v] += (t.normals[v] - base_nrm[v]) * w;
            }
        }
        // Weighted sums change the length of normals, so they are scaled back to 1; near-zero ones
        // are left alone.
        for (auto& n : arrays.normals) {
            const float len = glm::length(n);
            if (len > 1e-12f) n /= len;
        }
        arrays.blend_shapes.clear();
        out->add_surface(std::move(arrays), base->surface_material(s));
    }
    // The instance owns the copy, which keeps the surfaces that items point to alive after this
    // function returns.
    inst.blended_mesh = out;
    inst.blended_weights = inst.blend_weights;
    inst.blended_version = base->version();
    inst.blended_source = base;
    return out.get();
}

// Row layout in floats: 0-15 matrix, 16-19 colour, 20 palette index, 21-24 quad rectangle, 25-28
// uv rectangle. Code reading the rows depends on these offsets.
void write_row(float* dst, const RenderInstance& inst, const glm::mat4& m, const glm::vec4& c, float palette) {
    std::memcpy(dst, &m[0][0], 16 * sizeof(float));
    std::memcpy(dst + 16, &c[0], 4 * sizeof(float));
    dst[20] = palette;
    std::memcpy(dst + 21, &inst.quad_rect[0], 4 * sizeof(float));
    std::memcpy(dst + 25, &inst.uv_rect[0], 4 * sizeof(float));
}
}  // namespace

void DrawList::clear() {
    batches.clear();
    rows.clear();
    palettes.clear();
    palette_bones = 0;
    // Goes together with palettes: the stored indices point into that array and would be stale
    // without it.
    palette_of_.clear();
    items_.clear();
    primitives = 0;
    objects = 0;
}

void DrawList::build(RenderWorld& world, const CameraData& camera, glm::vec2 viewport) {
    clear();
    const glm::vec3 eye = camera.view.transform.origin;
    std::uint32_t order = 0;

    world.instances.for_each([&](RenderId, RenderInstance& inst) {
        if (!inst.visible || !inst.mesh || (inst.layers & camera.cull_mask) == 0) return;
        // Zero shows nothing, while a negative count means all instances.
        if (inst.multi && inst.visible_instance_count == 0) return;
        if (inst.multi && inst.instance_transforms.empty()) return;
        const Aabb box = inst.world_aabb();
        if (!camera.view.sees_box(box, viewport)) return;
        const Mesh* mesh = blended_mesh_for(inst);
        // One distance for the whole instance, measured to the centre of its box, so all its
        // surfaces sort at the same depth.
        const float depth = glm::length(box.center() - eye);
        ++objects;
        for (int s = 0; s < mesh->surface_count(); ++s) {
            MeshSurface* surface = const_cast<Mesh*>(mesh)->surface(s);
            // Next passes and the overlay draw after their base, so equal depths do not hide them.
            auto add_chain = [&](Material* m, int pass) {
                // At most 8 passes are taken, which also ends a chain that loops back on itself.
                for (int guard = 0; m && guard < 8; ++guard, m = m->next_pass.get(), ++pass)
                    items_.push_back({surface, m, &inst, inst.layers, m->render_priority, pass, m->is_transparent(), depth, order++});
            };
            std::shared_ptr<Material> material = inst.effective_material(s);
            if (!material) {
                // Static because the items keep only a raw pointer; a material made for this
                // iteration would be gone before the merge.
                static const auto fallback = std::make_shared<SurfaceMaterial>();
                material = fallback;
            }
            add_chain(material.get(), 0);
            add_chain(inst.overlay.get(), 1);
        }
    });

    // Opaque first, grouped so equal surface+material runs merge; transparent by priority then
    // back to front.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        // Priority outranks distance and pass, for opaque items too.
        if (a.priority != b.priority) return a.priority < b.priority;
        if (a.transparent) {
            // The farther item goes first, so 12 m is drawn before 5 m and the nearer surface
            // blends over it.
            if (a.depth != b.depth) return a.depth > b.depth;
            if (a.pass != b.pass) return a.pass < b.pass;
            return a.order < b.order;
        }
        if (a.pass != b.pass) return a.pass < b.pass;
        // Comparing addresses has no meaning as a drawing order; it only brings equal materials,
        // then equal surfaces, next to each other.
        if (a.material != b.material) return a.material < b.material;
        if (a.surface != b.surface) return a.surface < b.surface;
        return a.layers < b.layers;
    });
    merge_items();
}

// Collects what a light's shadow pass must draw. Colour does not matter here, so most items carry
// no material and instances with different materials can share a batch. Layers are checked against
// the light mask and then stored as 0, so they do not split batches either.
void DrawList::build_casters(RenderWorld& world, const glm::mat4& light_view_proj, std::uint32_t light_mask) {
    clear();
    std::uint32_t order = 0;
    world.instances.for_each([&](RenderId, RenderInstance& inst) {
        if (!inst.visible || !inst.mesh || !inst.cast_shadow || (inst.layers & light_mask) == 0) return;
        if (inst.multi && (inst.visible_instance_count == 0 || inst.instance_transforms.empty())) return;
        if (!box_in_clip(light_view_proj, inst.world_aabb())) return;
        const Mesh* mesh = blended_mesh_for(inst);
        ++objects;
        for (int s = 0; s < mesh->surface_count(); ++s) {
            std::shared_ptr<Material> material = inst.effective_material(s);
            if (material && material->is_transparent()) continue;
            // Stays null unless the material moves vertices, as a billboard or a custom vertex
            // function does; those need their own material for the shadow to match the shape.
            Material* key = nullptr;
            if (auto* standard = dynamic_cast<SurfaceMaterial*>(material.get())) {
                if (standard->billboard) key = standard;
            } else if (auto* custom = dynamic_cast<GlslMaterial*>(material.get())) {
                if (!custom->code()) continue;  // drawn as nothing, so it throws nothing
                if (custom->code()->has_vertex_function) key = custom;
            }
            MeshSurface* surface = const_cast<Mesh*>(mesh)->surface(s);
            items_.push_back({surface, key, &inst, 0, 0, 0, false, 0.0f, order++});
        }
    });
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.material != b.material) return a.material < b.material;
        return a.surface < b.surface;
    });
    merge_items();
}

namespace {
// Needs both a pose on the instance and weights on the surface, so one mesh can mix skinned and
// rigid surfaces.
bool is_skinned(const RenderInstance& inst, const MeshSurface& surface) {
    return !inst.bone_palette.empty() && !surface.arrays.bone_weights.empty();
}
}  // namespace

// Gives the instance's palette slot, adding it on first use so that several surfaces or passes
// share one copy. Returns -1, the value unskinned rows carry, when the texture has no room left.
// palette_bones must be final before the first call, because it sets the stride.
float DrawList::palette_index(const RenderInstance& inst) {
    if (auto it = palette_of_.find(&inst); it != palette_of_.end()) return static_cast<float>(it->second);
    // With 30 bones the stride is 480 floats, so palette 2 starts at float 960.
    const std::size_t stride = static_cast<std::size_t>(palette_bones) * 16;
    const std::size_t capacity = static_cast<std::size_t>(PALETTE_TEXTURE_WIDTH) * PALETTE_TEXTURE_MAX_ROWS * 4;
    if (palettes.size() + stride > capacity) return -1.0f;
    const int index = palette_count();
    palette_of_[&inst] = index;
    static const glm::mat4 rest(1.0f);
    // Bones past the end of a shorter palette are filled with the identity, and those beyond
    // palette_bones are dropped.
    const std::size_t bones = std::min<std::size_t>(inst.bone_palette.size(), palette_bones);
    palettes.resize(palettes.size() + stride);
    // Taken after the resize, which may move the storage.
    float* out = &palettes[static_cast<std::size_t>(index) * stride];
    for (std::size_t b = 0; b < static_cast<std::size_t>(palette_bones); ++b)
        std::memcpy(out + b * 16, b < bones ? &inst.bone_palette[b][0][0] : &rest[0][0], 16 * sizeof(float));
    return static_cast<float>(index);
}

// Runs over the sorted items twice: first to fix the common palette length, then to build batches
// and rows. Rows are appended in item order, so each batch owns one unbroken range starting at
// first_row.
void DrawList::merge_items() {
    // Every palette of the frame is as long as the longest, so the shader finds any by index.
    for (const Item& item : items_)
        if (is_skinned(*item.instance, *item.surface))
            palette_bones = std::max(palette_bones, static_cast<int>(std::min<std::size_t>(item.instance->bone_palette.size(), MAX_BONES)));
    for (const Item& item : items_) {
        const RenderInstance& inst = *item.instance;
        // Poses differ per row, so skinned instances of one surface and material share a batch.
        const bool skinned = is_skinned(inst, *item.surface);
        // Only the last batch is a candidate; equal items separated by a different one end up in
        // two batches, which keeps the sorted order intact.
        DrawBatch* batch = batches.empty() ? nullptr : &batches.back();
        const bool merge = batch && batch->skinned == skinned && batch->surface == item.surface &&
                           batch->material == item.material && batch->layers == item.layers &&
                           batch->transparent == item.transparent;
        if (!merge) {
            DrawBatch b;
            b.surface = item.surface;
            b.material = item.material;
            b.skinned = skinned;
            b.layers = item.layers;
            b.transparent = item.transparent;
            // Counted in rows, not floats: with three rows already written, the new batch starts
            // at row 3.
            b.first_row = static_cast<std::uint32_t>(rows.size() / INSTANCE_ROW_FLOATS);
            b.triangles = item.surface->arrays.triangle_count();
            batches.push_back(b);
            batch = &batches.back();
        }
        const float palette = skinned ? palette_index(inst) : -1.0f;
        if (!inst.multi) {
            rows.resize(rows.size() + INSTANCE_ROW_FLOATS);
            write_row(&rows[rows.size() - INSTANCE_ROW_FLOATS], inst, inst.transform, inst.color, palette);
            batch->instance_count += 1;
        } else {
            const std::size_t total = inst.instance_transforms.size();
            // With 50 transforms, a visible count of -1 gives 50, 20 gives 20 and 80 gives 50.
            const std::size_t count = inst.visible_instance_count < 0 ? total : std::min<std::size_t>(total, inst.visible_instance_count);
            const std::size_t start = rows.size();
            rows.resize(start + count * INSTANCE_ROW_FLOATS);
            for (std::size_t i = 0; i < count; ++i) {
                // The colour list may be shorter than the transforms; the remaining instances use
                // the node-wide colour alone.
                const glm::vec4 c = i < inst.instance_colors.size() ? inst.instance_colors[i] * inst.color : inst.color;
                // Instance transforms are relative to the node's own, and all of them share its
                // one palette.
                write_row(&rows[start + i * INSTANCE_ROW_FLOATS], inst, inst.transform * inst.instance_transforms[i], c, palette);
            }
            batch->instance_count += static_cast<std::uint32_t>(count);
        }
    }
    // Summed at the end, when the instance counts of merged batches are complete.
    for (const DrawBatch& b : batches) primitives += b.triangles * b.instance_count;
}

}  // namespace eng

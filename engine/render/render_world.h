#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/math.h"
#include "engine/render/camera_view.h"
#include "engine/render/environment.h"

namespace eng {

class Material;
class Mesh;

using RenderId = std::uint32_t;  // 0 is never an id

// One drawn thing: a mesh at one transform, or (multi) at many transforms with a colour each.
struct RenderInstance {
    std::shared_ptr<Mesh> mesh;
    glm::mat4 transform{1.0f};
    glm::vec4 color{1, 1, 1, 1};  // multiplies the albedo
    // Per-row reshaping of a flat mesh, so one unit quad draws sprites of any size and picture
    // part in one batch: vertex x, y -> x, y * size + offset (metres, before `transform`) and
    // uv -> origin + uv * size. The defaults leave the mesh as it is.
    glm::vec4 quad_rect{0, 0, 1, 1};  // offset x, y, size x, y
    glm::vec4 uv_rect{0, 0, 1, 1};    // origin u, v, size u, v

    bool multi = false;
    std::vector<glm::mat4> instance_transforms;  // relative to `transform`
    std::vector<glm::vec4> instance_colors;      // empty: white
    int visible_instance_count = -1;             // -1: all

    bool visible = true;
    std::uint32_t layers = 1;
    bool cast_shadow = true;

    std::shared_ptr<Material> material_override;               // every surface
    std::vector<std::shared_ptr<Material>> surface_overrides;  // by surface index
    std::shared_ptr<Material> overlay;                         // drawn again over every surface

    std::vector<glm::mat4> bone_palette;  // model-space skinning matrices, up to 64
    std::vector<float> blend_weights;     // by blend-shape index

    // The material a surface is drawn with: override, else per-surface override, else the mesh's.
    std::shared_ptr<Material> effective_material(int surface) const;
    // World-space box around everything this instance draws.
    Aabb world_aabb() const;

    // CPU blend-shape result, kept while weights and mesh stay the same.
    std::shared_ptr<Mesh> blended_mesh;
    std::vector<float> blended_weights;
    std::uint64_t blended_version = 0;
    const Mesh* blended_source = nullptr;
};

struct SunLightData {
    glm::vec3 direction{0, -1, 0};  // the way the light travels
    glm::vec3 color{1, 1, 1};
    float energy = 1.0f;
    std::uint32_t layer_mask = 0xFFFFFFFFu;  // render layers it lights
    bool shadow = false;
    float shadow_max_distance = 60.0f;  // metres from the camera that get shadows
    bool visible = true;
};

struct PointLightData {
    glm::vec3 position{0, 0, 0};
    glm::vec3 color{1, 1, 1};
    float energy = 1.0f;
    float range = 5.0f;
    std::uint32_t layer_mask = 0xFFFFFFFFu;
    bool shadow = false;
    bool visible = true;
};

struct CameraData {
    CameraView view;
    std::shared_ptr<Environment> environment;  // nullptr: the world's
    std::uint32_t cull_mask = 0xFFFFFFFFu;
};

// A box that reports when it comes onto or leaves the screen of the current camera.
struct ScreenBoxData {
    Aabb world_box;
    bool enabled = true;
    bool on_screen = false;
    std::function<void(bool on_screen)> changed;
};

template <class T>
class RenderPool {
public:
    RenderId create() {
        const RenderId id = next_++;
        items_.emplace(id, std::make_unique<T>());
        return id;
    }
    T* get(RenderId id) {
        auto it = items_.find(id);
        return it == items_.end() ? nullptr : it->second.get();
    }
    void destroy(RenderId id) { items_.erase(id); }
    std::size_t size() const { return items_.size(); }
    template <class F>
    void for_each(F&& f) {
        for (auto& [id, item] : items_) f(id, *item);
    }

private:
    std::map<RenderId, std::unique_ptr<T>> items_;  // ordered, so drawing order is deterministic
    RenderId next_ = 1;
};

class RenderWorld;

// Something (a node) that copies its state into the world; queued when it changes and flushed
// once before drawing, so a moving parent costs one copy per child per frame.
class RenderSyncTarget {
public:
    virtual ~RenderSyncTarget() = default;
    virtual void sync_to_world(RenderWorld& world) = 0;
    bool sync_queued = false;
};

// Everything there is to draw, independent of GL. Nodes write into it; the renderer reads it.
class RenderWorld {
public:
    RenderPool<RenderInstance> instances;
    RenderPool<SunLightData> suns;
    RenderPool<PointLightData> points;
    RenderPool<CameraData> cameras;
    RenderPool<ScreenBoxData> screen_boxes;

    void set_current_camera(RenderId id) { current_camera_ = id; }
    RenderId current_camera() const { return current_camera_; }
    // Forgets the camera, and if it was current, makes none current.
    void destroy_camera(RenderId id);
    CameraData* current_camera_data() { return cameras.get(current_camera_); }

    std::shared_ptr<Environment> environment;  // the default for cameras without their own

    // Updates every screen box against the current camera and calls `changed` on transitions.
    void update_screen_boxes(glm::vec2 viewport);

    void queue_sync(RenderSyncTarget* target);
    void forget_sync(RenderSyncTarget* target);
    void flush_sync();

    // Seconds since start, for shaders that animate.
    double time = 0.0;

private:
    RenderId current_camera_ = 0;
    std::vector<RenderSyncTarget*> pending_;
};

}  // namespace eng

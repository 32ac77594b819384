#pragma once
#include <memory>

#include "engine/render/camera_view.h"
#include "engine/render/environment.h"
#include "engine/render/render_node.h"

namespace eng {

// A camera looking along its -z. The current camera of the renderer is what gets drawn.
// Queries use the node's own transform, so they are right even before the next frame.
class CameraNode : public RenderNode {
public:
    explicit CameraNode(std::string name = "CameraNode") : RenderNode(std::move(name)) {}

    void set_projection(Projection p);
    Projection projection() const { return view_.projection; }
    void set_fov(float degrees);
    float fov() const { return view_.fov_degrees; }
    void set_ortho_size(float metres);
    float ortho_size() const { return view_.ortho_size; }
    void set_near(float n);
    float near_plane() const { return view_.near_plane; }
    void set_far(float f);
    float far_plane() const { return view_.far_plane; }
    void set_frustum_offset(glm::vec2 offset);
    glm::vec2 frustum_offset() const { return view_.offset; }
    void set_cull_mask(std::uint32_t mask);
    std::uint32_t cull_mask() const { return cull_mask_; }

    // Makes this the drawn camera (now, or when it enters the tree).
    void make_current();
    bool is_current() const;

    // This camera's own environment (copy the world's to change fog for this view only);
    // nullptr uses the world's.
    void set_environment(std::shared_ptr<Environment> env);
    const std::shared_ptr<Environment>& environment() const { return environment_; }

    CameraView view() const;
    // Frame size in pixels the queries work in (the renderer's, else 1280x720).
    glm::vec2 viewport_size() const;
    glm::vec2 project_to_screen(const glm::vec3& world) const { return view().project(world, viewport_size()); }
    bool is_in_front(const glm::vec3& world) const { return view().is_in_front(world); }
    glm::vec3 ray_origin(glm::vec2 screen) const { return view().ray_origin(screen, viewport_size()); }
    glm::vec3 ray_direction(glm::vec2 screen) const { return view().ray_direction(screen, viewport_size()); }

protected:
    void add_to_world(RenderWorld& world) override;
    void remove_from_world(RenderWorld& world) override;
    void sync_to_world(RenderWorld& world) override;

private:
    CameraView view_;
    std::uint32_t cull_mask_ = 0xFFFFFFFFu;
    std::shared_ptr<Environment> environment_;
    RenderId id_ = 0;
    bool want_current_ = false;
};

}  // namespace eng

#pragma once
#include <memory>

#include "engine/render/geometry_node.h"

namespace eng {

class Mesh;
class SurfaceMaterial;
class Texture;

// A textured quad in the XY plane (or facing the camera), sized texture pixels x pixel_size.
// Sprites that show the same picture the same way share their material and one unit quad (size
// and picture part go per instance), so a crowd's health bars, cropped each to its own health,
// draw in a few instanced calls.
class SpriteNode : public GeometryNode {
public:
    explicit SpriteNode(std::string name = "SpriteNode");

    void set_texture(std::shared_ptr<Texture> t);
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Part of the texture in pixels (x, y, width, height).
    void set_region(bool enabled, glm::vec4 rect = {0, 0, 0, 0});
    bool region_enabled() const { return region_enabled_; }
    glm::vec4 region() const { return region_; }
    void set_pixel_size(float metres);
    float pixel_size() const { return pixel_size_; }
    void set_centered(bool on);
    bool centered() const { return centered_; }
    // Shift of the picture in pixels (y up).
    void set_offset(glm::vec2 px);
    glm::vec2 offset() const { return offset_; }
    // Colour and alpha the picture is multiplied by.
    void set_tint(glm::vec4 c);
    glm::vec4 tint() const { return tint_; }

    void set_billboard(bool on);
    bool billboard() const;
    void set_no_depth_test(bool on);
    bool no_depth_test() const;
    void set_render_priority(int p);
    int render_priority() const;
    void set_shaded(bool on);
    bool shaded() const;
    void set_double_sided(bool on);
    bool double_sided() const;
    void set_linear_filter(bool on);
    bool linear_filter() const { return linear_; }

    // Size of the drawn quad in metres.
    glm::vec2 quad_size() const;

protected:
    void fill_instance(RenderInstance& inst) override;
    Aabb local_aabb() const override;
    // The texture's size, or the region's.
    glm::vec2 picture_pixels() const;

private:
    struct Look {
        bool billboard = false;
        bool no_depth_test = false;
        bool unshaded = true;
        bool double_sided = true;
        int priority = 0;
    };
    Look look_;
    std::shared_ptr<SurfaceMaterial> material_;  // shared with look-alike sprites
    std::shared_ptr<Texture> texture_;
    bool region_enabled_ = false;
    glm::vec4 region_{0, 0, 0, 0};
    float pixel_size_ = 0.01f;
    bool centered_ = true;
    glm::vec2 offset_{0, 0};
    glm::vec4 tint_{1, 1, 1, 1};
    bool linear_ = true;
    std::shared_ptr<Mesh> quad_;  // the shared unit quad
};

}  // namespace eng

#pragma once
#include <memory>

#include <glm/glm.hpp>

namespace eng {

class Texture;

enum class BlendMode { Mix, Add };
enum class TextureChannel { Red, Green, Blue, Alpha, Grayscale };

// Base of every material: draw order and an optional pass drawn again on top.
class Material {
public:
    virtual ~Material() = default;
    virtual std::shared_ptr<Material> copy() const = 0;
    // Drawn after opaque geometry, sorted back to front.
    virtual bool is_transparent() const = 0;

    // Higher draws later (within the opaque or transparent group).
    int render_priority = 0;
    std::shared_ptr<Material> next_pass;
};

// The engine's built-in surface. Every field is plain data, read back and copied freely.
class SurfaceMaterial : public Material {
public:
    std::shared_ptr<Material> copy() const override { return std::make_shared<SurfaceMaterial>(*this); }
    bool is_transparent() const override { return transparent; }

    glm::vec4 albedo_color{1, 1, 1, 1};
    std::shared_ptr<Texture> albedo_texture;
    bool vertex_color_as_albedo = false;

    float metallic = 0.0f;
    float roughness = 1.0f;
    float specular = 0.5f;
    std::shared_ptr<Texture> metallic_texture;
    TextureChannel metallic_channel = TextureChannel::Red;
    std::shared_ptr<Texture> roughness_texture;
    TextureChannel roughness_channel = TextureChannel::Red;

    bool normal_enabled = false;
    std::shared_ptr<Texture> normal_texture;
    float normal_scale = 1.0f;

    bool emission_enabled = false;
    glm::vec3 emission{0, 0, 0};
    float emission_energy = 1.0f;

    bool unshaded = false;
    bool transparent = false;
    BlendMode blend_mode = BlendMode::Mix;
    bool double_sided = false;
    bool no_depth_test = false;
    bool receive_shadow = true;

    // Faces the camera; keep_scale keeps the node's scale instead of drawing at unit size.
    bool billboard = false;
    bool billboard_keep_scale = false;

    // Texture coordinates: uv * uv_scale + uv_offset; with triplanar, world position * uv_scale.
    bool triplanar = false;
    glm::vec3 uv_scale{1, 1, 1};
    glm::vec3 uv_offset{0, 0, 0};
};

}  // namespace eng

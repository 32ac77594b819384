#include "engine/render/sprite_node.h"

#include <map>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/render/texture.h"

namespace eng {
namespace {
// Sprites of one size share a quad, so their surfaces can batch.
std::shared_ptr<Mesh> shared_quad(glm::vec2 size, glm::vec2 centre) {
    static std::map<std::tuple<float, float, float, float>, std::weak_ptr<Mesh>> cache;
    const auto key = std::make_tuple(size.x, size.y, centre.x, centre.y);
    if (auto it = cache.find(key); it != cache.end())
        if (auto alive = it->second.lock()) return alive;
    SurfaceArrays a = quad_arrays(size);
    for (auto& p : a.positions) p += glm::vec3(centre, 0);
    auto mesh = std::make_shared<Mesh>();
    mesh->add_surface(std::move(a));
    cache[key] = mesh;
    return mesh;
}
}  // namespace

SpriteNode::SpriteNode(std::string name) : GeometryNode(std::move(name)), material_(std::make_shared<StandardMaterial>()) {
    material_->unshaded = true;
    material_->transparent = true;
    material_->double_sided = true;
    material_->receive_shadow = false;
    set_cast_shadow(false);
}

void SpriteNode::set_texture(std::shared_ptr<Texture> t) {
    texture_ = std::move(t);
    if (texture_) texture_->set_linear_filter(linear_);
    mark_changed();
}

void SpriteNode::set_region(bool enabled, glm::vec4 rect) {
    region_enabled_ = enabled;
    region_ = rect;
    mark_changed();
}

void SpriteNode::set_pixel_size(float metres) { pixel_size_ = std::max(metres, 0.0f), mark_changed(); }
void SpriteNode::set_centered(bool on) { centered_ = on, mark_changed(); }
void SpriteNode::set_offset(glm::vec2 px) { offset_ = px, mark_changed(); }
void SpriteNode::set_tint(glm::vec4 c) { tint_ = c, mark_changed(); }
void SpriteNode::set_billboard(bool on) { material_->billboard = on, material_->billboard_keep_scale = true, mark_changed(); }
bool SpriteNode::billboard() const { return material_->billboard; }
void SpriteNode::set_no_depth_test(bool on) { material_->no_depth_test = on, mark_changed(); }
bool SpriteNode::no_depth_test() const { return material_->no_depth_test; }
void SpriteNode::set_render_priority(int p) { material_->render_priority = p, mark_changed(); }
int SpriteNode::render_priority() const { return material_->render_priority; }
void SpriteNode::set_shaded(bool on) { material_->unshaded = !on, mark_changed(); }
bool SpriteNode::shaded() const { return !material_->unshaded; }
void SpriteNode::set_double_sided(bool on) { material_->double_sided = on, mark_changed(); }
bool SpriteNode::double_sided() const { return material_->double_sided; }

void SpriteNode::set_linear_filter(bool on) {
    linear_ = on;
    if (texture_) texture_->set_linear_filter(on);
}

glm::vec2 SpriteNode::picture_pixels() const {
    if (region_enabled_) return {region_.z, region_.w};
    return texture_ ? glm::vec2(texture_->width(), texture_->height()) : glm::vec2(0);
}

glm::vec2 SpriteNode::quad_size() const { return picture_pixels() * pixel_size_; }

Aabb SpriteNode::local_aabb() const {
    const glm::vec2 size = quad_size();
    const glm::vec2 lo = (centered_ ? -size * 0.5f : glm::vec2(0)) + offset_ * pixel_size_;
    return {{lo.x, lo.y, 0}, {size.x, size.y, 0}};
}

void SpriteNode::fill_instance(RenderInstance& inst) {
    const glm::vec2 size = quad_size();
    if (!texture_ || size.x <= 0 || size.y <= 0) {
        inst.mesh = nullptr;
        return;
    }
    const glm::vec2 centre = (centered_ ? glm::vec2(0) : size * 0.5f) + offset_ * pixel_size_;
    const glm::vec4 key(size, centre);
    if (key != quad_key_) {
        quad_ = shared_quad(size, centre);
        quad_key_ = key;
    }
    material_->albedo_texture = texture_;
    const glm::vec2 tex(std::max(texture_->width(), 1), std::max(texture_->height(), 1));
    if (region_enabled_) {
        material_->uv_scale = glm::vec3(glm::vec2(region_.z, region_.w) / tex, 1);
        material_->uv_offset = glm::vec3(glm::vec2(region_.x, region_.y) / tex, 0);
    } else {
        material_->uv_scale = glm::vec3(1);
        material_->uv_offset = glm::vec3(0);
    }
    inst.mesh = quad_;
    inst.color = tint_;
    inst.material_override = material_override() ? material_override() : material_;
}

}  // namespace eng

/*
 * Turns a sprite's settings into one render instance: a shared unit quad, a shared material, and
 * rectangles carrying its own place, size and picture part. Setters store their value and, apart
 * from the filter, call mark_changed; fill_instance reads the stored values and works out the
 * rest. The quad and material caches hold weak pointers, so an entry lives on while a sprite holds
 * it in quad_ or material_. Both caches are plain statics without a lock, so calls to
 * fill_instance must not overlap on different threads.
 */
#include "engine/render/sprite_node.h"

#include <map>
#include <tuple>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/render/texture.h"

namespace eng {
namespace {
// Every sprite draws one unit quad, sized and cropped per instance, so sprites that differ only
// in size or picture part batch together.
std::shared_ptr<Mesh> unit_quad() {
    static std::weak_ptr<Mesh> cache;
    if (auto alive = cache.lock()) return alive;
    auto mesh = std::make_shared<Mesh>();
    mesh->add_surface(quad_arrays({1, 1}));
    cache = mesh;
    return mesh;
}

// One material per picture and way of drawing it.
std::shared_ptr<SurfaceMaterial> shared_material(const std::shared_ptr<Texture>& texture, bool billboard,
                                                  bool no_depth_test, bool unshaded, bool double_sided, int priority) {
    using Key = std::tuple<const Texture*, bool, bool, bool, bool, int>;
    // The key holds a bare address, which a new texture may reuse once the old one is freed. The
    // old material is gone by then too, so its lock fails and the entry is overwritten below.
    static std::map<Key, std::weak_ptr<SurfaceMaterial>> cache;
    const Key key{texture.get(), billboard, no_depth_test, unshaded, double_sided, priority};
    if (auto it = cache.find(key); it != cache.end())
        if (auto alive = it->second.lock()) return alive;  // it holds the texture, so the address is its
    auto m = std::make_shared<SurfaceMaterial>();
    m->albedo_texture = texture;
    m->transparent = true;
    m->receive_shadow = false;
    m->billboard = billboard;
    m->billboard_keep_scale = true;
    m->no_depth_test = no_depth_test;
    m->unshaded = unshaded;
    m->double_sided = double_sided;
    m->render_priority = priority;
    // Sweeps dead entries once the map has grown past 512; live ones stay, so 512 is no upper
    // limit.
    if (cache.size() > 512) std::erase_if(cache, [](const auto& e) { return e.second.expired(); });
    cache[key] = m;
    return m;
}
}  // namespace

SpriteNode::SpriteNode(std::string name) : GeometryNode(std::move(name)) { set_cast_shadow(false); }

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

// A negative size becomes 0, and fill_instance then draws nothing.
void SpriteNode::set_pixel_size(float metres) { pixel_size_ = std::max(metres, 0.0f), mark_changed(); }
void SpriteNode::set_centered(bool on) { centered_ = on, mark_changed(); }
void SpriteNode::set_offset(glm::vec2 px) { offset_ = px, mark_changed(); }
void SpriteNode::set_tint(glm::vec4 c) { tint_ = c, mark_changed(); }
void SpriteNode::set_billboard(bool on) { look_.billboard = on, mark_changed(); }
bool SpriteNode::billboard() const { return look_.billboard; }
void SpriteNode::set_no_depth_test(bool on) { look_.no_depth_test = on, mark_changed(); }
bool SpriteNode::no_depth_test() const { return look_.no_depth_test; }
void SpriteNode::set_render_priority(int p) { look_.priority = p, mark_changed(); }
int SpriteNode::render_priority() const { return look_.priority; }
void SpriteNode::set_shaded(bool on) { look_.unshaded = !on, mark_changed(); }
bool SpriteNode::shaded() const { return !look_.unshaded; }
void SpriteNode::set_double_sided(bool on) { look_.double_sided = on, mark_changed(); }
bool SpriteNode::double_sided() const { return look_.double_sided; }

// No mark_changed here: the filter lives in the texture, which marks itself for a new upload.
// Sprites sharing a texture therefore share the filter set last.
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
    // Lower corner in metres. A centred 100x50 picture at 0.01 with offset (10, 0) has size (1,
    // 0.5) and starts at (-0.4, -0.25).
    const glm::vec2 lo = (centered_ ? -size * 0.5f : glm::vec2(0)) + offset_ * pixel_size_;
    return {{lo.x, lo.y, 0}, {size.x, size.y, 0}};
}

void SpriteNode::fill_instance(RenderInstance& inst) {
    const glm::vec2 size = quad_size();
    // Without a picture or an area the mesh is cleared, and the other instance fields are left as
    // they were.
    if (!texture_ || size.x <= 0 || size.y <= 0) {
        inst.mesh = nullptr;
        return;
    }
    const glm::vec2 centre = (centered_ ? glm::vec2(0) : size * 0.5f) + offset_ * pixel_size_;
    const glm::vec2 tex(std::max(texture_->width(), 1), std::max(texture_->height(), 1));
    // Pixels to texture fractions: region (32, 0, 16, 16) of a 64x32 texture gives (0.5, 0, 0.25,
    // 0.5).
    const glm::vec4 uv_rect = region_enabled_ ? glm::vec4(glm::vec2(region_.x, region_.y) / tex, glm::vec2(region_.z, region_.w) / tex)
                                              : glm::vec4(0, 0, 1, 1);
    if (!quad_) quad_ = unit_quad();
    // Looked up on each fill because the picture or the look may have changed; storing the result
    // keeps the weak cache entry alive.
    material_ = shared_material(texture_, look_.billboard, look_.no_depth_test, look_.unshaded, look_.double_sided, look_.priority);
    inst.mesh = quad_;
    inst.quad_rect = {centre, size};
    inst.uv_rect = uv_rect;
    inst.color = tint_;
    inst.material_override = material_override() ? material_override() : material_;
}

}  // namespace eng

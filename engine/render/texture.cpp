#include "engine/render/texture.h"

#include <filesystem>
#include <map>

#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/render/gpu_context.h"

namespace eng {
namespace {
std::map<std::string, std::function<Image()>>& stand_ins() {
    static std::map<std::string, std::function<Image()>> table;
    return table;
}
std::map<std::string, std::weak_ptr<Texture>>& cache() {
    static std::map<std::string, std::weak_ptr<Texture>> table;
    return table;
}
std::string resolve(const std::string& path) {
    std::filesystem::path p(path);
    if (p.is_absolute()) return path;
    return (std::filesystem::path(VH_DATA_DIR) / p).string();
}
}  // namespace

Texture::Texture(Image image) : image_(std::move(image)) {}

Texture::~Texture() { context_.release(GlObjectKind::Texture, gl_name_); }

std::shared_ptr<Texture> Texture::from_image(Image image) { return std::make_shared<Texture>(std::move(image)); }

std::shared_ptr<Texture> Texture::from_rgba(int width, int height, const std::uint8_t* pixels) {
    return from_image(Image::from_rgba(width, height, pixels));
}

void Texture::register_stand_in(const std::string& path, std::function<Image()> make) {
    stand_ins()[path] = std::move(make);
    cache().erase(path);
}

// The key is the path as given, so a relative and an absolute spelling of one file give two
// textures. Failures are not cached: each new call searches and logs again.
std::shared_ptr<Texture> Texture::load(const std::string& path) {
    if (auto it = cache().find(path); it != cache().end())
        if (auto alive = it->second.lock()) return alive;
    std::shared_ptr<Texture> out;
    std::error_code ec;
    const std::string file = resolve(path);
    if (std::filesystem::is_regular_file(file, ec)) {
        if (auto image = Image::load(file)) out = from_image(std::move(*image));
    }
    if (!out) {
        if (auto it = stand_ins().find(path); it != stand_ins().end()) out = from_image(it->second());
    }
    if (!out) {
        log_warning("render: texture not found: " + path);
        return nullptr;
    }
    cache()[path] = out;
    return out;
}

void Texture::update(Image image) {
    image_ = std::move(image);
    dirty_ = true;
}

void Texture::set_linear_filter(bool on) {
    if (linear_ != on) dirty_ = true;
    linear_ = on;
}

void Texture::set_repeat(bool on) {
    if (repeat_ != on) dirty_ = true;
    repeat_ = on;
}

std::uint32_t Texture::gl_name() {
    if (!gpu_ready() || image_.empty()) return 0;
    // A name means nothing in another context, so the old one is released through its own context
    // and dirty_ forces a full upload here.
    if (gl_name_ && !context_.is_current()) {
        context_.release(GlObjectKind::Texture, gl_name_);
        gl_name_ = 0;
        dirty_ = true;
    }
    if (!dirty_) return gl_name_;
    if (!gl_name_) {
        GLuint name = 0;
        glGenTextures(1, &name);
        gl_name_ = name;
        context_ = GlContextRef::current();
    }
    glBindTexture(GL_TEXTURE_2D, gl_name_);
    // Rows are tightly packed. With an alignment of 8 left set elsewhere, a 3 pixel wide image (12
    // bytes a row) would be read as 16 bytes a row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image_.width(), image_.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image_.data().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear_ ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear_ ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = repeat_ ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    dirty_ = false;
    return gl_name_;
}

}  // namespace eng

#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/gl_context_ref.h"
#include "engine/render/image.h"

namespace eng {

// A picture for materials, sprites and the UI. The pixels stay on the CPU (so headless runs keep
// sizes and contents); the GL texture is made on first use once a context exists.
class Texture {
public:
    explicit Texture(Image image);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> from_image(Image image);
    static std::shared_ptr<Texture> from_rgba(int width, int height, const std::uint8_t* pixels);
    // Loads the file at `path` (absolute, or relative to the data folder); when it is missing, the
    // stand-in registered for that path; nullptr and a log line when neither exists. Cached by path.
    static std::shared_ptr<Texture> load(const std::string& path);
    static void register_stand_in(const std::string& path, std::function<Image()> make);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    const Image& image() const { return image_; }
    // Replaces the pixels; the GL copy follows on next use.
    void update(Image image);

    void set_linear_filter(bool on);
    bool linear_filter() const { return linear_; }
    void set_repeat(bool on);
    bool repeat() const { return repeat_; }

    // The GL name in the context current on this thread, uploading first if needed; 0 when no
    // context is current here. A copy made in another context is released through it.
    std::uint32_t gl_name();

private:
    Image image_;
    std::uint32_t gl_name_ = 0;
    GlContextRef context_;  // the one gl_name_ belongs to
    bool dirty_ = true;
    bool linear_ = true;
    bool repeat_ = true;
};

}  // namespace eng

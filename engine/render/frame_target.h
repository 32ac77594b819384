#pragma once
#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "engine/render/image.h"

namespace eng {

// The offscreen frame: a multisampled colour+depth buffer the 3D pass draws into, resolved into a
// plain colour texture that the overlay draws onto, that is shown on the window and captured.
// Without multisampling and at full scale the 3D pass draws straight into the final texture.
// A window's frame that need not be kept (no captures) has the window's own buffer as its final
// image: the scene resolves into it (or is drawn there) and nothing is copied after the overlay.
class FrameTarget {
public:
    ~FrameTarget();
    // (Re)makes the buffers when the size, sample count or final buffer changes. False with a log
    // line on failure.
    bool ensure(glm::ivec2 scene_size, glm::ivec2 final_size, int samples, bool final_on_window = false);
    void bind_scene();
    // Resolves the multisampled scene into the final image (scaling if the 3D pass is smaller);
    // nothing to do when the scene is drawn into the final image.
    void resolve();
    void bind_final();
    void blit_to_window(glm::ivec2 window_size);
    // Nullopt when the final image is the window's (not kept after it is shown).
    std::optional<Image> read_final() const;
    glm::ivec2 scene_size() const { return scene_size_; }
    glm::ivec2 final_size() const { return final_size_; }

private:
    void release();
    // The multisampled or smaller buffers of the 3D pass, of the current size and samples.
    bool make_scene_buffers();
    bool resolves_into_window() const;
    glm::ivec2 scene_size_{0}, final_size_{0};
    int samples_ = 0;
    bool scene_is_final_ = false;
    bool made_ = false;
    bool final_on_window_ = false;
    // A resolve into the window's buffer was refused: the frame goes through the final texture.
    bool window_resolve_failed_ = false;
    std::uint32_t scene_fbo_ = 0, scene_color_ = 0, scene_depth_ = 0;
    std::uint32_t mid_fbo_ = 0, mid_color_ = 0;  // only when scene and final sizes differ
    std::uint32_t final_fbo_ = 0, final_color_ = 0, final_depth_ = 0;
};

}  // namespace eng

/*
 * Makes the buffers a frame passes through and moves the picture between them. ensure() picks the
 * path and must succeed first; a frame then goes through bind_scene(), resolve(), bind_final() and
 * blit_to_window(). scene_is_final_ turns resolve() into a no-op, final_on_window_ does the same
 * for blit_to_window(), and a nonzero mid_fbo_ splits the resolve in two. When the window is the
 * final image final_fbo_ stays 0, GL's name for the window's framebuffer, so the same binding code
 * serves both cases.
 */
#include "engine/render/frame_target.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/gl.h"

namespace eng {

FrameTarget::~FrameTarget() { release(); }

// Names still 0 are ignored by the glDelete calls, so a half-made set is cleared up too. With
// neither framebuffer made no GL call happens at all; the mid buffer needs no test, as it is only
// made along with the scene buffers. Clearing made_ forces the next ensure() to build anew.
void FrameTarget::release() {
    GLuint fbos[3] = {scene_fbo_, mid_fbo_, final_fbo_};
    GLuint rbs[4] = {scene_color_, scene_depth_, mid_color_, final_depth_};
    GLuint tex = final_color_;
    if (scene_fbo_ || final_fbo_) {
        glDeleteFramebuffers(3, fbos);
        glDeleteRenderbuffers(4, rbs);
        glDeleteTextures(1, &tex);
    }
    scene_fbo_ = scene_color_ = scene_depth_ = mid_fbo_ = mid_color_ = final_fbo_ = final_color_ = final_depth_ = 0;
    scene_size_ = final_size_ = glm::ivec2(0);
    made_ = false;
}

namespace {
// Depth bits of the window's own buffer (0 when it has none or the driver will not say).
GLint window_depth_bits() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL keeps errors until they are read, so old ones are drained here; otherwise the check after
    // the query could report an earlier call's error.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
    return glGetError() == GL_NO_ERROR ? bits : 0;
}
}  // namespace

// Reads samples_ and scene_size_, so ensure() sets them first. The names go into the members
// before the completeness check, which lets release() free them on failure.
bool FrameTarget::make_scene_buffers() {
    GLuint ids[3];
    glGenFramebuffers(1, &ids[0]);
    glGenRenderbuffers(2, &ids[1]);
    scene_fbo_ = ids[0], scene_color_ = ids[1], scene_depth_ = ids[2];
    glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
    glBindRenderbuffer(GL_RENDERBUFFER, scene_color_);
    // RGBA8 like the mid buffer and the final texture, so a resolve into either stays within one
    // format.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, scene_size_.x, scene_size_.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scene_color_);
    glBindRenderbuffer(GL_RENDERBUFFER, scene_depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, scene_size_.x, scene_size_.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, scene_depth_);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Some drivers (GLES) resolve only between buffers of one format; the window's may differ. Tried
// on one pixel, which the frame's own resolve then covers.
bool FrameTarget::resolves_into_window() const {
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    const bool ok = glGetError() == GL_NO_ERROR;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

bool FrameTarget::ensure(glm::ivec2 scene_size, glm::ivec2 final_size, int samples, bool final_on_window) {
    scene_size = glm::max(scene_size, glm::ivec2(1));
    final_size = glm::max(final_size, glm::ivec2(1));
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    // Asking for more samples than the driver has would fail the storage call: 8 with a limit of 4
    // becomes 4. The clamped count is the one compared and stored, so the same request matches
    // next time.
    samples = std::clamp(samples, 0, static_cast<int>(max_samples));
    // Once the window has refused a resolve, the request is turned down before the comparison
    // below. Without this a caller that keeps asking for the window would never match the stored
    // state, and the buffers would be remade on each call.
    final_on_window = final_on_window && !window_resolve_failed_;
    if (made_ && scene_size == scene_size_ && final_size == final_size_ && samples == samples_ &&
        final_on_window == final_on_window_)
        return true;
    release();
    scene_size_ = scene_size;
    final_size_ = final_size;
    samples_ = samples;
    final_on_window_ = final_on_window;
    // A resolve would be a plain copy of the whole frame.
    scene_is_final_ = samples == 0 && scene_size == final_size && (!final_on_window || window_depth_bits() >= 16);

    bool ok = scene_is_final_ || make_scene_buffers();
    GLuint ids[3];
    // The extra step exists only for a scaled scene, such as 960x540 shown at 1920x1080. It is
    // single-sampled and of the scene's size, so the multisample resolve has an equal-sized
    // target.
    if (!scene_is_final_ && scene_size != final_size) {
        glGenFramebuffers(1, &ids[0]);
        glGenRenderbuffers(1, &ids[1]);
        mid_fbo_ = ids[0], mid_color_ = ids[1];
        glBindFramebuffer(GL_FRAMEBUFFER, mid_fbo_);
        glBindRenderbuffer(GL_RENDERBUFFER, mid_color_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, scene_size.x, scene_size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mid_color_);
        ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    if (final_on_window) {
        if (!ok) {
            log_error("render: could not make the frame buffers");
            release();
            return false;
        }
        // With a mid buffer the multisample resolve ends there and the window only gets a
        // single-sampled blit, so the trial is needed just for the direct path.
        if (samples > 0 && !mid_fbo_ && !resolves_into_window()) {
            window_resolve_failed_ = true;
            log_info("render: the window's buffer takes no multisample resolve; frames go through a texture");
            // Starts over with a final texture; the nested call releases the scene buffers made
            // above. It cannot come back here, since final_on_window is now false. The sizes are
            // passed by value, so that release() does not zero them.
            return ensure(scene_size, final_size, samples, false);
        }
        made_ = true;
        return true;
    }
    glGenFramebuffers(1, &ids[0]);
    glGenTextures(1, &ids[1]);
    glGenRenderbuffers(1, &ids[2]);
    final_fbo_ = ids[0], final_color_ = ids[1], final_depth_ = ids[2];
    glBindTexture(GL_TEXTURE_2D, final_color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, final_size.x, final_size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and this texture has level 0 only, so it would
    // count as incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, final_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, final_color_, 0);
    // Depth and stencil for the 3D pass when it draws here, and for the overlay (clipping).
    glBindRenderbuffer(GL_RENDERBUFFER, final_depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, final_size.x, final_size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, final_depth_);
    // Carries over the result of the scene and mid buffers, so one failure anywhere drops the
    // whole set.
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) {
        log_error("render: could not make the frame buffers");
        release();
        return false;
    }
    made_ = true;
    return true;
}

void FrameTarget::bind_scene() {
    glBindFramebuffer(GL_FRAMEBUFFER, scene_is_final_ ? final_fbo_ : scene_fbo_);
    glViewport(0, 0, scene_size_.x, scene_size_.y);
}

void FrameTarget::resolve() {
    if (scene_is_final_) return;
    if (mid_fbo_) {
        // Multisample resolves need equal sizes: resolve first, then scale.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mid_fbo_);
        glBlitFramebuffer(0, 0, scene_size_.x, scene_size_.y, 0, 0, scene_size_.x, scene_size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mid_fbo_);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_fbo_);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, final_fbo_);
    // Without a mid buffer the sizes are equal and nearest copies pixel for pixel. With one, a
    // 960x540 scene was first resolved at 960x540 and is stretched here to 1920x1080 with linear
    // filtering.
    glBlitFramebuffer(0, 0, scene_size_.x, scene_size_.y, 0, 0, final_size_.x, final_size_.y, GL_COLOR_BUFFER_BIT,
                      mid_fbo_ ? GL_LINEAR : GL_NEAREST);
}

void FrameTarget::bind_final() {
    glBindFramebuffer(GL_FRAMEBUFFER, final_fbo_);
    glViewport(0, 0, final_size_.x, final_size_.y);
}

void FrameTarget::blit_to_window(glm::ivec2 window_size) {
    if (final_on_window_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, final_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Linear filtering is used only when the window's size differs from the final image's; at
    // equal sizes nearest keeps the pixels exact.
    glBlitFramebuffer(0, 0, final_size_.x, final_size_.y, 0, 0, window_size.x, window_size.y, GL_COLOR_BUFFER_BIT,
                      window_size == final_size_ ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::optional<Image> FrameTarget::read_final() const {
    // final_fbo_ is also 0 before the first successful ensure(), so there is nothing to read then
    // either.
    if (!final_fbo_ || final_on_window_) return std::nullopt;
    const int w = final_size_.x, h = final_size_.y;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, final_fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The copy below turns the rows over: with h = 3, image row 0 takes GL row 2, row 1 takes row
    // 1 and row 2 takes row 0.
    Image image(w, h);
    // GL rows start at the bottom.
    for (int y = 0; y < h; ++y)
        std::memcpy(&image.data()[static_cast<std::size_t>(y) * w * 4], &pixels[static_cast<std::size_t>(h - 1 - y) * w * 4], static_cast<std::size_t>(w) * 4);
    return image;
}

}  // namespace eng

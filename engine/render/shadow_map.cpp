/*
 * Owns a depth texture and the framebuffer that renders into it, which are made, replaced and
 * deleted together. ensure() must have succeeded before bind_for_drawing(), which would otherwise
 * bind framebuffer 0 with an empty viewport.
 */
#include "engine/render/shadow_map.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/gl.h"

namespace eng {

ShadowMap::~ShadowMap() { release(); }

void ShadowMap::release() {
    if (fbo_) {
        GLuint fbo = fbo_, tex = texture_;
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &tex);
    }
    fbo_ = texture_ = 0;
    size_ = 0;
}

bool ShadowMap::ensure(int size) {
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    // Clamped before the comparison below, so asking for 16384 where the limit is 8192 doesn't
    // remake the map on every call.
    size = std::clamp(size, 1, std::max(1, static_cast<int>(max_size)));
    if (fbo_ && size == size_) return true;
    release();
    GLuint ids[2] = {0, 0};
    glGenTextures(1, &ids[0]);
    glGenFramebuffers(1, &ids[1]);
    texture_ = ids[0];
    fbo_ = ids[1];
    size_ = size;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Lookups now return the result of reference <= stored depth, 1 meaning lit, instead of the
    // depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment to write or read.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        log_error("render: could not make the shadow map");
        // Resets the names and size, so the next call tries again instead of returning early.
        release();
        return false;
    }
    return true;
}

void ShadowMap::bind_for_drawing() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
}

}  // namespace eng

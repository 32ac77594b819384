/*
 * Deletes GL objects on behalf of whoever drops them, on any thread. release() deletes at once if
 * the owning context is current, otherwise it queues the name in that context's state, and
 * flush_released() later deletes what was queued.
 */
#include "engine/render/gl_context_ref.h"

#include "engine/render/gl.h"
#include "engine/render/gpu_context.h"

namespace eng {

void delete_gl_object(GlObjectKind kind, std::uint32_t name) {
    GLuint n = name;
    switch (kind) {
        case GlObjectKind::Buffer: glDeleteBuffers(1, &n); break;
        case GlObjectKind::VertexArray: glDeleteVertexArrays(1, &n); break;
        case GlObjectKind::Texture: glDeleteTextures(1, &n); break;
        case GlObjectKind::Program: glDeleteProgram(n); break;
        case GlObjectKind::Framebuffer: glDeleteFramebuffers(1, &n); break;
        case GlObjectKind::Renderbuffer: glDeleteRenderbuffers(1, &n); break;
        case GlObjectKind::Query: glDeleteQueries(1, &n); break;
    }
}

void GlContextState::queue_release(GlObjectKind kind, std::uint32_t name) {
    std::lock_guard lock(mutex_);
    queued_.emplace_back(kind, name);
}

void GlContextState::flush_released() {
    std::vector<std::pair<GlObjectKind, std::uint32_t>> now;
    {
        std::lock_guard lock(mutex_);
        // Takes the whole queue under the lock and deletes after letting go of it, so other
        // threads can queue names during the GL calls.
        now.swap(queued_);
    }
    for (const auto& [kind, name] : now) delete_gl_object(kind, name);
}

std::size_t GlContextState::queued_count() const {
    std::lock_guard lock(mutex_);
    return queued_.size();
}

GlContextRef GlContextRef::current() {
    GpuContext* c = GpuContext::current();
    return c ? c->ref() : GlContextRef();
}

bool GlContextRef::is_current() const {
    GpuContext* c = GpuContext::current();
    auto state = state_.lock();
    // Compares the shared states, not the contexts. The test of `state` matters: two expired
    // references would both lock to null and look equal.
    return c && state && c->ref().state_.lock() == state;
}

void GlContextRef::release(GlObjectKind kind, std::uint32_t name) const {
    if (!name) return;
    auto state = state_.lock();
    if (!state) return;  // the context took its objects with it
    if (is_current()) delete_gl_object(kind, name);
    else state->queue_release(kind, name);
}

}  // namespace eng

#pragma once
// Which GL context made a GL object. An object is deleted through the context that made it:
// at once when that context is current on the calling thread, queued until it next is current
// otherwise, and forgotten (left to the driver) once the context is gone. GL calls happen only
// on the thread a context is current on; elsewhere there is no current context to make with.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace eng {

enum class GlObjectKind { Buffer, VertexArray, Texture, Program, Framebuffer, Renderbuffer, Query };

// The life of one GL context, shared by the context and weakly by everything it made.
class GlContextState {
public:
    // Deletes what other threads or contexts released meanwhile; the context must be current.
    void flush_released();
    void queue_release(GlObjectKind kind, std::uint32_t name);
    std::size_t queued_count() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<GlObjectKind, std::uint32_t>> queued_;
};

// A weak reference to the context that made an object; empty when made with none current.
class GlContextRef {
public:
    GlContextRef() = default;
    // The context current on this thread (empty when there is none).
    static GlContextRef current();

    // Its context still exists.
    bool alive() const { return !state_.expired(); }
    // Its context exists and is current on this thread, so GL objects of it may be used here.
    bool is_current() const;
    // Deletes `name` through its context (see the file comment). A zero name or empty ref is a no-op.
    void release(GlObjectKind kind, std::uint32_t name) const;
    void reset() { state_.reset(); }

private:
    friend class GpuContext;
    explicit GlContextRef(std::weak_ptr<GlContextState> state) : state_(std::move(state)) {}
    std::weak_ptr<GlContextState> state_;
};

// Deletes one GL object in the current context.
void delete_gl_object(GlObjectKind kind, std::uint32_t name);

}  // namespace eng

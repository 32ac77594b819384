// The renderer: GL set-up, one frame's passes and read-back.
//
// Sections
//   Vertex upload ........ upload_surface, ensure_uploaded
//   Material state ....... apply_modes
//   Life cycle ........... Renderer::create, ~Renderer, settings, overlays
//   Frame ................ draw_frame, read_gpu_timer
//   Scene set-up ......... draw_scene, prepare_lists (the shadow pass is in renderer_shadow.cpp)
//   (the main pass, draw_batches and its phases, is in renderer_main_pass.cpp)
//   Read-back ............ wait_idle, capture
#include "engine/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/render/bone_palette_texture.h"
#include "engine/render/frame_target.h"
#include "engine/render/gl.h"
#include "engine/render/gpu_context.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader_library.h"
#include "engine/render/glsl_material.h"
#include "engine/render/shadow_map.h"
#include "engine/render/texture.h"

namespace eng {
namespace {
// ---- Vertex upload ----------------------------------------------------------------------------
using Clock = std::chrono::steady_clock;
// The clock is steady, so a change of the system time cannot make a span negative.
double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }
// CPU time this thread has used, in milliseconds (a driver's own threads are not in it).
double thread_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // Seconds and nanoseconds both become milliseconds: 1 s and 500,000,000 ns give 1000 + 500 =
    // 1500.
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Floats in one interleaved vertex: 3 position, 3 normal, 2 uv, 4 colour, 4 bone indices and 4
// bone weights. The row and the sizes table in upload_surface must add up to this number and keep
// the same order.
constexpr int VERTEX_FLOATS = 20;

// Packs the separate arrays into one interleaved vertex buffer, builds an index buffer and records
// both in a vertex array. It overwrites s.gpu without freeing what was there, so ensure_uploaded
// releases the old objects first. A GL context must be current.
void upload_surface(MeshSurface& s) {
    const SurfaceArrays& a = s.arrays;
    const std::size_t n = a.positions.size();
    std::vector<float> data(n * VERTEX_FLOATS);
    for (std::size_t i = 0; i < n; ++i) {
        float* v = &data[i * VERTEX_FLOATS];
        const glm::vec3 p = a.positions[i];
        // Positions decide the vertex count; a shorter or empty array is filled with defaults from
        // its end onwards: normal up, uv zero, colour white, bones and weights zero.
        const glm::vec3 nr = i < a.normals.size() ? a.normals[i] : glm::vec3(0, 1, 0);
        const glm::vec2 uv = i < a.uvs.size() ? a.uvs[i] : glm::vec2(0);
        const glm::vec4 c = i < a.colors.size() ? a.colors[i] : glm::vec4(1);
        // Indices are clamped so that a vertex cannot point outside a palette of MAX_BONES. They
        // travel as floats like the rest of the row.
        const glm::vec4 b = i < a.bone_indices.size() ? glm::vec4(glm::clamp(a.bone_indices[i], 0, MAX_BONES - 1)) : glm::vec4(0);
        const glm::vec4 w = i < a.bone_weights.size() ? a.bone_weights[i] : glm::vec4(0);
        const float row[VERTEX_FLOATS] = {p.x, p.y, p.z, nr.x, nr.y, nr.z, uv.x, uv.y, c.r, c.g,
                                          c.b, c.a, b.x, b.y, b.z, b.w, w.x, w.y, w.z, w.w};
        std::copy(row, row + VERTEX_FLOATS, v);
    }
    std::vector<std::uint32_t> indices = a.indices;
    // A surface without indices gets 0, 1, 2 and so on, because draw_instanced only issues indexed
    // draws.
    if (indices.empty())
        for (std::uint32_t i = 0; i < n; ++i) indices.push_back(i);

    GLuint vao = 0, buffers[2] = {0, 0};
    glGenVertexArrays(1, &vao);
    glGenBuffers(2, buffers);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const GLsizei stride = VERTEX_FLOATS * sizeof(float);
    const int sizes[6] = {3, 3, 2, 4, 4, 4};
    int offset = 0;
    for (int i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        // The offset counts floats and is turned into bytes here. With a stride of 80 bytes the
        // six attributes start at bytes 0, 12, 24, 32, 48 and 64.
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset * sizeof(float))));
        offset += sizes[i];
    }
    // Locations 8 to 15 hold per-instance data, and a divisor of 1 advances them once per
    // instance. Only the enabling is stored now; draw_instanced sets their pointers, since the
    // buffer and the first row change from batch to batch.
    for (int i = 8; i <= 15; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    // The element buffer binding is part of the vertex array's state, so it has to be made while
    // the vertex array is still bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    // The current context is stored with the names because GL names mean nothing in another
    // context.
    s.gpu = {vao, buffers[0], buffers[1], static_cast<std::int32_t>(indices.size()), true, GlContextRef::current()};
}

// Made on first draw, and again in a new context after the old one was lost.
void ensure_uploaded(MeshSurface& s) {
    if (s.gpu.ready()) return;
    Mesh::release_gpu(s);
    upload_surface(s);
}

// ---- Material state ---------------------------------------------------------------------------

glm::vec3 filmic(glm::vec3 x) {
    const float A = 0.22f, B = 0.30f, C = 0.10f, D = 0.20f, E = 0.01f, F = 0.30f;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}

}  // namespace

// Sets blending, depth writes, culling and depth testing either way on each call, so a batch does
// not depend on what the one before it left behind. The additive flag counts only together with
// transparent.
void Renderer::apply_modes(const DrawModes& m) {
    if (m.transparent) {
        glEnable(GL_BLEND);
        // Additive colour is scaled by source alpha and added, while the target's alpha stays as
        // it was. The ordinary mode below accumulates coverage instead: alpha 0.5 over 0.5 gives
        // 0.5 + 0.5 * 0.5 = 0.75.
        if (m.additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still tested against depth but do not write it, so they cannot
        // hide something drawn after them.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    if (m.double_sided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    // In GL, switching the depth test off also stops depth writes, so an opaque material with
    // no_depth_test leaves no depth either, whatever the mask says.
    if (m.no_depth_test) glDisable(GL_DEPTH_TEST);
    else glEnable(GL_DEPTH_TEST);
}

// ---- Life cycle -------------------------------------------------------------------------------
std::unique_ptr<Renderer> Renderer::create(const RenderSettings& settings) {
    // The constructor is private, so std::make_unique cannot reach it.
    auto r = std::unique_ptr<Renderer>(new Renderer());
    r->viewport_ = glm::max(settings.size, glm::ivec2(1));
    r->msaa_ = settings.msaa_samples;
    r->frame_on_window_ = settings.backend == RenderBackend::Window && !settings.keep_frame;
    r->set_shadow_map_size(settings.shadow_map_size);
    r->world_.environment = std::make_shared<Environment>();
    if (settings.backend == RenderBackend::Window) {
        r->owned_context_ = GpuContext::for_window(settings.window);
        r->context_ = r->owned_context_.get();
        if (r->context_) {
            r->context_->set_vsync(settings.vsync);
            // The window's real drawable size replaces the requested one; the minimum of 1 covers
            // a window with no area.
            r->viewport_ = glm::max(r->context_->drawable_size(), glm::ivec2(1));
        }
    } else if (settings.backend == RenderBackend::Offscreen && settings.own_context) {
        r->owned_context_ = GpuContext::offscreen_owned(settings.prefer_gles);
        r->context_ = r->owned_context_.get();
    } else if (settings.backend == RenderBackend::Offscreen) {
        r->context_ = GpuContext::offscreen(settings.prefer_gles);
    }
    if (settings.backend != RenderBackend::Null && !r->context_) log_warning("render: drawing nothing (no GL context)");
    // Returning here leaves backend_ at Null, so the renderer reports itself headless, and the GL
    // members below stay empty. The other methods test context_ before they touch those members.
    if (!r->context_) return r;

    r->backend_ = settings.backend;
    r->target_ = std::make_unique<FrameTarget>();
    r->shaders_ = std::make_unique<ShaderLibrary>(r->context_->shader_prefix());
    r->shadow_map_ = std::make_unique<ShadowMap>();
    r->palettes_ = std::make_unique<BonePaletteTexture>();
    r->shadow_palettes_ = std::make_unique<BonePaletteTexture>();
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    r->instance_buffer_ = buffers[0];
    r->shadow_instance_buffer_ = buffers[1];
    // Time stamp queries are core in desktop GL 3.3; on GLES they come from an extension that has
    // to be looked up.
    r->timer_supported_ = r->context_->api() == GpuApi::Desktop33 || epoxy_has_gl_extension("GL_EXT_disjoint_timer_query");
    return r;
}

Renderer::~Renderer() {
    if (!context_) return;
    // GL objects can only be deleted in the context that owns them, so it is made current first
    // and the owners are reset here, while it surely is, rather than by the member destructors
    // later.
    context_->make_current();
    shaders_.reset();
    target_.reset();
    shadow_map_.reset();
    palettes_.reset();
    shadow_palettes_.reset();
    white_texture_.reset();
    GLuint buffers[2] = {instance_buffer_, shadow_instance_buffer_};
    glDeleteBuffers(2, buffers);
    // Queries are generated on the first timed frame, so a zero name means there are none to
    // delete.
    if (timer_queries_[0]) glDeleteQueries(4, timer_queries_);
}

GpuApi Renderer::api() const { return context_ ? context_->api() : GpuApi::Desktop33; }

void Renderer::set_viewport_size(glm::ivec2 size) {
    // Limited to 1..8192 on both axes. For a window the call has no effect, as draw_frame reads
    // the size from the context.
    if (backend_ != RenderBackend::Window) viewport_ = glm::clamp(size, glm::ivec2(1), glm::ivec2(8192));
}

void Renderer::set_render_scale(float scale) { render_scale_ = std::clamp(scale, 0.25f, 1.0f); }

bool Renderer::set_vsync(bool on) { return context_ && context_->set_vsync(on); }

int Renderer::add_overlay(OverlayFn fn, int order) {
    const int handle = next_overlay_++;
    // The map sorts by order, then by handle, so overlays of equal order run in the order they
    // were added. Handles 1, 2 and 3 with orders 5, 0 and 5 run as 2, 1, 3.
    overlays_[{order, handle}] = std::move(fn);
    return handle;
}

void Renderer::remove_overlay(int handle) {
    // The handle is the second half of the key, so it has to be searched for. An unknown handle
    // changes nothing.
    for (auto it = overlays_.begin(); it != overlays_.end(); ++it)
        if (it->first.second == handle) {
            overlays_.erase(it);
            return;
        }
}

// ---- Frame ------------------------------------------------------------------------------------
void Renderer::stamp_time(std::uint32_t query) {
    if (context_->api() == GpuApi::Desktop33) glQueryCounter(query, GL_TIMESTAMP);
    else glQueryCounterEXT(query, GL_TIMESTAMP_EXT);
}

// Collects the time of the frame before and stamps the start of this one. Two pairs of queries
// alternate, so the pair being read is not the pair being written: in frame 3, pair 0 from frame 2
// is read and pair 1 gets the new start. draw_frame adds the matching end stamp after the
// overlays.
void Renderer::read_gpu_timer() {
    // Time stamps at both ends rather than an elapsed-time query, which llvmpipe sometimes
    // reports from a start it never took.
    if (!timer_queries_[0]) glGenQueries(4, timer_queries_);
    const int previous = (timer_frame_ + 1) % 2;
    GLuint available = 0;
    // Asking for availability does not wait, whereas reading an unfinished result would stall. The
    // end stamp was issued last, so once it is ready the start is too. In frame 0 nothing has been
    // stamped yet, and available stays 0.
    if (timer_frame_ > 0) glGetQueryObjectuiv(timer_queries_[previous * 2 + 1], GL_QUERY_RESULT_AVAILABLE, &available);
    if (available) {
        GLuint64 start_ns = 0, end_ns = 0;
        const bool desktop = context_->api() == GpuApi::Desktop33;
        for (int i = 0; i < 2; ++i) {
            GLuint64& out = i == 0 ? start_ns : end_ns;
            if (desktop) glGetQueryObjectui64v(timer_queries_[previous * 2 + i], GL_QUERY_RESULT, &out);
            else glGetQueryObjectui64vEXT(timer_queries_[previous * 2 + i], GL_QUERY_RESULT, &out);
        }
        // The values are unsigned, so a reversed pair would wrap to a huge number; it is dropped
        // and the last time kept. Stamps of 5,000,000 and 12,500,000 ns give 7.5 ms.
        if (end_ns >= start_ns) last_gpu_ms_ = static_cast<double>(end_ns - start_ns) / 1.0e6;
    }
    stamp_time(timer_queries_[(timer_frame_ % 2) * 2]);
}

void Renderer::draw_frame() {
    const auto start = Clock::now();
    const double cpu_start = thread_cpu_ms();
    // A window may have been resized since the last frame, so its size is taken before the screen
    // boxes and the camera use it.
    if (backend_ == RenderBackend::Window && context_) viewport_ = glm::max(context_->drawable_size(), glm::ivec2(1));
    world_.time = static_cast<double>(clock::ticks_usec()) / 1.0e6;
    world_.flush_sync();
    world_.update_screen_boxes(glm::vec2(viewport_));
    stats_ = {};
    CameraData* camera = world_.current_camera_data();
    // Without GL the list is still built, against the viewport size, so that the object count is
    // available.
    if (!context_) {
        if (camera) {
            list_.build(world_, *camera, glm::vec2(viewport_));
            stats_.objects = list_.objects;
        }
        stats_.setup_ms = ms_since(start);
        return;
    }
    context_->make_current();
    // The cast drops fractions: 1280 x 720 at scale 0.5 gives 640 x 360. A 1 x 1 viewport at 0.25
    // would give 0, hence the minimum of 1.
    const glm::ivec2 scene = glm::max(glm::ivec2(glm::vec2(viewport_) * render_scale_), glm::ivec2(1));
    // Without a usable target the frame ends before any time stamp is issued, so the query pairs
    // stay matched. drawn_ keeps its earlier value.
    if (!target_->ensure(scene, viewport_, msaa_, frame_on_window_)) return;

    if (timing_ && timer_supported_) read_gpu_timer();
    draw_scene(camera);
    target_->resolve();
    target_->bind_final();
    if (!overlays_.empty()) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // A callback may add or remove overlays; run over a copy.
        auto calls = overlays_;
        for (auto& [key, fn] : calls) {
            if (fn) fn(viewport_);
            // A callback may have bound a frame buffer of its own, so the final one is bound again
            // for the next. The blend and depth state is set once, before the loop.
            target_->bind_final();
        }
    }
    if (timing_ && timer_supported_) {
        stamp_time(timer_queries_[(timer_frame_ % 2) * 2 + 1]);
        // Advances only after the end stamp, so both stamps of a frame use the same pair. The time
        // reported comes from an earlier frame.
        ++timer_frame_;
        stats_.gpu_ms = last_gpu_ms_;
    }
    if (backend_ == RenderBackend::Window) {
        target_->blit_to_window(viewport_);
        context_->present();
    } else if (timing_) {
        // Nothing else submits offscreen work; without this the timer query never completes.
        glFlush();
    }
    drawn_ = true;
    if (timing_) {
        stats_.cpu_ms = thread_cpu_ms() - cpu_start;
        stats_.wall_ms = ms_since(start);
    }
}

// ---- Scene set-up -----------------------------------------------------------------------------
namespace {
// Instance rows and palettes of one list into their buffer and texture.
void upload_list(DrawList& list, std::uint32_t buffer, BonePaletteTexture& palettes) {
    // Surfaces go first because uploading one binds its own vertex buffer to GL_ARRAY_BUFFER,
    // which would displace the instance buffer bound next.
    for (DrawBatch& b : list.batches) ensure_uploaded(*b.surface);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Replaces the buffer's whole contents. The main and shadow lists therefore need separate
    // buffers: both are uploaded before either pass draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.rows.size() * sizeof(float)), list.rows.data(), GL_STREAM_DRAW);
    if (!list.palettes.empty()) palettes.upload(list.palettes);
}
}  // namespace

void Renderer::draw_scene(const CameraData* camera) {
    const auto setup_start = Clock::now();
    const Environment fallback_env;
    // The camera's environment wins over the world's, and plain defaults serve when neither is
    // set. The fallback is a local that outlives the pass, which keeps only a pointer to it.
    const Environment& env = camera && camera->environment ? *camera->environment
                             : world_.environment        ? *world_.environment
                                                         : fallback_env;
    glm::vec3 bg = env.background_color;
    // The background takes on fog by fog_sky_affect: 0 leaves it alone, 1 replaces it with the fog
    // colour, 0.25 keeps three quarters of it.
    if (env.fog_enabled) bg = glm::mix(bg, env.fog_color, std::clamp(env.fog_sky_affect, 0.0f, 1.0f));
    // A cleared background passes through no shader, so the tone curve is applied to it here. A
    // white point below 1 counts as 1, which keeps the divisor at about 0.40 or more.
    if (env.filmic_tonemap) bg = filmic(bg * env.exposure) / filmic(glm::vec3(std::max(env.white, 1.0f)));
    bg = glm::clamp(bg, 0.0f, 1.0f);
    // Cleared each frame so that a sun from the previous frame is not used when there is no camera
    // or no shadow.
    shadow_light_ = nullptr;
    if (camera) prepare_lists(*camera);
    // Every program samples the shadow map, so a depth texture must be there even without shadows.
    if (!shadow_map_->texture()) shadow_map_->ensure(1);
    if (!white_texture_) white_texture_ = Texture::from_image(Image(1, 1, {1, 1, 1, 1}));
    stats_.setup_ms = ms_since(setup_start);
    // Runs before bind_scene, since it draws into the shadow map rather than the scene target.
    if (shadow_light_) draw_shadow_pass(*camera);

    target_->bind_scene();
    // glClear obeys the depth mask; with writes off the depth buffer would keep its old contents.
    glDepthMask(GL_TRUE);
    // Next passes and overlays redraw the same triangles at the same depth.
    glDepthFunc(GL_LEQUAL);
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    // Without a camera nothing reads depth or stencil (overlays draw without them): a screen of
    // interface alone clears only its colour.
    glClear(camera ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
    if (camera) draw_batches(*camera, env);
}

void Renderer::prepare_lists(const CameraData& camera) {
    // Uses the scaled scene size, the same one the main pass projects with, so the target must
    // have been sized already.
    list_.build(world_, camera, glm::vec2(target_->scene_size()));
    upload_list(list_, instance_buffer_, *palettes_);
    stats_.objects = list_.objects;
    stats_.primitives = list_.primitives;
    if (!prepare_shadow(camera)) return;
    upload_list(shadow_list_, shadow_instance_buffer_, *shadow_palettes_);
    // Primitives count both passes, while the object count covers the main list only.
    stats_.primitives += shadow_list_.primitives;
}

// Draws one batch from the rows that upload_list placed in the buffer. The batch's program,
// uniforms and modes must be set beforehand.
void Renderer::draw_instanced(const DrawBatch& batch, std::uint32_t buffer) {
    glBindVertexArray(batch.surface->gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = INSTANCE_ROW_FLOATS * sizeof(float);
    // GL 3.3 and GLES 3.0 have no base-instance draw, so the attribute pointers are moved to the
    // batch's first row instead.
    const std::size_t row = static_cast<std::size_t>(batch.first_row) * INSTANCE_ROW_FLOATS;
    // A row is read as five vec4s (floats 0 to 19, locations 8 to 12), one float (20, location 13)
    // and two vec4s (21 to 28, locations 14 and 15). This must match how the draw list writes its
    // rows.
    for (int i = 0; i < 5; ++i) {
        const std::size_t offset = (row + i * 4) * sizeof(float);
        glVertexAttribPointer(8 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    }
    glVertexAttribPointer(13, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>((row + 20) * sizeof(float)));
    for (int i = 0; i < 2; ++i) {
        const std::size_t offset = (row + 21 + i * 4) * sizeof(float);
        glVertexAttribPointer(14 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    }
    glDrawElementsInstanced(GL_TRIANGLES, batch.surface->gpu.index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.instance_count));
    ++stats_.draw_calls;
}

// ---- Read-back --------------------------------------------------------------------------------
void Renderer::wait_idle() {
    if (!context_) return;
    context_->make_current();
    glFinish();
}

std::optional<Image> Renderer::capture() const {
    // drawn_ is set at the end of a completed frame, so the target is not read before it holds a
    // picture.
    if (!context_ || !drawn_) return std::nullopt;
    context_->make_current();
    return target_->read_final();
}

bool Renderer::capture_png(const std::string& path) const {
    auto image = capture();
    if (!image) {
        log_warning("render: no drawn frame to capture for " + path);
        return false;
    }
    return image->save_png(path);
}

}  // namespace eng

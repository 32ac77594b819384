/*
 * Turns a paint list into OpenGL draw calls, caching programs, textures and buffers between
 * frames. Each paint first makes sure the GL objects belong to the current context, then uploads
 * changed geometry, plans runs of indices that can share a program, and draws them in list order
 * so that blending stays correct. Programs and textures are looked up by serial number, and
 * revision numbers decide whether geometry, pixels or the run plan must be redone. The overlay
 * installed at the end feeds the interface's list into this path.
 */
#include "engine/ui/gl_painter.h"

#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/render/gl_program.h"
#include "engine/render/renderer.h"
#include "engine/ui/interface.h"
#include "engine/ui/ui_material.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace eng {

namespace {

// Positions arrive in design pixels with y down. `u_to_clip` holds 2 / size, so at a width of 800
// x = 400 maps to 400 * 0.0025 - 1 = 0, and y is flipped because clip space points up.
const char* const VERTEX_BODY = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec2 a_local;
layout(location = 3) in vec4 a_color;
layout(location = 4) in float a_mode;
uniform vec2 u_to_clip;
out vec2 v_uv;
out vec2 v_local;
out vec4 v_color;
out float v_mode;
void main() {
    v_uv = a_uv;
    v_local = a_local;
    v_color = a_color;
    v_mode = a_mode;
    gl_Position = vec4(a_pos.x * u_to_clip.x - 1.0, 1.0 - a_pos.y * u_to_clip.y, 0.0, 1.0);
}
)";

// Shared start of every fragment shader here; each program appends its own main(). The mode picks
// colour alone, texture times colour, or the vertex colour with only its alpha scaled by the
// texture.
const char* const FRAGMENT_HEAD = R"(
in vec2 v_uv;
in vec2 v_local;
in vec4 v_color;
in float v_mode;
uniform sampler2D u_texture;
out vec4 frag_color;
vec4 base_color() {
    if (v_mode < 0.5) return v_color;
    vec4 t = texture(u_texture, v_uv);
    if (v_mode < 1.5) return t * v_color;
    return vec4(v_color.rgb, v_color.a * t.a);
}
)";

// This text must come first in each shader, since GLSL accepts nothing but blanks and comments
// before #version. The ES variant also needs a default float precision in fragment shaders.
std::string prefix(bool es) {
    return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

// A flat run smaller than this (design pixels squared) reads the white texel
// with the textured geometry around it: a call of its own would cost more.
constexpr float MIN_FLAT_RUN_AREA = 16384.0f;

// An exact float comparison works only while modes are copied unchanged from vertex to vertex; a
// blended mode would match nothing.
bool is_flat(const PaintVertex& v) { return v.mode == float(FillMode::Flat); }

float triangle_area(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

// Returns 0 on failure after logging the error, and the callers choose a fallback.
GLuint link(const std::string& vs, const std::string& fs) {
    std::string error;
    GLuint p = build_gl_program(vs, fs, error);
    if (!p) log_error("ui: interface shader failed: " + error);
    return p;
}

}  // namespace

GlPainter::~GlPainter() { release_all(); }

// Runs from the destructor and when the context has changed. The run plan is left alone because it
// holds only command numbers and index ranges, no GL names.
void GlPainter::release_all() {
    context_.release(GlObjectKind::VertexArray, vao_);
    for (uint32_t buffer : {vbo_, ibo_}) context_.release(GlObjectKind::Buffer, buffer);
    context_.release(GlObjectKind::Texture, white_);
    for (auto& [serial, t] : textures_) context_.release(GlObjectKind::Texture, t.name);
    context_.release(GlObjectKind::Program, base_program_);
    // Failed programs fall back by sharing another's name, so these comparisons keep one program
    // from being released twice.
    if (plain_program_ != base_program_) context_.release(GlObjectKind::Program, plain_program_);
    if (flat_program_ != plain_program_) context_.release(GlObjectKind::Program, flat_program_);
    for (auto& [serial, program] : material_programs_) context_.release(GlObjectKind::Program, program);
    textures_.clear();
    material_programs_.clear();
    vao_ = vbo_ = ibo_ = white_ = base_program_ = plain_program_ = flat_program_ = 0;
    setup_done_ = setup_failed_ = false;
    uploaded_revision_ = 0;
    // New buffers start empty: the next frame sends everything.
    vertex_mirror_.reset();
    index_mirror_.reset();
    // Comes last, because the releases above still go through this reference.
    context_.reset();
}

bool GlPainter::ensure_setup() {
    // Drawn in a new context (the old one closed or another window): start over there.
    if ((setup_done_ || setup_failed_) && !context_.is_current()) release_all();
    if (setup_done_) return true;
    // A failure is remembered, so broken shaders are not compiled and logged again each frame;
    // only a change of context leads to another try.
    if (setup_failed_) return false;
    context_ = GlContextRef::current();
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    es_ = version && std::strstr(version, "OpenGL ES");
    base_program_ = link(prefix(es_) + VERTEX_BODY,
                         prefix(es_) + FRAGMENT_HEAD + "void main() { frag_color = base_color(); }\n");
    // Without the fill-mode branches software rasterisers take a much faster path.
    plain_program_ = link(prefix(es_) + VERTEX_BODY,
                          prefix(es_) + FRAGMENT_HEAD + "void main() { frag_color = texture(u_texture, v_uv) * v_color; }\n");
    if (!plain_program_) plain_program_ = base_program_;
    // Flat fills read white from the texture: the same colour without the read, the
    // costliest part of a software rasteriser's pixel.
    flat_program_ = link(prefix(es_) + VERTEX_BODY, prefix(es_) + FRAGMENT_HEAD + "void main() { frag_color = v_color; }\n");
    if (!flat_program_) flat_program_ = plain_program_;
    // The plain and flat programs can each be replaced, but the base program is the last fallback,
    // so without it nothing can be drawn.
    if (!base_program_) {
        setup_failed_ = true;
        return false;
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records the index buffer binding, and each glVertexAttribPointer call
    // captures the bound vertex buffer. Binding `vao_` alone therefore restores the whole layout
    // when drawing.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(PaintVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PaintVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PaintVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PaintVertex, local)));
    glEnableVertexAttribArray(3);
    // The colour is four normalised bytes, so 255 reaches the shader as 1.0; the shader's vec4 is
    // still filled from one 32-bit field.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(PaintVertex, color)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PaintVertex, mode)));
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete and not read as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    setup_done_ = true;
    return true;
}

// Without a material shader the base program is used, which handles every fill mode. Otherwise the
// shader's text must define shade(), which receives the base colour and both coordinates.
uint32_t GlPainter::program_for(const UiMaterial* material) {
    if (!material || !material->shader()) return base_program_;
    uint64_t serial = material->shader()->serial();
    auto it = material_programs_.find(serial);
    if (it == material_programs_.end()) {
        GLuint p = link(prefix(es_) + VERTEX_BODY, prefix(es_) + FRAGMENT_HEAD + material->shader()->source() +
                                                       "\nvoid main() { frag_color = shade(base_color(), v_uv, v_local); }\n");
        // A failed link is stored as 0 too, so it is not tried again on each draw.
        it = material_programs_.emplace(serial, p).first;
    }
    // A shader that failed to compile draws as plain interface geometry.
    return it->second ? it->second : base_program_;
}

// Returns a name without promising that it is bound: a cached texture comes back untouched, while
// an upload leaves it bound on the active unit. Callers bind the result themselves.
uint32_t GlPainter::texture_for(const Bitmap* bmp, const std::shared_ptr<Bitmap>& owner) {
    if (!bmp) return white_;
    // A serial seen for the first time creates an entry with name 0, which leads into the creation
    // branch below.
    GlTexture& t = textures_[bmp->serial()];
    if (t.name && t.revision == bmp->revision()) return t.name;
    if (!t.name) {
        glGenTextures(1, &t.name);
        glBindTexture(GL_TEXTURE_2D, t.name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, t.name);
    // Rows are tightly packed. With GL's default alignment of 4, a one-channel bitmap 5 pixels
    // wide would be read as 8 bytes per row, skewing the image and running past its end. The
    // default is put back after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (bmp->channels() == 1) {
        // Coverage reads as the alpha of white, as the atlas's copies of glyphs do.
        // (Per channel: GLES has no four-at-once swizzle.)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, bmp->width(), bmp->height(), 0, GL_RED, GL_UNSIGNED_BYTE, bmp->pixels().data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bmp->width(), bmp->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     bmp->pixels().data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    t.revision = bmp->revision();
    // Held weakly, so the cache does not keep a bitmap alive; paint() deletes the texture once the
    // owner has expired.
    t.owner = owner;
    return t.name;
}

// The program must already be in use, since glUniform calls write to the current one.
void GlPainter::apply_params(uint32_t program, const UiMaterial& m) {
    // Unit 0 belongs to the command's own texture, so material textures are numbered from 1.
    int unit = 1;
    for (const auto& [name, value] : m.params()) {
        GLint loc = glGetUniformLocation(program, name.c_str());
        // The shader does not use this name, or the compiler dropped it; no texture unit is spent
        // on it.
        if (loc < 0) continue;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, float>) glUniform1f(loc, v);
                else if constexpr (std::is_same_v<T, int>) glUniform1i(loc, v);
                else if constexpr (std::is_same_v<T, bool>) glUniform1i(loc, v ? 1 : 0);
                else if constexpr (std::is_same_v<T, glm::vec2>) glUniform2f(loc, v.x, v.y);
                else if constexpr (std::is_same_v<T, glm::vec3>) glUniform3f(loc, v.x, v.y, v.z);
                else if constexpr (std::is_same_v<T, glm::vec4>) glUniform4f(loc, v.x, v.y, v.z, v.w);
                else {
                    // The unit is selected before texture_for() runs, because an upload in there
                    // binds to whichever unit is active.
                    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
                    glBindTexture(GL_TEXTURE_2D, texture_for(v.get(), v));
                    glUniform1i(loc, unit++);
                    glActiveTexture(GL_TEXTURE0);
                }
            },
            value);
    }
}

// Needs `vao_` bound, since binding an index buffer changes the vertex array that is current.
void GlPainter::send(uint32_t buffer, uint32_t target, BufferMirror& mirror, const void* data, size_t bytes) {
    const std::vector<BufferMirror::Range>& ranges = mirror.update(data, bytes);
    glBindBuffer(target, buffer);
    // New storage has undefined contents and must exist before the ranges are written, as
    // glBufferSubData cannot enlarge a buffer.
    if (mirror.needs_new_storage()) glBufferData(target, GLsizeiptr(mirror.capacity()), nullptr, GL_DYNAMIC_DRAW);
    for (const BufferMirror::Range& r : ranges)
        glBufferSubData(target, GLintptr(r.offset), GLsizeiptr(r.bytes), static_cast<const uint8_t*>(data) + r.offset);
    upload_bytes_ += mirror.changed_bytes();
}

void GlPainter::upload_geometry(const PaintList& list) {
    // Cleared before the early return, so an unchanged list reports zero bytes; the two sends
    // below add to it.
    upload_bytes_ = 0;
    // An unchanged list is already on the GPU; a rebuilt one mostly is.
    if (list.revision() == uploaded_revision_) return;
    uploaded_revision_ = list.revision();
    send(vbo_, GL_ARRAY_BUFFER, vertex_mirror_, list.vertices().data(), list.vertices().size() * sizeof(PaintVertex));
    send(ibo_, GL_ELEMENT_ARRAY_BUFFER, index_mirror_, list.indices().data(), list.indices().size() * sizeof(uint32_t));
}

void GlPainter::plan_runs(const PaintList& list) {
    // The revision alone is not enough: before the first plan it is merely the starting 0, so an
    // empty plan is always rebuilt.
    if (!runs_.empty() && list.revision() == planned_revision_) return;
    planned_revision_ = list.revision();
    runs_.clear();
    const std::vector<PaintVertex>& verts = list.vertices();
    const std::vector<uint32_t>& idx = list.indices();
    std::vector<float> areas;
    for (size_t c = 0; c < list.commands().size(); ++c) {
        const PaintCommand& cmd = list.commands()[c];
        if (cmd.index_count == 0) continue;
        // Such a command is never split, as its one program must handle every mode in it.
        if (!cmd.plain || cmd.material) {
            runs_.push_back({c, cmd.first_index, cmd.index_count, false});
            continue;
        }
        // Triangle by triangle into stretches of flat and textured ones.
        const size_t first_run = runs_.size();
        areas.clear();
        const uint32_t end = cmd.first_index + cmd.index_count;
        uint32_t i = cmd.first_index;
        for (; i + 3 <= end; i += 3) {
            const PaintVertex &a = verts[idx[i]], &b = verts[idx[i + 1]], &v = verts[idx[i + 2]];
            const bool flat = is_flat(a) && is_flat(b) && is_flat(v);
            // A new run starts at the command's first triangle and wherever the kind changes:
            // flat, flat, textured, flat gives runs of 6, 3 and 3 indices.
            if (runs_.size() == first_run || runs_.back().flat != flat) {
                runs_.push_back({c, i, 0, flat});
                areas.push_back(0.0f);
            }
            runs_.back().index_count += 3;
            areas.back() += triangle_area(a.position, b.position, v.position);
        }
        // A command with fewer than three indices gets a run without an entry in `areas`. It is
        // not flat, so the area test below stops before looking one up.
        if (runs_.size() == first_run) runs_.push_back({c, i, 0, false});
        runs_.back().index_count += end - i;  // a stray partial triangle, drawn as GL would
        // Small flat stretches join the textured ones beside them.
        size_t kept = first_run;
        // Compacts in place, and `kept` never passes `r`. Neighbouring runs cover adjoining
        // indices, so adding counts is enough to merge them: textured 6, small flat 6, textured 6
        // becomes one run of 18. A flat area of 128 by 128 is exactly 16384 and keeps its own run.
        for (size_t r = first_run; r < runs_.size(); ++r) {
            DrawRun run = runs_[r];
            if (run.flat && areas[r - first_run] < MIN_FLAT_RUN_AREA) run.flat = false;
            if (kept > first_run && runs_[kept - 1].flat == run.flat) runs_[kept - 1].index_count += run.index_count;
            else runs_[kept++] = run;
        }
        runs_.resize(kept);
    }
}

void GlPainter::paint(const PaintList& list, glm::ivec2 pixels, float scale) {
    draw_calls_ = 0;
    // Setup is tested last, so no GL objects are made for an empty list or a frame without area.
    if (list.commands().empty() || pixels.x <= 0 || pixels.y <= 0 || !ensure_setup()) return;
    // Forget the GL copies of bitmaps that are gone.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    glViewport(0, 0, pixels.x, pixels.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that the target's coverage is not reduced: 0.5 drawn over
    // 1 gives 0.5 + 1 * 0.5 = 1, where the colour factor would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    upload_geometry(list);
    // A frame 1600 pixels wide at scale 2 is 800 design pixels wide, the unit of the vertices.
    glm::vec2 design = glm::vec2(pixels) / scale;
    plan_runs(list);
    GLuint current = 0;
    // Neither starting value matches a real program or command, so the first run sets up
    // everything.
    size_t bound_command = SIZE_MAX;
    for (const DrawRun& run : runs_) {
        const PaintCommand& cmd = list.commands()[run.command];
        GLuint program = run.flat ? flat_program_ : cmd.plain && !cmd.material ? plain_program_ : program_for(cmd.material);
        if (program != current) {
            glUseProgram(program);
            // Set on each switch because the frame size may differ from the last paint. The flat
            // program does not read `u_texture`; its location is then -1, which glUniform ignores.
            glUniform2f(glGetUniformLocation(program, "u_to_clip"), 2.0f / design.x, 2.0f / design.y);
            glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
            current = program;
        }
        // Runs of one command follow each other, so texture, scissor and parameters are set once
        // for all of them. A command with a material has a single run, so its parameters reach the
        // right program.
        if (run.command != bound_command) {
            bound_command = run.command;
            if (cmd.material) apply_params(program, *cmd.material);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture_for(cmd.texture, cmd.texture_owner));
            if (cmd.clipped) {
                glEnable(GL_SCISSOR_TEST);
                int x = int(std::floor(cmd.clip.position.x * scale));
                int y = int(std::floor(cmd.clip.position.y * scale));
                int w = int(std::ceil(cmd.clip.size.x * scale)), h = int(std::ceil(cmd.clip.size.y * scale));
                // GL measures the scissor from the bottom: in a frame 600 high, y = 10 and h = 50
                // give 540. Negative sizes are a GL error, hence the clamp to 0, which draws
                // nothing.
                glScissor(x, pixels.y - (y + h), std::max(w, 0), std::max(h, 0));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
        }
        // With an index buffer bound, the last argument is a byte offset and not a pointer: index
        // 6 becomes 24.
        glDrawElements(GL_TRIANGLES, GLsizei(run.index_count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(uintptr_t(run.first_index) * sizeof(uint32_t)));
        ++draw_calls_;
    }
    // The viewport, blending, depth and culling settings stay as set above, so GL code that
    // follows must set what it needs.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
}

// The overlay's callback shares ownership of the painter but holds the interface by plain pointer,
// so `ui` must outlive the overlay. The returned pointer is valid only as long as something keeps
// that callback.
GlPainter* attach_interface(Renderer& renderer, Interface& ui) {
    auto painter = std::make_shared<GlPainter>();
    GlPainter* raw = painter.get();
    Interface* target = &ui;
    renderer.add_overlay(
        [painter, target](glm::ivec2 pixels) {
            // The size is set before the list is requested, so that the list can match this
            // frame's dimensions.
            target->set_window_size(glm::vec2(pixels));
            const PaintList& list = target->paint_list();
            painter->paint(list, pixels, target->scale());
        },
        100);
    return raw;
}

}  // namespace eng

#pragma once
// Draws an interface draw list with OpenGL (GL 3.3 core or GLES 3.0), after
// the 3D pass. Geometry is uploaded only where it changed since the last
// frame; textures on first use and again when their pixels change; interface
// shaders are compiled from their text on first use. Large stretches of flat
// fills inside a plain command are drawn with a shader that samples nothing.
#include "engine/render/gl_context_ref.h"
#include "engine/ui/buffer_mirror.h"
#include "engine/ui/paint_list.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace eng {

class Interface;
class Renderer;

class GlPainter {
public:
    GlPainter() = default;
    ~GlPainter();
    GlPainter(const GlPainter&) = delete;
    GlPainter& operator=(const GlPainter&) = delete;

    // Into the bound frame buffer of `pixels` size; `scale` is pixels per design pixel.
    void paint(const PaintList& list, glm::ivec2 pixels, float scale);
    int last_draw_calls() const { return draw_calls_; }
    // Vertex and index bytes sent to the GPU by the last paint.
    size_t last_upload_bytes() const { return upload_bytes_; }

private:
    // A stretch of one command's indices drawn with one program, in list order.
    struct DrawRun {
        size_t command = 0;
        uint32_t first_index = 0, index_count = 0;
        bool flat = false;  // every triangle a flat fill: no texture read
    };
    struct GlTexture {
        uint32_t name = 0;
        uint64_t revision = 0;
        std::weak_ptr<Bitmap> owner;
    };
    bool ensure_setup();
    // Gives every GL object back to the context that made them and forgets them.
    void release_all();
    uint32_t program_for(const UiMaterial* material);
    uint32_t texture_for(const Bitmap* bmp, const std::shared_ptr<Bitmap>& owner);
    void apply_params(uint32_t program, const UiMaterial& material);
    void upload_geometry(const PaintList& list);
    // Splits the list's plain commands where flat fills cover enough pixels to pay for a call.
    void plan_runs(const PaintList& list);
    void send(uint32_t buffer, uint32_t target, BufferMirror& mirror, const void* data, size_t bytes);

    GlContextRef context_;  // where every GL object below was made
    bool setup_done_ = false, setup_failed_ = false;
    bool es_ = false;
    uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
    uint32_t base_program_ = 0;
    uint32_t plain_program_ = 0;  // texture x colour, for commands marked plain
    uint32_t flat_program_ = 0;   // colour alone, for runs of flat fills in plain commands
    std::map<uint64_t, uint32_t> material_programs_;  // by shader serial; 0: failed to compile
    std::map<uint64_t, GlTexture> textures_;          // by bitmap serial
    int draw_calls_ = 0;
    uint64_t uploaded_revision_ = 0;  // of the list whose geometry the buffers hold
    uint64_t planned_revision_ = 0;   // of the list that runs_ were planned for
    std::vector<DrawRun> runs_;
    BufferMirror vertex_mirror_, index_mirror_;
    size_t upload_bytes_ = 0;
};

// Draws the tree's interface on the renderer after each 3D pass and keeps
// the interface's window size in step with the frame. Returns the painter
// (owned by the renderer's overlay).
GlPainter* attach_interface(Renderer& renderer, Interface& ui);

}  // namespace eng

#pragma once
// The interface's 2D geometry for one frame: coloured, textured and text
// triangles, batched into as few draw commands as texture, shader material
// and clip rectangle allow. Built on the CPU; the GL side only uploads it.
#include "engine/text/bitmap.h"
#include "engine/text/glyph_atlas.h"
#include "engine/ui/ui_types.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace eng {

class PictureAtlas;
class UiMaterial;

// How the fragment stage treats a vertex's texture.
enum class FillMode : uint8_t { Flat = 0, Image = 1, Coverage = 2 };

struct PaintVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec2 local;  // 0..1 across the drawn item, for interface shaders
    uint32_t color;   // RGBA8
    float mode;       // FillMode
};

struct PaintCommand {
    const Bitmap* texture = nullptr;  // null: no texture needed yet
    std::shared_ptr<Bitmap> texture_owner;
    const UiMaterial* material = nullptr;
    std::shared_ptr<const UiMaterial> material_owner;
    Rect2 clip;
    bool clipped = false;
    // Every vertex reads as texture x colour: no texture (white) or an atlas
    // page, where flat fills land on a white texel.
    bool plain = true;
    uint32_t first_index = 0;
    uint32_t index_count = 0;
};

// A 2D affine transform: columns x, y and the origin.
struct Transform2 {
    glm::vec2 x{1, 0}, y{0, 1}, origin{0, 0};
    glm::vec2 apply(glm::vec2 p) const { return x * p.x + y * p.y + origin; }
    Transform2 operator*(const Transform2& o) const { return {x * o.x.x + y * o.x.y, x * o.y.x + y * o.y.y, apply(o.origin)}; }
    static Transform2 moved(glm::vec2 by) { return {{1, 0}, {0, 1}, by}; }
    static Transform2 turned(float radians);
    bool is_translation() const { return x == glm::vec2(1, 0) && y == glm::vec2(0, 1); }
    bool operator==(const Transform2& o) const { return x == o.x && y == o.y && origin == o.origin; }
};

class PaintList {
public:
    void clear();

    // A recording list (made by record_for or end_recording) notes where its
    // texture, material and clip change, so that append() can batch it into
    // another list exactly as if its geometry had been added there directly;
    // it has no commands of its own.
    //
    // Empties the list and takes `target`'s pixel scale and atlas and the
    // clip, to record geometry that will be appended to `target`.
    void record_for(const PaintList& target, const Rect2* clip);
    // Records what is drawn into the returned list until end_recording into
    // `recording`, and adds it to this list as append() would. While building,
    // the geometry goes straight into this list (set its clip and material
    // first) and is copied out at the end; while patching, into `recording`.
    PaintList& begin_recording(PaintList& recording, const Rect2* clip);
    void end_recording(PaintList& recording);
    // Adds a recording list's geometry (already in final coordinates) after
    // this list's, batched into this list's commands. Leaves clip and material
    // as the recording's last run had them. While patching, checks it against
    // the same recording's last append instead (see begin_patch).
    void append(const PaintList& recording);
    // Patching: the same recordings are appended in the same order as when the
    // list was built, and those recorded again since, with the same number of
    // vertices and the same indices, textures and clips, overwrite their own
    // vertices in place. begin_patch is false when the list was not built from
    // recordings alone; end_patch is false when an append did not match (the
    // list is then partly patched: clear and build it again).
    bool begin_patch();
    bool end_patch();
    bool patching() const { return patching_; }
    // Counts recordings added (building) or checked (patching) so far.
    size_t piece_mark() const { return patching_ ? patch_at_ : pieces_.size(); }
    // Patching: takes the next `count` recordings as unchanged. False when
    // not patching (they must be appended) or when fewer are left.
    bool skip_pieces(size_t count);
    // A recording made straight into a list the first time keeps only its
    // shape (runs and counts), enough for patching; appending needs the geometry.
    bool holds_geometry() const { return holds_geometry_; }

    // State for the geometry that follows.
    void set_transform(const Transform2& t) { transform_ = t; }
    const Transform2& transform() const { return transform_; }
    void set_clip(const Rect2* clip);  // in final (screen) coordinates; null: none
    void set_material(std::shared_ptr<const UiMaterial> material) { material_ = std::move(material); }
    const UiMaterial* material() const { return material_.get(); }
    void set_tint(Color tint) { tint_ = tint; }
    Color tint() const { return tint_; }
    // Screen pixels per unit of the list, so text can be rasterised for the
    // screen it lands on. Kept across clear().
    void set_pixel_scale(float s) { pixel_scale_ = s > 0 ? s : 1.0f; }
    float pixel_scale() const { return pixel_scale_; }
    // Small pictures and glyphs drawn without an interface shader come from
    // this atlas's pages instead of their own textures. Kept across clear().
    void set_picture_atlas(PictureAtlas* atlas) { atlas_ = atlas; }
    PictureAtlas* picture_atlas() const { return atlas_; }

    void add_rect(const Rect2& r, Color c);
    void add_image(const Rect2& r, const std::shared_ptr<Bitmap>& image, const Rect2& uv, Color c);
    // A picture over a grid of up to 3 x 3 cells that share their corners (a nine-patch): `xs`, `ys`
    // the columns' and rows' edges (2 to 4 each), `us`, `vs` the picture's there (0..1). Cells whose
    // bit (row * 3 + column) is set in `skip` and empty cells are left out.
    void add_image_grid(std::span<const float> xs, std::span<const float> ys, std::span<const float> us,
                        std::span<const float> vs, const std::shared_ptr<Bitmap>& image, Color c, uint32_t skip = 0);
    // A coverage-texture quad (glyphs): rectangle in pixels, uv in the page.
    void add_coverage_quad(const Rect2& r, const std::shared_ptr<Bitmap>& page, const Rect2& uv, Color c);
    // add_coverage_quad for a glyph of the glyph atlas's `page`; its copy in
    // the picture atlas is found through the glyph, not looked up.
    void add_glyph_quad(const Rect2& r, const std::shared_ptr<Bitmap>& page, const GlyphImage& glyph, Color c);
    // Convex or concave simple polygon, filled; aa adds a one-pixel fading rim.
    void add_polygon(const std::vector<glm::vec2>& points, Color c, bool aa = true);
    void add_polyline(const std::vector<glm::vec2>& points, Color c, float width, bool closed = false, bool aa = true);
    void add_circle(glm::vec2 center, float radius, Color c, bool aa = true);
    void add_arc(glm::vec2 center, float radius, float start, float end, int point_count, Color c, float width,
                 bool aa = true);
    // Raw triangles in local coordinates (transformed here).
    void add_triangles(const std::vector<PaintVertex>& verts, const std::vector<uint32_t>& indices,
                       const std::shared_ptr<Bitmap>& texture);

    const std::vector<PaintVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<PaintCommand>& commands() const { return commands_; }
    // Changes whenever the geometry does; no two lists share one.
    uint64_t revision() const { return revision_; }

private:
    // A stretch of a recording's indices drawn with one texture (or none), material and clip.
    struct Run {
        std::shared_ptr<Bitmap> texture;
        std::shared_ptr<const UiMaterial> material;
        Rect2 clip;
        bool clipped = false;
        uint32_t first_index = 0;
        bool operator==(const Run& o) const {
            return texture == o.texture && material == o.material && clipped == o.clipped &&
                   (!clipped || clip == o.clip) && first_index == o.first_index;
        }
    };
    // Where one recording's vertices went, and which of its contents they are.
    struct Piece {
        const PaintList* recording;
        uint64_t revision;
        uint32_t first_vertex, first_index, index_count;
    };
    void patch(const PaintList& recording);
    void keep_as_previous();
    PaintCommand& command_for(const std::shared_ptr<Bitmap>& texture);
    uint32_t push_vertex(glm::vec2 p, glm::vec2 uv, uint32_t color, FillMode mode, glm::vec2 local = {0, 0});
    void push_index(uint32_t a, uint32_t b, uint32_t c);
    // Two triangles over `r` with the texture corners u0 (top-left) and u1.
    void push_quad(const Rect2& r, glm::vec2 u0, glm::vec2 u1, uint32_t color, FillMode mode);
    uint32_t tinted(Color c) const { return pack_color(c * tint_); }

    std::vector<PaintVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<PaintCommand> commands_;
    Transform2 transform_;
    Rect2 clip_;
    bool clipped_ = false;
    std::shared_ptr<const UiMaterial> material_;
    Color tint_{1.0f};
    float pixel_scale_ = 1.0f;
    PictureAtlas* atlas_ = nullptr;
    uint64_t revision_ = 0;
    bool recording_ = false, noting_runs_ = false;
    std::vector<Run> runs_;
    uint32_t recorded_from_vertex_ = 0, recorded_from_index_ = 0;
    // A recording's contents before its last record_for.
    std::vector<Run> prev_runs_;
    size_t prev_vertex_count_ = 0;
    uint64_t prev_revision_ = 0;
    bool holds_geometry_ = true;
    size_t shape_vertices_ = 0;  // the vertex count of a recording kept as its shape only
    uint32_t times_recorded_ = 0;
    size_t vertex_count() const { return holds_geometry_ ? vertices_.size() : shape_vertices_; }
    // A list built by appends.
    std::vector<Piece> pieces_;
    bool from_pieces_ = true, appending_ = false;  // appending_: added geometry still counts as pieces
    bool patching_ = false, patch_failed_ = false, patched_ = false;
    PaintCommand* open_ = nullptr;  // the command the last primitive went into
    PaintCommand unbatched_;        // a recording's stand-in for its commands
    size_t patch_at_ = 0;
    void touch();
    void note_run(const std::shared_ptr<Bitmap>& texture);
};

}  // namespace eng

/*
 * Turns rectangles, pictures, glyphs, polygons and lines into one vertex array and one index
 * array, split into draw commands. A primitive first goes through command_for, which picks or
 * opens the command for the current texture, material and clip, and then pushes vertices and the
 * indices counted in that command. Geometry can also come from recordings, which are other
 * PaintLists whose place in this one is kept in pieces_. Between begin_patch and end_patch those
 * pieces are walked again in the same order, and changed recordings overwrite their vertices, or a
 * mismatch tells the caller to clear the list and build it again.
 */
#include "engine/ui/paint_list.h"

#include "engine/ui/picture_atlas.h"

#include <algorithm>
#include <cmath>

namespace eng {

// The columns are where the unit axes land: r = pi/2 gives c = 0 and s = 1, so (1, 0) maps to (0,
// 1) and (0, 1) to (-1, 0).
Transform2 Transform2::turned(float r) {
    float c = std::cos(r), s = std::sin(r);
    return {{c, s}, {-s, c}, {0, 0}};
}

// The counter is shared by all lists, so patch() can tell a recording's contents apart by one
// number. It hands out 1 first, which leaves 0 for a list not yet touched.
void PaintList::touch() {
    static uint64_t last = 0;
    revision_ = ++last;
}

// Leaves recording_, noting_runs_ and the prev_ fields alone, so a cleared recording is still a
// recording and can still be compared with its former contents. An empty list counts as built from
// pieces until a primitive is added outside an append or a recording.
void PaintList::clear() {
    touch();
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    runs_.clear();
    pieces_.clear();
    from_pieces_ = true;
    transform_ = {};
    clipped_ = false;
    material_.reset();
    tint_ = Color(1.0f);
}

// Draw into the returned list: while building that is this list, while patching it is rec. The
// clip argument is applied in the patching case alone.
PaintList& PaintList::begin_recording(PaintList& rec, const Rect2* clip) {
    if (patching_) {
        rec.record_for(*this, clip);
        return rec;
    }
    // With appending_ set, command_for leaves from_pieces_ true, since what is drawn now becomes a
    // piece in end_recording.
    noting_runs_ = appending_ = true;
    runs_.clear();
    recorded_from_vertex_ = uint32_t(vertices_.size());
    recorded_from_index_ = uint32_t(indices_.size());
    return *this;
}

// While patching, rec was filled directly and append() checks it against its piece. While
// building, the tail added since begin_recording is copied back into rec, rebased to start at
// zero, and noted as a piece.
void PaintList::end_recording(PaintList& rec) {
    if (patching_) return append(rec);
    noting_runs_ = appending_ = false;
    // Has to come before clear() and before holds_geometry_ changes: it saves the old runs and
    // revision, and vertex_count() chooses its source by that flag.
    rec.keep_as_previous();
    rec.clear();
    rec.recording_ = rec.noting_runs_ = true;
    rec.pixel_scale_ = pixel_scale_;
    rec.atlas_ = atlas_;
    const uint32_t v0 = recorded_from_vertex_, i0 = recorded_from_index_;
    // The first time only the shape: most widgets never need their geometry
    // replayed into a list built anew, and those that do keep it from the second time on.
    rec.holds_geometry_ = rec.times_recorded_++ > 0;
    rec.shape_vertices_ = vertices_.size() - v0;
    if (rec.holds_geometry_) {
        rec.vertices_.assign(vertices_.begin() + v0, vertices_.end());
        rec.indices_.resize(indices_.size() - i0);
        // Indices become relative to the recording's first vertex: with v0 = 40, index 43 is
        // stored as 3.
        for (size_t i = 0; i < rec.indices_.size(); ++i) rec.indices_[i] = indices_[i0 + i] - v0;
    }
    rec.runs_.assign(runs_.begin(), runs_.end());
    for (Run& r : rec.runs_) r.first_index -= i0;
    runs_.clear();
    // The recording's address serves patch() as an identity to compare; it is not followed.
    if (!rec.runs_.empty()) pieces_.push_back({&rec, rec.revision_, v0, i0, uint32_t(indices_.size() - i0)});
}

void PaintList::keep_as_previous() {
    // Kept to tell whether the new contents can overwrite the old in place.
    prev_runs_.swap(runs_);
    prev_vertex_count_ = vertex_count();
    prev_revision_ = revision_;
}

// The old contents are saved before clear() gives the list a new revision, so prev_revision_ names
// the contents that a piece in the target may still hold.
void PaintList::record_for(const PaintList& target, const Rect2* clip) {
    keep_as_previous();
    clear();
    recording_ = noting_runs_ = true;
    holds_geometry_ = true;
    ++times_recorded_;
    pixel_scale_ = target.pixel_scale_;
    atlas_ = target.atlas_;
    set_clip(clip);
}

void PaintList::set_clip(const Rect2* clip) {
    clipped_ = clip != nullptr;
    if (clip) clip_ = *clip;
}

// Compares textures exactly, null included, whereas command_for lets untextured geometry join a
// textured command. A rectangle, a picture and another rectangle make three runs, which append()
// can still batch into one command. Call it before the primitive's indices are added, because
// their present count becomes first_index.
void PaintList::note_run(const std::shared_ptr<Bitmap>& texture) {
    if (!runs_.empty()) {
        const Run& last = runs_.back();
        if (last.texture == texture && last.material == material_ && last.clipped == clipped_ &&
            (!clipped_ || last.clip == clip_))
            return;
    }
    runs_.push_back({texture, material_, clip_, clipped_, uint32_t(indices_.size())});
}

bool PaintList::begin_patch() {
    if (!from_pieces_ || pieces_.empty()) return false;
    patching_ = true;
    // A failure stays set until the next begin_patch, so after one mismatch the remaining patch()
    // calls do nothing.
    patch_failed_ = patched_ = false;
    patch_at_ = 0;
    return true;
}

// A refusal changes no state and does not mark the patch as failed, so the caller has to act on
// it. With 5 pieces and 3 taken, a count of 2 passes and a count of 3 is refused.
bool PaintList::skip_pieces(size_t count) {
    if (!patching_ || patch_failed_ || patch_at_ + count > pieces_.size()) return false;
    patch_at_ += count;
    return true;
}

// Pieces left over count as a mismatch too, as when a recording is no longer appended. The
// revision moves on once any piece was overwritten, even if a later one failed; otherwise it
// stays, as the geometry is unchanged.
bool PaintList::end_patch() {
    patching_ = false;
    const bool ok = !patch_failed_ && patch_at_ == pieces_.size();
    if (patched_) touch();
    return ok;
}

// Overwrites vertices alone. Commands and indices can stay because equal runs mean the same
// textures, materials, clips and boundaries between them.
void PaintList::patch(const PaintList& rec) {
    if (patch_failed_) return;
    if (patch_at_ >= pieces_.size() || pieces_[patch_at_].recording != &rec) {
        patch_failed_ = true;
        return;
    }
    Piece& piece = pieces_[patch_at_++];
    // An unchanged recording is done here without its geometry being read, so one that kept just
    // its shape is enough.
    if (piece.revision == rec.revision_) return;
    // Only the same shape fits in place: vertex count, runs and the indices the list holds for it.
    bool fits = piece.revision == rec.prev_revision_ && rec.vertices_.size() == rec.prev_vertex_count_ &&
                rec.runs_ == rec.prev_runs_ && rec.indices_.size() == piece.index_count;
    // A recording does not store its former indices, so the new ones are compared with those in
    // this list: with first_vertex = 100, index 3 must be found here as 103.
    for (size_t i = 0; fits && i < rec.indices_.size(); ++i)
        fits = indices_[piece.first_index + i] == rec.indices_[i] + piece.first_vertex;
    if (!fits) {
        patch_failed_ = true;
        return;
    }
    std::copy(rec.vertices_.begin(), rec.vertices_.end(), vertices_.begin() + piece.first_vertex);
    piece.revision = rec.revision_;
    patched_ = true;
}

// While building, rec must hold its geometry, because its runs point into rec.indices_. Vertices
// are copied as they stand, without transform_ or tint_, and indices are shifted by the number of
// vertices already here.
void PaintList::append(const PaintList& rec) {
    // Recordings with nothing in them leave no piece, in building and patching alike.
    if (rec.runs_.empty()) return;
    if (patching_) return patch(rec);
    // Noted before anything is inserted, so that the current sizes are the piece's starting
    // offsets.
    pieces_.push_back({&rec, rec.revision_, uint32_t(vertices_.size()), uint32_t(indices_.size()),
                       uint32_t(rec.indices_.size())});
    appending_ = true;
    const uint32_t base = uint32_t(vertices_.size());
    vertices_.insert(vertices_.end(), rec.vertices_.begin(), rec.vertices_.end());
    // Each run batches as each of its primitives would have: same texture, material and clip throughout.
    for (size_t r = 0; r < rec.runs_.size(); ++r) {
        const Run& run = rec.runs_[r];
        // A run ends where the next begins: runs starting at 0 and 6 in a recording of 18 indices
        // cover 6 and 12.
        const uint32_t end = r + 1 < rec.runs_.size() ? rec.runs_[r + 1].first_index : uint32_t(rec.indices_.size());
        // command_for and note_run read these members, so they have to be set before the call.
        clipped_ = run.clipped;
        clip_ = run.clip;
        material_ = run.material;
        PaintCommand& cmd = command_for(run.texture);
        const size_t at = indices_.size();
        indices_.resize(at + (end - run.first_index));
        uint32_t* out = indices_.data() + at;
        for (uint32_t i = run.first_index; i < end; ++i) *out++ = rec.indices_[i] + base;
        cmd.index_count += end - run.first_index;
    }
    appending_ = false;
}

// Call it before pushing anything: it sets open_, where push_index counts, and a new command
// starts at the present end of indices_. Just the last command is tried, since joining an earlier
// one would change the drawing order. The reference holds until the next call, which may grow
// commands_.
PaintCommand& PaintList::command_for(const std::shared_ptr<Bitmap>& texture) {
    touch();
    if (!appending_) from_pieces_ = false;
    if (noting_runs_) note_run(texture);
    // A recording batches only when appended: its runs are all it keeps.
    if (recording_) return *(open_ = &unbatched_);
    if (!commands_.empty()) {
        PaintCommand& last = commands_.back();
        bool same_clip = last.clipped == clipped_ && (!clipped_ || last.clip == clip_);
        bool texture_fits = !texture || !last.texture || last.texture == texture.get();
        if (same_clip && texture_fits && last.material == material_.get()) {
            // The command had no textured geometry so far, so it can take on this texture, and
            // plain has to be worked out again. Two rectangles followed by a picture thus share
            // one command.
            if (texture && !last.texture) {
                last.texture = texture.get();
                last.texture_owner = texture;
                last.plain = atlas_ && atlas_->owns(texture.get());
            }
            return *(open_ = &last);
        }
    }
    PaintCommand cmd;
    cmd.texture = texture.get();
    cmd.texture_owner = texture;
    cmd.plain = !texture || (atlas_ && atlas_->owns(texture.get()));
    cmd.material = material_.get();
    cmd.material_owner = material_;
    cmd.clip = clip_;
    cmd.clipped = clipped_;
    cmd.first_index = uint32_t(indices_.size());
    commands_.push_back(cmd);
    return *(open_ = &commands_.back());
}

uint32_t PaintList::push_vertex(glm::vec2 p, glm::vec2 uv, uint32_t color, FillMode mode, glm::vec2 local) {
    vertices_.push_back({transform_.apply(p), uv, local, color, float(mode)});
    return uint32_t(vertices_.size() - 1);
}

void PaintList::push_index(uint32_t a, uint32_t b, uint32_t c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
    open_->index_count += 3;
}

void PaintList::add_rect(const Rect2& r, Color c) {
    // Leaves before command_for, so an invisible rectangle adds no run either. One that fades to
    // zero alpha changes its recording's vertex count, and patch() then refuses it.
    if (r.size.x <= 0 || r.size.y <= 0 || c.a * tint_.a <= 0) return;
    command_for(nullptr);
    uint32_t col = tinted(c);
    glm::vec2 p = r.position, e = r.end();
    uint32_t a = push_vertex(p, {0, 0}, col, FillMode::Flat, {0, 0});
    uint32_t b = push_vertex({e.x, p.y}, {0, 0}, col, FillMode::Flat, {1, 0});
    uint32_t d = push_vertex(e, {0, 0}, col, FillMode::Flat, {1, 1});
    uint32_t f = push_vertex({p.x, e.y}, {0, 0}, col, FillMode::Flat, {0, 1});
    push_index(a, b, d);
    push_index(a, d, f);
}

namespace {
// A picture's own texture coordinate where the atlas placed it.
glm::vec2 in_place(const PictureAtlas::Placement& placed, glm::vec2 uv) { return placed.uv.position + uv * placed.uv.size; }
}  // namespace

// Chooses the texture and corners first, then draws one quad. When the atlas returns no page, the
// picture's own texture and uv are used.
void PaintList::add_image(const Rect2& r, const std::shared_ptr<Bitmap>& image, const Rect2& uv, Color c) {
    if (!image) return add_rect(r, c);
    if (r.size.x <= 0 || r.size.y <= 0) return;
    glm::vec2 u0 = uv.position, u1 = uv.end();
    const std::shared_ptr<Bitmap>* texture = &image;
    // Declared outside the block below because texture may point at its page until command_for has
    // run.
    PictureAtlas::Placement placed;
    // Interface shaders may read the uv as the picture's own; those keep its texture.
    const bool in_picture = glm::all(glm::greaterThanEqual(glm::min(u0, u1), glm::vec2(0))) &&
                            glm::all(glm::lessThanEqual(glm::max(u0, u1), glm::vec2(1)));
    if (atlas_ && !material_ && in_picture) {
        if (image->channels() == 4) {
            if ((placed = atlas_->place(image)).page) {
                u0 = in_place(placed, u0);
                u1 = in_place(placed, u1);
            }
        } else if ((placed = atlas_->place_coverage(image, uv)).page) {
            // place_coverage copies just the uv area, so its corners replace these instead of
            // being mapped through in_place.
            u0 = placed.uv.position;
            u1 = placed.uv.end();
        }
        if (placed.page) texture = &placed.page;
    }
    command_for(*texture);
    push_quad(r, u0, u1, tinted(c), image->channels() == 1 ? FillMode::Coverage : FillMode::Image);
}

// Sharing corners lets a full 4 by 4 grid use 16 vertices where nine quads need 36. Here local
// runs 0..1 over the whole grid; on the path through add_image it does so over each cell.
void PaintList::add_image_grid(std::span<const float> xs, std::span<const float> ys, std::span<const float> us,
                               std::span<const float> vs, const std::shared_ptr<Bitmap>& image, Color c, uint32_t skip) {
    const size_t nx = xs.size(), ny = ys.size();
    if (nx < 2 || ny < 2 || nx > 4 || ny > 4 || us.size() != nx || vs.size() != ny) return;
    // There are three bits to a row however many columns the grid has: skip = 16 is bit 4 and
    // leaves out row 1, column 1.
    auto shown = [&](size_t i, size_t j) { return !(skip >> (j * 3 + i) & 1u) && xs[i + 1] > xs[i] && ys[j + 1] > ys[j]; };
    // Interface shaders read each piece's own corners: those keep one quad a piece.
    if (!image || material_ || image->channels() != 4) {
        for (size_t j = 0; j + 1 < ny; ++j)
            for (size_t i = 0; i + 1 < nx; ++i)
                if (shown(i, j))
                    add_image(Rect2(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]), image,
                              Rect2(us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]), c);
        return;
    }
    PictureAtlas::Placement placed;
    if (atlas_) placed = atlas_->place(image);
    command_for(placed.page ? placed.page : image);
    const uint32_t col = tinted(c);
    // The lower limit avoids dividing by zero when the grid has no width or height.
    const float w = std::max(xs.back() - xs.front(), 1e-6f), h = std::max(ys.back() - ys.front(), 1e-6f);
    const auto base = uint32_t(vertices_.size());
    for (size_t j = 0; j < ny; ++j)
        for (size_t i = 0; i < nx; ++i) {
            const glm::vec2 uv = placed.page ? in_place(placed, {us[i], vs[j]}) : glm::vec2(us[i], vs[j]);
            push_vertex({xs[i], ys[j]}, uv, col, FillMode::Image, {(xs[i] - xs.front()) / w, (ys[j] - ys.front()) / h});
        }
    for (size_t j = 0; j + 1 < ny; ++j)
        for (size_t i = 0; i + 1 < nx; ++i) {
            if (!shown(i, j)) continue;
            // With nx = 4, the cell at i = 1, j = 1 has the corners base + 5, 6, 10 and 9.
            const uint32_t a = base + uint32_t(j * nx + i), b = a + 1, d = a + uint32_t(nx) + 1, f = a + uint32_t(nx);
            push_index(a, b, d);
            push_index(a, d, f);
        }
}

void PaintList::push_quad(const Rect2& r, glm::vec2 u0, glm::vec2 u1, uint32_t col, FillMode m) {
    glm::vec2 p = r.position, e = r.end();
    uint32_t a = push_vertex(p, u0, col, m, {0, 0});
    uint32_t b = push_vertex({e.x, p.y}, {u1.x, u0.y}, col, m, {1, 0});
    uint32_t d = push_vertex(e, u1, col, m, {1, 1});
    uint32_t f = push_vertex({p.x, e.y}, {u0.x, u1.y}, col, m, {0, 1});
    push_index(a, b, d);
    push_index(a, d, f);
}

void PaintList::add_coverage_quad(const Rect2& r, const std::shared_ptr<Bitmap>& page, const Rect2& uv, Color c) {
    add_image(r, page, uv, c);
}

// Tries the glyph's copy in the atlas first. Failing that, its texel rectangle becomes a uv area
// and takes the general path, which draws a flat rectangle when page is null. The pointer from
// place_glyph leads into the atlas's own page list, so use it before the atlas is asked for
// anything else.
void PaintList::add_glyph_quad(const Rect2& r, const std::shared_ptr<Bitmap>& page, const GlyphImage& glyph, Color c) {
    glm::vec2 u0, u1;
    const std::shared_ptr<Bitmap>* placed = nullptr;
    if (atlas_ && !material_ && page && r.size.x > 0 && r.size.y > 0) placed = atlas_->place_glyph(page, glyph, u0, u1);
    if (!placed) {
        constexpr float inv = 1.0f / float(GlyphAtlas::PAGE_SIZE);
        return add_coverage_quad(r, page, Rect2(float(glyph.x) * inv, float(glyph.y) * inv, float(glyph.width) * inv,
                                        float(glyph.height) * inv), c);
    }
    // As add_image draws the copy, without looking the glyph up again.
    command_for(*placed);
    push_quad(r, u0, u1, tinted(c), FillMode::Coverage);
}

namespace {

float cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Ear clipping; returns index triples into pts. Works for simple polygons of either winding.
std::vector<uint32_t> triangulate(const std::vector<glm::vec2>& pts) {
    std::vector<uint32_t> out;
    size_t n = pts.size();
    if (n < 3) return out;
    float area = 0;
    for (size_t i = 0; i < n; ++i) area += cross2(pts[i], pts[(i + 1) % n]);
    std::vector<uint32_t> idx(n);
    // A negative signed area reverses the order, so that convex corners have a positive cross
    // product below for either winding.
    for (size_t i = 0; i < n; ++i) idx[i] = uint32_t(area >= 0 ? i : n - 1 - i);
    size_t guard = 0;
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            uint32_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            glm::vec2 a = pts[ia], b = pts[ib], c = pts[ic];
            // Corners on a straight line give 0 and are passed over as well, since their triangle
            // has no area.
            if (cross2(b - a, c - b) <= 0) continue;  // reflex
            bool inside = false;
            for (uint32_t j : idx) {
                if (j == ia || j == ib || j == ic) continue;
                glm::vec2 p = pts[j];
                // The comparisons include 0, so a point lying on the candidate's edge also blocks
                // it.
                if (cross2(b - a, p - a) >= 0 && cross2(c - b, p - b) >= 0 && cross2(a - c, p - c) >= 0) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // degenerate input: stop rather than loop
    }
    // Each ear removes one corner, so a full run gives n - 2 triangles, 3 for 5 points. If the
    // loop stopped with more than three corners left, just the ears found so far are returned.
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

}  // namespace

void PaintList::add_polygon(const std::vector<glm::vec2>& points, Color c, bool aa) {
    if (points.size() < 3) return;
    command_for(nullptr);
    uint32_t col = tinted(c);
    uint32_t base = uint32_t(vertices_.size());
    for (glm::vec2 p : points) push_vertex(p, {0, 0}, col, FillMode::Flat);
    for (uint32_t i : triangulate(points)) {
        indices_.push_back(base + i);
        open_->index_count++;
    }
    // With width 1 the rim is solid to 0.125 units from the outline and fades out at 0.875. It
    // batches with the fill, as the clip and material have not changed.
    if (aa) {
        // A soft one-pixel rim along the edge.
        add_polyline(points, c, 1.0f, true, true);
    }
}

// Each segment is a quad of its own, with a fading strip along both long sides when aa is set;
// closed adds one from the last point to the first.
void PaintList::add_polyline(const std::vector<glm::vec2>& pts, Color c, float width, bool closed, bool aa) {
    size_t n = pts.size();
    if (n < 2 || width <= 0) return;
    command_for(nullptr);
    // The transparent colour keeps red, green and blue, so the strips fade in alpha alone.
    uint32_t col = tinted(c), clear = tinted({c.r, c.g, c.b, 0});
    float half = width * 0.5f;
    float feather = aa ? 0.75f : 0.0f;
    size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        glm::vec2 a = pts[i], b = pts[(i + 1) % n];
        glm::vec2 d = b - a;
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        // Repeated points give no direction, and dividing by their length would spoil the normal.
        if (len < 1e-4f) continue;
        glm::vec2 t = d / len, nrm(-t.y, t.x);
        // Extend each segment by half its width so joints overlap instead of gapping.
        glm::vec2 ext = t * (half * 0.5f);
        // The extension is a quarter of the width at each end, 1 unit for width 4, and open ends
        // grow by it too.
        glm::vec2 a2 = a - ext, b2 = b + ext;
        // The fade is centred on the line's nominal edge: width 2 gives half = 1, core = 0.625 and
        // outer = 1.375. At widths up to 0.75 the core is 0 and the line is all fade.
        float core = std::max(half - feather * 0.5f, 0.0f);
        uint32_t i0 = push_vertex(a2 + nrm * core, {0, 0}, col, FillMode::Flat);
        uint32_t i1 = push_vertex(b2 + nrm * core, {0, 0}, col, FillMode::Flat);
        uint32_t i2 = push_vertex(b2 - nrm * core, {0, 0}, col, FillMode::Flat);
        uint32_t i3 = push_vertex(a2 - nrm * core, {0, 0}, col, FillMode::Flat);
        push_index(i0, i1, i2);
        push_index(i0, i2, i3);
        if (aa) {
            float outer = core + feather;
            uint32_t o0 = push_vertex(a2 + nrm * outer, {0, 0}, clear, FillMode::Flat);
            uint32_t o1 = push_vertex(b2 + nrm * outer, {0, 0}, clear, FillMode::Flat);
            uint32_t o2 = push_vertex(b2 - nrm * outer, {0, 0}, clear, FillMode::Flat);
            uint32_t o3 = push_vertex(a2 - nrm * outer, {0, 0}, clear, FillMode::Flat);
            push_index(o0, o1, i1);
            push_index(o0, i1, i0);
            push_index(i3, i2, o2);
            push_index(i3, o2, o3);
        }
    }
}

void PaintList::add_circle(glm::vec2 center, float radius, Color c, bool aa) {
    if (radius <= 0) return;
    // Radius 5 gives the minimum of 16 points, radius 20 gives 30, and radius 100 is held at 96.
    int segs = std::clamp(int(radius * 1.5f), 16, 96);
    std::vector<glm::vec2> pts;
    pts.reserve(size_t(segs));
    for (int i = 0; i < segs; ++i) {
        float a = 6.2831853f * float(i) / float(segs);
        pts.push_back(center + glm::vec2(std::cos(a), std::sin(a)) * radius);
    }
    add_polygon(pts, c, aa);
}

void PaintList::add_arc(glm::vec2 center, float radius, float start, float end, int point_count, Color c, float width,
                       bool aa) {
    if (point_count < 2 || radius <= 0) return;
    std::vector<glm::vec2> pts;
    pts.reserve(size_t(point_count));
    for (int i = 0; i < point_count; ++i) {
        // Both ends are included: 5 points from 0 to pi step by pi/4. This division is why at
        // least two points are required.
        float a = start + (end - start) * float(i) / float(point_count - 1);
        pts.push_back(center + glm::vec2(std::cos(a), std::sin(a)) * radius);
    }
    add_polyline(pts, c, width, false, aa);
}

// Vertex colours are used as given: tint_ is not applied here.
void PaintList::add_triangles(const std::vector<PaintVertex>& verts, const std::vector<uint32_t>& idx,
                             const std::shared_ptr<Bitmap>& texture) {
    PaintCommand& cmd = command_for(texture);
    uint32_t base = uint32_t(vertices_.size());
    for (PaintVertex v : verts) {
        v.position = transform_.apply(v.position);
        // Flat fills sample the white corner of plain commands' textures.
        if (!material_ && v.mode == float(FillMode::Flat)) v.uv = {0, 0};
        vertices_.push_back(v);
    }
    for (uint32_t i : idx) {
        if (i >= verts.size()) continue;
        indices_.push_back(base + i);
        cmd.index_count++;
    }
}

}  // namespace eng

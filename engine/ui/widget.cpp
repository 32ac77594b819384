/*
 * Places, themes and draws a tree of widgets, redoing only what changed. Setters store a value and
 * mark the widget and its ancestors; run_layout and run_draw later go down from parent to child,
 * following those marks. A rectangle comes from anchors and offsets unless a container assigns it
 * through fit_rect. Theme lookups climb the parent_widget_ chain, and a change of theme is sent
 * down the same chain. Kept results such as minimum sizes, sorted children and paint recordings
 * are checked against the ui_state serials before they are used again.
 */
#include "engine/ui/widget.h"

#include "engine/scene/user_input.h"
#include "engine/scene/tree.h"
#include "engine/ui/screen_layer.h"
#include "engine/ui/interface.h"
#include "engine/ui/picture_atlas.h"
#include "engine/ui/ui_state.h"

#include <algorithm>

namespace eng {

// A widget's own drawing and what it sat under when drawn: replayed as long
// as all of it holds and nothing global changed since.
struct Widget::PaintRecord {
    // Children draw between the two, so draw() and draw_over() need separate recordings.
    PaintList own, over;
    Transform2 transform;
    Color tint{1.0f};
    Rect2 clip;
    bool clipped = false;
    float pixel_scale = 0;
    // The serials start at 1, so a new record never matches and is drawn rather than replayed.
    uint64_t whole_drawing = 0;
    uint64_t atlas_generation = 0;
};

Widget::Widget(std::string name) : Node(std::move(name)) {}

Widget::~Widget() {
    // Parents keep raw pointers in their sorted children; the new serial makes them rebuild that
    // list when next asked.
    ui_state::structure_changed();
}

Interface* Widget::interface() const { return tree() ? tree()->get_service<Interface>() : nullptr; }

// Null when the direct parent is not a widget. Positions, tints and themes are then not inherited
// from widgets further up.
void Widget::find_parent_widget() { parent_widget_ = dynamic_cast<Widget*>(parent()); }

void Widget::on_parent_changed() {
    find_parent_widget();
    ui_state::structure_changed();
}

void Widget::on_enter_tree() {
    find_parent_widget();
    ui_state::structure_changed();
}

void Widget::on_exit_tree() {
    if (auto* ui = interface()) ui->forget(this);
    // Written directly rather than through set_hovered and set_focused, so these lines emit no
    // signals and ask for no repaint.
    hovered_ = focused_ = false;
    ui_state::structure_changed();
}

// The size that anchors refer to. A top-level widget ignores its parent widget and uses the
// visible area; outside a tree the design size stands in, so rectangles can be set up before the
// widget is added.
glm::vec2 Widget::parent_size() const {
    if (parent_widget_ && !top_level_) return parent_widget_->rect_.size;
    if (auto* ui = interface()) return ui->visible_size();
    return Interface::DESIGN_SIZE;
}

// Anchors are fractions of the parent's size and offsets are added to them. In a parent 800 wide,
// left and right anchors of 0.5 with offsets -100 and 100 give edges at 300 and 500, so a width of
// 200.
void Widget::update_rect_from_anchors() {
    glm::vec2 ps = parent_size();
    Rect2 r;
    r.position = {anchors_[0] * ps.x + offsets_[0], anchors_[1] * ps.y + offsets_[1]};
    glm::vec2 end(anchors_[2] * ps.x + offsets_[2], anchors_[3] * ps.y + offsets_[3]);
    r.size = glm::max(end - r.position, glm::vec2(0));
    // The minimum wins over the anchors. The position stays, so the box grows to the right and
    // downwards.
    r.size = glm::max(r.size, effective_min_size());
    fit_rect(r);
}

// The inverse of the anchor formula: with a left anchor of 0.5 in a parent 800 wide, x = 300 is
// stored as -100.
void Widget::store_offsets_for(const Rect2& r) {
    glm::vec2 ps = parent_size();
    offsets_[0] = r.position.x - anchors_[0] * ps.x;
    offsets_[1] = r.position.y - anchors_[1] * ps.y;
    offsets_[2] = r.end().x - anchors_[2] * ps.x;
    offsets_[3] = r.end().y - anchors_[3] * ps.y;
}

// The size is added to the far offsets, so it is the true size only where opposite anchors are
// equal. With anchors 0 and 1 in a parent 800 wide, offset 10 and size -20 give edges at 10 and
// 790.
void Widget::place(Anchors a, glm::vec2 offset, glm::vec2 size) {
    anchors_ = {a.left, a.top, a.right, a.bottom};
    offsets_ = {offset.x, offset.y, offset.x + size.x, offset.y + size.y};
    update_rect_from_anchors();
    queue_placement();
}

void Widget::set_anchors(Anchors a, bool keep_rect) {
    anchors_ = {a.left, a.top, a.right, a.bottom};
    // New offsets hold the box where it is; otherwise the old offsets stay and the box moves with
    // the anchors.
    if (keep_rect) store_offsets_for(rect_);
    else update_rect_from_anchors();
    queue_placement();
}

void Widget::set_anchor(Side side, float value) {
    anchors_[index_of(side)] = value;
    update_rect_from_anchors();
    queue_placement();
}

void Widget::set_offset(Side side, float value) {
    offsets_[index_of(side)] = value;
    update_rect_from_anchors();
    queue_placement();
}

void Widget::set_offsets(float l, float t, float r, float b) {
    offsets_ = {l, t, r, b};
    update_rect_from_anchors();
    queue_placement();
}

void Widget::set_position(glm::vec2 p) { set_rect({p, rect_.size}); }
void Widget::set_size(glm::vec2 s) { set_rect({rect_.position, s}); }

// Goes through the offsets so that the box can be worked out again when the parent is resized. The
// offsets keep the size asked for even if the minimum enlarges the box.
void Widget::set_rect(const Rect2& r) {
    store_offsets_for(r);
    update_rect_from_anchors();
    queue_placement();
}

glm::vec2 Widget::global_position() const {
    glm::vec2 p = rect_.position;
    const Widget* w = this;
    // Stops at a top-level widget, whose position is not relative to its parent widget.
    while (w->parent_widget_ && !w->top_level_) {
        w = w->parent_widget_;
        p += w->rect_.position;
    }
    // Climbs plain nodes too, because the layer need not be the direct parent.
    for (Node* n = w->parent(); n; n = n->parent())
        if (auto* layer = dynamic_cast<ScreenLayer*>(n)) return p + layer->offset();
    return p;
}

void Widget::set_min_size(glm::vec2 s) {
    if (s == min_size_) return;
    min_size_ = s;
    queue_placement();
}

glm::vec2 Widget::effective_min_size() const {
    // Asked many times a layout by containers; kept until queue_layout here or below.
    if (min_valid_ && min_whole_ == ui_state::whole_layout_serial()) return min_cache_;
    // An override of content_min_size must go with a queue_layout call whenever its answer
    // changes, or the kept value is returned.
    min_cache_ = glm::max(min_size_, content_min_size());
    min_whole_ = ui_state::whole_layout_serial();
    min_valid_ = true;
    return min_cache_;
}

void Widget::set_h_flags(int f) {
    h_flags_ = f;
    queue_placement();
}
void Widget::set_v_flags(int f) {
    v_flags_ = f;
    queue_placement();
}
void Widget::set_grow_weight(float r) {
    stretch_ = std::max(r, 0.0f);
    queue_placement();
}
void Widget::set_draw_order(int order) {
    draw_order_ = order;
    // sorted_children keeps its order by the structure serial, so a new order has to count as a
    // structure change.
    ui_state::structure_changed();
}
void Widget::set_top_level(bool on) {
    top_level_ = on;
    queue_placement();
}

void Widget::set_visible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    if (!v) {
        // Gives up what the interface holds for this widget, since a hidden one must not go on
        // taking input.
        if (auto* ui = interface()) ui->forget(this);
        hovered_ = false;
    }
    // The placement mark is what makes the parent close or open the gap: child_placement_changed
    // reads it even for a hidden child.
    queue_placement();
    visibility_changed.emit();
}

// Checks the whole chain of nodes, including plain ones between widgets, because one hidden
// ancestor or layer hides all below it.
bool Widget::is_shown() const {
    for (const Node* n = this; n; n = n->parent()) {
        if (auto* w = dynamic_cast<const Widget*>(n); w && !w->visible_) return false;
        if (auto* l = dynamic_cast<const ScreenLayer*>(n); l && !l->visible()) return false;
    }
    return is_inside_tree();
}

void Widget::set_tint(Color c) {
    tint_ = c;
    request_repaint();
}
void Widget::set_self_tint(Color c) {
    self_tint_ = c;
    request_repaint();
}

// self_tint_ colours this widget alone, so ancestors contribute only tint_. Alpha 0.5 here under a
// parent with alpha 0.5 gives 0.25.
Color Widget::effective_tint() const {
    Color c = tint_ * self_tint_;
    for (const Widget* w = parent_widget_; w; w = w->parent_widget_) c *= w->tint_;
    return c;
}

void Widget::set_clips_children(bool on) {
    clip_ = on;
    request_repaint();
}

void Widget::set_focus_mode(FocusMode m) {
    focus_mode_ = m;
    // A widget that can no longer take focus must not go on holding it.
    if (m == FocusMode::Never) release_focus();
}

void Widget::take_focus() {
    if (focus_mode_ == FocusMode::Never) return;
    if (auto* ui = interface()) ui->set_focus(this);
}

void Widget::release_focus() {
    // Without this test the call would take the focus away from whichever widget has it.
    if (focused_)
        if (auto* ui = interface()) ui->set_focus(nullptr);
}

bool Widget::has_focus() const { return focused_; }
bool Widget::is_hovered() const { return hovered_; }

void Widget::set_hovered(bool on) {
    if (on == hovered_) return;
    // Stored before the hook and the signal run, so both see the new state, and a repeated call
    // from them ends at the test above.
    hovered_ = on;
    on_hover_changed();
    request_repaint();
    (on ? pointer_entered : pointer_left).emit();
}

void Widget::set_focused(bool on) {
    if (on == focused_) return;
    focused_ = on;
    on_focus_changed();
    request_repaint();
    (on ? focus_gained : focus_lost).emit();
}

// Reaches direct widget children only, which matches the lookups: a widget below a plain node has
// no parent widget and cannot see this theme.
void Widget::theme_changed_here() {
    on_theme_changed();
    for (size_t i = 0; i < child_count(); ++i)
        if (auto* w = dynamic_cast<Widget*>(child(i))) w->theme_changed_here();
    queue_layout();
}

void Widget::set_theme(std::shared_ptr<Theme> theme) {
    theme_ = std::move(theme);
    theme_changed_here();
}

namespace {
// Makes the override theme on first use, so widgets without overrides hold just a null pointer.
Theme& own(std::unique_ptr<Theme>& t) {
    if (!t) t = std::make_unique<Theme>();
    return *t;
}
}  // namespace

void Widget::set_color_override(const std::string& name, Color c) {
    // Overrides belong to one widget, so they share a fixed type key; the lookups below must pass
    // the same one.
    own(overrides_).set_color("", name, c);
    theme_changed_here();
}
void Widget::set_style_override(const std::string& name, std::shared_ptr<Style> s) {
    own(overrides_).set_style("", name, std::move(s));
    theme_changed_here();
}
void Widget::set_font_override(const std::string& name, std::shared_ptr<Font> f) {
    own(overrides_).set_font("", name, std::move(f));
    theme_changed_here();
}
void Widget::set_font_size_override(const std::string& name, int size) {
    own(overrides_).set_font_size("", name, size);
    theme_changed_here();
}
void Widget::set_constant_override(const std::string& name, float v) {
    own(overrides_).set_constant("", name, v);
    theme_changed_here();
}
void Widget::clear_overrides() {
    overrides_.reset();
    theme_changed_here();
}

// Searches the overrides, then the nearest theme upwards, then the fallback. The type is this
// widget's own throughout, even in an ancestor's theme.
Color Widget::theme_color(std::string_view name) const {
    if (overrides_)
        if (auto c = overrides_->color("", name)) return *c;
    const std::string_view type = theme_type();
    for (const Widget* w = this; w; w = w->parent_widget_)
        if (w->theme_)
            if (auto c = w->theme_->color(type, name)) return *c;
    if (auto c = Theme::fallback().color(type, name)) return *c;
    return Color(1.0f);
}

// May return null when no theme has the item, so callers have to check.
std::shared_ptr<Style> Widget::theme_style(std::string_view name) const {
    if (overrides_)
        if (auto s = overrides_->style("", name)) return s;
    const std::string_view type = theme_type();
    for (const Widget* w = this; w; w = w->parent_widget_)
        if (w->theme_)
            if (auto s = w->theme_->style(type, name)) return s;
    return Theme::fallback().style(type, name);
}

std::shared_ptr<Font> Widget::theme_font(std::string_view name) const {
    if (overrides_)
        if (auto f = overrides_->font("", name)) return f;
    const std::string_view type = theme_type();
    for (const Widget* w = this; w; w = w->parent_widget_)
        if (w->theme_) {
            if (auto f = w->theme_->font(type, name)) return f;
            // Tested before climbing on, so a nearer theme's default font beats a farther theme's
            // font for this very type.
            if (w->theme_->default_font) return w->theme_->default_font;
        }
    // The fallback theme sets no fonts by type, so its default is all there is to ask for.
    return Theme::fallback().default_font;
}

int Widget::theme_font_size(std::string_view name) const {
    if (overrides_)
        if (auto s = overrides_->font_size("", name)) return *s;
    const std::string_view type = theme_type();
    for (const Widget* w = this; w; w = w->parent_widget_)
        if (w->theme_) {
            if (auto s = w->theme_->font_size(type, name)) return *s;
            // Zero means unset and lets the search go on. A nearer default of 20 hides the 15 that
            // the fallback gives Tooltip.
            if (w->theme_->default_font_size > 0) return w->theme_->default_font_size;
        }
    if (auto s = Theme::fallback().font_size(type, name)) return *s;
    return Theme::fallback().default_font_size;
}

// The caller's value is used only when no theme has the item; a stored 0 counts as found.
float Widget::theme_constant(std::string_view name, float fallback) const {
    if (overrides_)
        if (auto c = overrides_->constant("", name)) return *c;
    const std::string_view type = theme_type();
    for (const Widget* w = this; w; w = w->parent_widget_)
        if (w->theme_)
            if (auto c = w->theme_->constant(type, name)) return *c;
    if (auto c = Theme::fallback().constant(type, name)) return *c;
    return fallback;
}

void Widget::request_repaint() {
    mark_for_drawing(true);
    ui_state::widget_drawing_changed();
}

// With false, only the path upwards is marked. That keeps run_draw from skipping the subtree, and
// its comparison of transforms then finds what moved.
void Widget::mark_for_drawing(bool draw_again) {
    if (draw_again) paint_dirty_ = true;
    // Up to the top, not only to the first marked: a hidden widget keeps its mark.
    for (Widget* w = this; w; w = w->parent_widget_) w->paint_below_ = true;
}

void Widget::queue_layout() {
    mark_for_drawing(true);
    // Makes this widget arrange its children again even if its own size stays the same.
    needs_arrange_ = true;
    // Every ancestor's minimum size may follow this one's.
    for (Widget* w = this; w; w = w->parent_widget_) {
        w->min_valid_ = false;
        w->layout_below_ = true;
    }
    ui_state::widget_layout_changed();
}

void Widget::queue_placement() {
    // Tells the parent to arrange again. With queue_layout alone the parent does so only if this
    // widget's minimum size changed.
    placement_changed_ = true;
    queue_layout();
}

// Assigns a rectangle without touching the offsets, so containers can place children and leave
// their anchor settings alone. An unchanged rectangle ends here, which keeps a settled layout from
// causing redraws and resize signals.
void Widget::fit_rect(const Rect2& r) {
    if (r == rect_) return;
    bool resized_now = r.size != rect_.size;
    // Stored before the hook and the signal, which read the new size.
    rect_ = r;
    // Moved, it and its subtree draw in new places; resized, it draws anew.
    mark_for_drawing(resized_now);
    ui_state::widget_moved();
    if (resized_now) {
        // A parent may draw by its children's sizes (a scroll bar by its content's).
        if (parent_widget_) parent_widget_->mark_for_drawing(true);
        on_resized();
        resized.emit();
    }
}

// The children a container gives room to: hidden and top-level ones are left out. The list is a
// new vector, so it stays intact while the caller moves widgets.
std::vector<Widget*> Widget::laid_out_children() const {
    std::vector<Widget*> out;
    for (Widget* c : sorted_children())
        if (c->visible_ && !c->top_level_) out.push_back(c);
    return out;
}

const std::vector<Widget*>& Widget::sorted_children() const {
    // Asked for several times a frame by layout, drawing and hit tests: kept
    // until the tree's structure or the children's order changes.
    bool same = sorted_serial_ == ui_state::structure_serial() && sorted_nodes_.size() == child_count();
    // Compares the nodes as well as the serial, so plain nodes swapped or reordered without a new
    // serial are noticed too.
    for (size_t i = 0; same && i < child_count(); ++i) same = sorted_nodes_[i] == child(i);
    if (same) return sorted_;
    sorted_serial_ = ui_state::structure_serial();
    sorted_nodes_.clear();
    sorted_.clear();
    bool any_order = false;
    for (size_t i = 0; i < child_count(); ++i) {
        // Holds plain nodes as well, since the check above goes child by child.
        sorted_nodes_.push_back(child(i));
        if (auto* w = dynamic_cast<Widget*>(child(i))) {
            sorted_.push_back(w);
            any_order = any_order || w->draw_order_ != 0;
        }
    }
    // The sort is stable, so equal orders keep their place in the tree: orders 0, 1, 0, -1 give
    // the fourth, first, third and second child.
    if (any_order)
        std::stable_sort(sorted_.begin(), sorted_.end(),
                         [](const Widget* a, const Widget* b) { return a->draw_order_ < b->draw_order_; });
    return sorted_;
}

// The default arrangement: children follow their own anchors. Top-level ones are included and
// measure themselves against the visible area.
void Widget::arrange() {
    for (Widget* c : sorted_children())
        if (c->visible_) c->update_rect_from_anchors();
}

// A hidden child counts only through its placement mark, which is how hiding it is noticed. For
// the others, the minimum size is compared with the one last arranged with, and only where
// something below was marked.
bool Widget::child_placement_changed() const {
    for (Widget* c : sorted_children())
        if (c->placement_changed_ || (c->visible_ && c->layout_below_ && c->effective_min_size() != c->laid_min_))
            return true;
    return false;
}

// Arranges the children before going into them, because their own layout depends on the sizes they
// get here.
void Widget::run_layout(bool whole) {
    const bool arrange_now = whole || needs_arrange_ || rect_.size != arranged_size_ || child_placement_changed();
    // Cleared first: what arranging queues again is laid out in the next pass.
    needs_arrange_ = layout_below_ = false;
    arranged_size_ = rect_.size;
    // A copy, because arranging runs hooks that may cause the kept list to be rebuilt.
    std::vector<Widget*> kids = sorted_children();
    if (arrange_now) {
        arrange();
        for (Widget* c : kids) {
            // Cleared after arranging, as the new placement has now been taken into account.
            c->placement_changed_ = false;
            // Remembered so that child_placement_changed can tell whether a later change below
            // matters here.
            if (c->visible_) c->laid_min_ = c->effective_min_size();
        }
    }
    // A child keeps its layout unless it was resized or waits for layout itself.
    for (Widget* c : kids)
        if (c->visible_ && (whole || c->layout_below_ || c->rect_.size != c->arranged_size_)) c->run_layout(whole);
}

// Finds the box, in this widget's own coordinates, that covers it and the children reaching
// outside it. A box 100 wide with a child at x = 90 and 30 wide gets an extent of 120.
void Widget::update_hit_extent() {
    hit_extent_ = Rect2({0, 0}, rect_.size);
    if (!visible_) return;
    glm::vec2 lo(0), hi = rect_.size;
    for (Widget* c : sorted_children()) {
        if (c->top_level_) continue;
        // Comes before the next test so that the child's own extent is fresh even when it adds
        // nothing here.
        c->update_hit_extent();
        // A clipping widget lets nothing of its children be hit outside its box.
        if (clip_ || !c->visible_) continue;
        lo = glm::min(lo, c->rect_.position + c->hit_extent_.position);
        hi = glm::max(hi, c->rect_.position + c->hit_extent_.end());
    }
    hit_extent_ = Rect2(lo, hi - lo);
}

// Places a child in the slot r by its size flags, one axis at a time. Fill takes the whole slot.
// Otherwise the child gets its minimum size: 31 wide, centred in a slot of 100, it starts at
// floor(34.5) = 34.
void Widget::fit_child_in(Widget* child, const Rect2& r) {
    glm::vec2 m = child->effective_min_size();
    Rect2 out = r;
    auto axis = [&](int flags, int i) {
        if (flags & SIZE_FILL) return;
        // Capped at the slot so that the alignment never moves the child before the slot's start.
        // The full minimum is restored below, so a child of 120 in a slot of 100 overflows at the
        // far end.
        float size = std::min(m[i], r.size[i]);
        float pos = r.position[i];
        if (flags & SIZE_ALIGN_CENTER) pos += std::floor((r.size[i] - size) * 0.5f);
        else if (flags & SIZE_ALIGN_END) pos += r.size[i] - size;
        out.position[i] = pos;
        out.size[i] = size;
    };
    axis(child->h_flags_, 0);
    axis(child->v_flags_, 1);
    out.size = glm::max(out.size, m);
    child->fit_rect(out);
}

void Widget::deliver_input(UserInput& event, glm::vec2 local) {
    // Listeners see the event first and may take it from the widget.
    event_received.emit(event);
    if (!event.handled) handle_event(event, local);
}

// Draws the widget, then its children, then draw_over on top. Transform, tint and clip come down
// from the parent and are compared with those of the last recording to decide between drawing and
// replaying.
void Widget::run_draw(PaintList& list, const Transform2& parent, Color parent_tint, const Rect2* clip) {
    if (!visible_) return;
    Transform2 t = parent * Transform2::moved(rect_.position);
    // Passed on to the children; self_tint_ is multiplied in only for this widget's own canvas.
    Color tint = parent_tint * tint_;
    if (!record_) record_ = std::make_unique<PaintRecord>();
    PaintRecord& rec = *record_;
    const uint64_t atlas_generation = list.picture_atlas() ? list.picture_atlas()->generation() : 0;
    // The recording holds positions, colours and clip as they were, so a difference in any of
    // these forces a new drawing. The clip rectangle is compared only when there is one.
    const bool reuse = !paint_dirty_ && rec.whole_drawing == ui_state::whole_drawing_serial() &&
                       rec.atlas_generation == atlas_generation && rec.pixel_scale == list.pixel_scale() &&
                       rec.transform == t && rec.tint == tint && rec.clipped == (clip != nullptr) &&
                       (!clip || rec.clip == *clip) &&
                       (list.patching() || (rec.own.holds_geometry() && rec.over.holds_geometry()));
    // Patching, a subtree with nothing changed in it keeps its part of the list as it is.
    if (reuse && !paint_below_ && list.skip_pieces(subtree_pieces_)) return;
    // Marks where this subtree starts in the list, so its number of pieces can be kept for the
    // next skip.
    const size_t pieces_before = list.piece_mark();
    // Cleared before drawing, so a mark set meanwhile lasts until the next frame.
    paint_below_ = false;
    if (!reuse) {
        // Cleared first: a repaint asked for while drawing holds for the next frame.
        paint_dirty_ = false;
        rec.transform = t;
        rec.tint = tint;
        rec.clipped = clip != nullptr;
        if (clip) rec.clip = *clip;
        rec.pixel_scale = list.pixel_scale();
        rec.whole_drawing = ui_state::whole_drawing_serial();
        rec.atlas_generation = atlas_generation;
    }
    // Draws (and keeps) what changed, replays the rest.
    auto paint = [&](PaintList& kept, void (Widget::*drawing)(Canvas&)) {
        if (reuse) return list.append(kept);
        // Clip and material are set afresh, because the widget drawn before may have left others
        // on the list.
        list.set_clip(clip);
        list.set_material(nullptr);
        PaintList& into = list.begin_recording(kept, clip);
        {
            // The inner block ends the canvas before the recording is closed.
            Canvas canvas(into, t, tint * self_tint_);
            (this->*drawing)(canvas);
        }
        list.end_recording(kept);
    };
    paint(rec.own, &Widget::draw);
    // Declared outside the branch because child_clip points to it during the loop over the
    // children.
    Rect2 own_clip;
    const Rect2* child_clip = clip;
    if (clip_) {
        own_clip = Rect2(t.origin, rect_.size);
        // Nested clips can only shrink, so a child never shows outside an outer clipping widget.
        if (clip) own_clip = own_clip.intersection(*clip);
        child_clip = &own_clip;
    }
    // Top-level children draw as roots of their layer, not here.
    // By index: drawing never changes the children, but a stray change must not leave a dangling iterator.
    const std::vector<Widget*>& kids = sorted_children();
    for (size_t i = 0; i < kids.size(); ++i)
        if (!kids[i]->top_level_) kids[i]->run_draw(list, t, tint, child_clip);
    // Uses the clip handed in, not child_clip, so clip_ does not cut what is drawn over the
    // children.
    paint(rec.over, &Widget::draw_over);
    subtree_pieces_ = uint32_t(list.piece_mark() - pieces_before);
}

}  // namespace eng

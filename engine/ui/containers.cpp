/*
 * Implements containers that place their children. content_min_size() builds a container's
 * smallest size from its children's minimums, and arrange() later divides the actual size among
 * them; the two must count the same children, gaps and margins, or the contents will not fit the
 * size asked for. ScrollBox is the exception: it asks for no height and moves its content instead,
 * driven by the wheel, dragging and set_scroll().
 */
#include "engine/ui/containers.h"

#include "engine/input/input_events.h"
#include "engine/ui/theme.h"

#include <cmath>

namespace eng {


// --- LineBox

LineBox::LineBox(bool vertical, std::string name) : Widget(std::move(name)), vertical_(vertical) {
    set_pointer_mode(PointerMode::Pass);
}

void LineBox::set_alignment(BoxAlign a) {
    align_ = a;
    queue_layout();
}

void LineBox::on_enter_tree() {
    Widget::on_enter_tree();
    // New parents may bring another theme.
    separation_kept_ = false;
}

// The kept value is tied to the edit count shared by the themes, so an edit there makes the next
// call look it up again.
float LineBox::separation() const {
    // Asked on every measure and arrange: kept until a theme changes.
    if (separation_kept_ && separation_edits_ == Theme::edit_count()) return separation_;
    separation_ = theme_constant("separation", 4);
    separation_kept_ = true;
    separation_edits_ = Theme::edit_count();
    return separation_;
}

// Refills one shared vector to avoid allocating on each pass. The returned reference holds good
// only until the next call, which overwrites it.
const std::vector<LineBox::Kept>& LineBox::kept_children() const {
    size_t n = 0;
    for (Widget* c : sorted_children()) {
        if (!c->visible() || c->top_level()) continue;
        // A child's own minimum size is kept until it or a descendant changes.
        const glm::vec2 m = c->effective_min_size();
        if (n < kept_.size()) kept_[n] = {c, m};
        else kept_.push_back({c, m});
        ++n;
    }
    // Drops entries left over from a pass with more children.
    kept_.resize(n);
    return kept_;
}

glm::vec2 LineBox::content_min_size() const {
    // Index 0 is x and 1 is y: ax runs along the line and cr across it, so one body serves both
    // directions.
    const int ax = vertical_ ? 1 : 0, cr = 1 - ax;
    const auto& kids = kept_children();
    glm::vec2 m(0);
    for (const Kept& k : kids) {
        m[ax] += k.min[ax];
        m[cr] = std::max(m[cr], k.min[cr]);
    }
    // Gaps lie only between children. A horizontal box with minimums 30x20 and 50x10 and a
    // separation of 4 asks for 84x20.
    if (kids.size() > 1) m[ax] += separation() * float(kids.size() - 1);
    return m;
}

// Without expanding children they keep their minimums and the alignment places the group; with
// them, the spare room is shared out by weight and the alignment has no effect.
void LineBox::arrange() {
    const int ax = vertical_ ? 1 : 0, cr = 1 - ax;
    float sep = separation();
    const auto& kids = kept_children();
    if (kids.empty()) return;
    std::vector<float> sizes(kids.size());
    float total = sep * float(kids.size() - 1), ratio_sum = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
        sizes[i] = kids[i].min[ax];
        total += sizes[i];
        int flags = vertical_ ? kids[i].child->v_flags() : kids[i].child->h_flags();
        if (flags & SIZE_EXPAND) ratio_sum += kids[i].child->grow_weight();
    }
    // Never negative, so children that do not fit start at 0 and run over the far end.
    float extra = std::max(0.0f, size()[ax] - total);
    float pos = 0;
    if (ratio_sum > 0) {
        // Share the room among the expanding children; a child whose minimum
        // exceeds its share keeps its minimum and leaves the share to the others.
        std::vector<bool> fixed(kids.size(), false);
        float room = size()[ax] - sep * float(kids.size() - 1);
        // A round that fixes a child changes the others' shares, so they are worked out again.
        // With 300 px, equal weights and minimums 200, 20 and 20, the first share is 100; the
        // first child is fixed at 200 and the next round gives the others 50 each.
        for (int round = 0; round < 8; ++round) {
            float left = room, ratios = 0;
            for (size_t i = 0; i < kids.size(); ++i) {
                int flags = vertical_ ? kids[i].child->v_flags() : kids[i].child->h_flags();
                if ((flags & SIZE_EXPAND) && !fixed[i]) ratios += kids[i].child->grow_weight();
                else left -= kids[i].min[ax];
            }
            bool changed = false;
            for (size_t i = 0; i < kids.size(); ++i) {
                int flags = vertical_ ? kids[i].child->v_flags() : kids[i].child->h_flags();
                if (!(flags & SIZE_EXPAND) || fixed[i]) continue;
                float share = ratios > 0 ? left * kids[i].child->grow_weight() / ratios : 0;
                float mn = kids[i].min[ax];
                if (share < mn) {
                    fixed[i] = true;
                    changed = true;
                    sizes[i] = mn;
                } else {
                    sizes[i] = share;
                }
            }
            if (!changed) break;
        }
    } else if (align_ == BoxAlign::Center) {
        pos = std::floor(extra * 0.5f);
    } else if (align_ == BoxAlign::End) {
        pos = extra;
    }
    for (size_t i = 0; i < kids.size(); ++i) {
        // Rounds the edges rather than the sizes, so errors do not pile up. Three children of
        // 33.33 without separation get edges 0, 33, 67 and 100, with neither gaps nor overlaps.
        float start = std::round(pos), end = std::round(pos + sizes[i]);
        Rect2 r;
        r.position[ax] = start;
        r.size[ax] = end - start;
        r.position[cr] = 0;
        r.size[cr] = size()[cr];
        fit_child_in(kids[i].child, r);
        pos += sizes[i] + sep;
    }
}

// --- GridBox

GridBox::GridBox(int columns, std::string name) : Widget(std::move(name)), columns_(std::max(1, columns)) {
    set_pointer_mode(PointerMode::Pass);
}

void GridBox::set_columns(int n) {
    columns_ = std::max(1, n);
    queue_layout();
}

// Fills the grid row by row; a column is as wide as its widest minimum and a row as tall as its
// tallest.
void GridBox::measure(std::vector<float>& cols, std::vector<float>& rows, std::vector<Widget*>& kids) const {
    kids = laid_out_children();
    // Uses no more columns than there are children, so unused ones add no separation. The lower
    // bound of 1 keeps the divisions below valid when there are none.
    int nc = std::min(columns_, std::max(1, int(kids.size())));
    cols.assign(size_t(nc), 0);
    // Rounds up: 5 children in 3 columns need (5 + 2) / 3 = 2 rows.
    rows.assign((kids.size() + size_t(nc) - 1) / size_t(nc), 0);
    for (size_t i = 0; i < kids.size(); ++i) {
        glm::vec2 m = kids[i]->effective_min_size();
        cols[i % size_t(nc)] = std::max(cols[i % size_t(nc)], m.x);
        rows[i / size_t(nc)] = std::max(rows[i / size_t(nc)], m.y);
    }
}

glm::vec2 GridBox::content_min_size() const {
    std::vector<float> cols, rows;
    std::vector<Widget*> kids;
    measure(cols, rows, kids);
    // Must come before the separations: with no rows, the unsigned rows.size() - 1 would wrap
    // round to a huge number.
    if (kids.empty()) return {0, 0};
    float hs = theme_constant("h_separation", 4), vs = theme_constant("v_separation", 4);
    glm::vec2 m(hs * float(cols.size() - 1), vs * float(rows.size() - 1));
    for (float c : cols) m.x += c;
    for (float r : rows) m.y += r;
    return m;
}

void GridBox::arrange() {
    std::vector<float> cols, rows;
    std::vector<Widget*> kids;
    measure(cols, rows, kids);
    if (kids.empty()) return;
    size_t nc = cols.size();
    float hs = theme_constant("h_separation", 4), vs = theme_constant("v_separation", 4);
    std::vector<bool> ex_c(nc, false), ex_r(rows.size(), false);
    for (size_t i = 0; i < kids.size(); ++i) {
        // One expanding child is enough to make its whole column or row expand.
        if (kids[i]->h_flags() & SIZE_EXPAND) ex_c[i % nc] = true;
        if (kids[i]->v_flags() & SIZE_EXPAND) ex_r[i / nc] = true;
    }
    auto spread = [](std::vector<float>& v, const std::vector<bool>& ex, float room) {
        float used = 0;
        int n = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            used += v[i];
            n += ex[i];
        }
        if (n == 0 || room <= used) return;
        // Spare room is split equally on top of the minimums, without regard to grow weights:
        // columns of 40 and 60 that both expand into 200 become 90 and 110.
        float each = (room - used) / float(n);
        for (size_t i = 0; i < v.size(); ++i)
            if (ex[i]) v[i] += each;
    };
    spread(cols, ex_c, size().x - hs * float(nc - 1));
    spread(rows, ex_r, size().y - vs * float(rows.size() - 1));
    std::vector<float> cx(nc), ry(rows.size());
    // The vectors start zeroed, so the first column and row begin at 0.
    for (size_t i = 1; i < nc; ++i) cx[i] = cx[i - 1] + cols[i - 1] + hs;
    for (size_t i = 1; i < rows.size(); ++i) ry[i] = ry[i - 1] + rows[i - 1] + vs;
    for (size_t i = 0; i < kids.size(); ++i) {
        size_t c = i % nc, r = i / nc;
        float x0 = std::round(cx[c]), y0 = std::round(ry[r]);
        fit_child_in(kids[i], Rect2(x0, y0, std::round(cx[c] + cols[c]) - x0, std::round(ry[r] + rows[r]) - y0));
    }
}

// --- MarginBox

void MarginBox::set_margins(float l, float t, float r, float b) {
    set_constant_override("margin_left", l);
    set_constant_override("margin_top", t);
    set_constant_override("margin_right", r);
    set_constant_override("margin_bottom", b);
}

// Packed as left, top, right, bottom in x, y, z, w; the sums and grown() call below rely on that
// order.
glm::vec4 MarginBox::margins() const {
    return {theme_constant("margin_left"), theme_constant("margin_top"), theme_constant("margin_right"),
            theme_constant("margin_bottom")};
}

glm::vec2 MarginBox::content_min_size() const {
    glm::vec4 m = margins();
    glm::vec2 c(0);
    // Children share the same area, so the largest minimum counts, not the sum.
    for (Widget* k : laid_out_children()) c = glm::max(c, k->effective_min_size());
    return c + glm::vec2(m.x + m.z, m.y + m.w);
}

void MarginBox::arrange() {
    glm::vec4 m = margins();
    // Negative growth moves the sides inwards.
    Rect2 inner = Rect2({0, 0}, size()).grown(-m.x, -m.y, -m.z, -m.w);
    for (Widget* k : laid_out_children()) fit_child_in(k, inner);
}

// --- CenterBox

glm::vec2 CenterBox::content_min_size() const {
    glm::vec2 c(0);
    for (Widget* k : laid_out_children()) c = glm::max(c, k->effective_min_size());
    return c;
}

void CenterBox::arrange() {
    for (Widget* k : laid_out_children()) {
        glm::vec2 m = k->effective_min_size();
        // Children get exactly their minimum size. The floor keeps them on whole pixels: a child
        // 31 wide in a box of 100 starts at 34. A child larger than the box gets a negative start
        // and sticks out on both sides.
        fit(k, Rect2(glm::floor((size() - m) * 0.5f), m));
    }
}

// --- PanelBox

void PanelBox::draw(Canvas& c) {
    if (auto s = theme_style("panel")) c.draw_style(*s, Rect2({0, 0}, size()));
}

glm::vec2 PanelBox::content_min_size() const {
    auto s = theme_style("panel");
    glm::vec2 c(0);
    for (Widget* k : laid_out_children()) c = glm::max(c, k->effective_min_size());
    // Adds the style's own minimum to leave room for the margins that arrange() takes off through
    // content_rect().
    return c + (s ? s->minimum_size() : glm::vec2(0));
}

void PanelBox::arrange() {
    auto s = theme_style("panel");
    Rect2 inner = s ? s->content_rect(Rect2({0, 0}, size())) : Rect2({0, 0}, size());
    for (Widget* k : laid_out_children()) fit_child_in(k, inner);
}

// --- ScrollBox

ScrollBox::ScrollBox(std::string name) : Widget(std::move(name)) {
    set_clips_children(true);
    set_pointer_mode(PointerMode::Take);
}

// Only the first laid-out child scrolls; arrange() gives the others an empty rectangle.
Widget* ScrollBox::content() const {
    auto kids = laid_out_children();
    return kids.empty() ? nullptr : kids.front();
}

glm::vec2 ScrollBox::content_min_size() const {
    Widget* c = content();
    // Asks for the content's width but no height, so a parent may make the box shorter than what
    // it holds.
    return {c ? c->effective_min_size().x : 0, 0};
}

float ScrollBox::bar_space() const { return BAR_WIDTH + theme_constant("bar_gap", 4); }

// Uses the content's size from the last arrange(), unlike set_scroll(), which works from the
// current minimum size.
float ScrollBox::max_scroll() const {
    Widget* c = content();
    return c ? std::max(0.0f, c->size().y - size().y) : 0.0f;
}

void ScrollBox::set_scroll(float y) {
    Widget* c = content();
    float h = c ? std::max(c->effective_min_size().y, size().y) : 0;
    // Content 500 high in a box of 200 scrolls from 0 to 300; without content the only position is
    // 0.
    float v = std::clamp(y, 0.0f, std::max(0.0f, h - size().y));
    if (v == scroll_) return;
    scroll_ = v;
    // The offset takes effect in arrange(), which moves the content.
    queue_layout();
}

void ScrollBox::ensure_visible(const Widget* w) {
    Widget* c = content();
    if (!c || !w) return;
    // Both positions include the current scroll, so it cancels out and leaves the place inside the
    // content. A row from 250 to 280 in a box 200 high at scroll 0 scrolls to 80.
    float top = w->global_position().y - c->global_position().y;
    float bottom = top + w->size().y;
    if (top < scroll_) set_scroll(top);
    else if (bottom > scroll_ + size().y) set_scroll(bottom - size().y);
}

void ScrollBox::arrange() {
    Widget* c = content();
    for (Widget* k : laid_out_children())
        if (k != c) fit(k, Rect2(0, 0, 0, 0));
    if (!c) return;
    float h = std::max(c->effective_min_size().y, size().y);
    // Clamped again because the content or the box may have changed size since the scroll was set.
    scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, h - size().y));
    // Content that scrolls leaves room for the bar instead of running under it.
    float w = size().x;
    if (h > size().y + 0.5f) w = std::max(c->effective_min_size().x, w - bar_space());
    // Rounding here keeps the content on whole pixels while scroll_ keeps its fraction.
    fit(c, Rect2(0, -std::round(scroll_), w, h));
}

void ScrollBox::handle_event(UserInput& e, glm::vec2 local) {
    if (auto* mb = dynamic_cast<MouseButtonEvent*>(&e)) {
        if (mb->pressed && (mb->button == MouseButton::WheelUp || mb->button == MouseButton::WheelDown)) {
            e.handled = true;
            set_scroll(scroll_ + (mb->button == MouseButton::WheelUp ? -48.0f : 48.0f));
        } else if (mb->button == MouseButton::Left) {
            e.handled = true;
            // Set on press and cleared on release, along with the position and scroll that later
            // motion is measured from.
            dragging_ = mb->pressed;
            drag_from_ = local.y;
            drag_scroll_ = scroll_;
        }
    } else if (auto* mm = dynamic_cast<MouseMotionEvent*>(&e); mm && dragging_) {
        e.handled = true;
        // Measured from the start of the drag, not from the last event, so the content follows the
        // pointer: pressed at 100 with scroll 50 and moved to 70, it scrolls to 80.
        set_scroll(drag_scroll_ - (local.y - drag_from_));
    }
}

bool ScrollBox::take_drag(glm::vec2 press_local, glm::vec2 moved) {
    // A mostly vertical drag past a few pixels scrolls, even when it began on a row.
    const float threshold = theme_constant("drag_threshold", 10);
    // With a threshold of 10, a move of {3, 12} is taken but {15, 12} is not, as it is mostly
    // sideways. Content that fits never takes the drag.
    if (max_scroll() <= 0 || std::abs(moved.y) < threshold || std::abs(moved.y) < std::abs(moved.x)) return false;
    // Sets the same state as a left press, so handle_event() carries on with the motion that
    // follows.
    dragging_ = true;
    drag_from_ = press_local.y;
    drag_scroll_ = scroll_;
    return true;
}

void ScrollBox::draw_over(Canvas& c) {
    Widget* k = content();
    // The same half-pixel tolerance as in arrange(), so the bar appears just when room was left
    // for it.
    if (!k || k->size().y <= size().y + 0.5f) return;
    float frac = size().y / k->size().y;
    // A box 200 high over content of 800 gets a bar of 50, at y 75 when scrolled 300 of 600. The
    // minimum of 24 keeps it visible over very long content.
    float bar_h = std::max(24.0f, size().y * frac);
    float y = (size().y - bar_h) * (scroll_ / std::max(1.0f, k->size().y - size().y));
    FlatStyle bar;
    bar.fill = theme_color("bar");
    bar.set_corner_radius_all(3);
    c.draw_style(bar, Rect2(size().x - BAR_WIDTH, y + 2, BAR_WIDTH, bar_h - 4));
}

}  // namespace eng

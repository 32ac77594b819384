/*
 * Connects a node tree's widgets to the window: it gathers them into sorted layers, lays them out,
 * routes input and builds the paint list. Work is driven by the serial counters in ui_state; each
 * stage keeps the last serial it saw and does nothing while the two agree. The stages depend on
 * each other in order: layers, then layout, then hit tests or drawing. Focus, hover and captures
 * are held as object ids, not pointers, and are looked up again at each use because handlers may
 * free widgets.
 */
#include "engine/ui/interface.h"

#include "engine/input/input_events.h"
#include "engine/scene/tree.h"
#include "engine/ui/screen_layer.h"
#include "engine/ui/ui_state.h"
#include "engine/ui/widget.h"

#include <algorithm>

namespace eng {


Interface* Interface::install(NodeTree& tree) {
    // A second call returns the first instance, so the tree's handlers are not registered twice.
    if (auto* existing = tree.get_service<Interface>()) return existing;
    return tree.install_service(std::make_unique<Interface>(tree));
}

Interface::Interface(NodeTree& tree) : tree_(tree) {
    list_.set_picture_atlas(&atlas_);
    // Both callbacks hold a raw `this`, so the object must stay alive and in place for as long as
    // the tree may call them.
    tree_.set_ui_input_handler([this](UserInput& e) { handle_input(e); });
    tree_.add_after_frame_hook([this](double dt) { update(dt); });
}

Interface::~Interface() = default;

void Interface::set_window_size(glm::vec2 px) {
    // An empty size keeps the last good scale; a scale of zero would break the divisions by it.
    if (px.x <= 0 || px.y <= 0) return;
    window_ = px;
    // If the design were 1000 x 500, a 2000 x 2000 window would give min(2, 4) = 2 and a visible
    // area of 1000 x 1000.
    float scale = std::min(px.x / DESIGN_SIZE.x, px.y / DESIGN_SIZE.y);
    // Text is rasterised for the screen's pixels: a new scale redraws it.
    if (scale != scale_) ui_state::drawing_changed();
    scale_ = scale;
    glm::vec2 vis = px / scale_;
    // A window resized in proportion changes the scale but not the visible area, so no layout or
    // signal follows.
    if (vis == visible_) return;
    visible_ = vis;
    ui_state::layout_changed();
    viewport_resized.emit();
}

// Walks the tree depth first, passing down the index of the enclosing layer. An index is used
// because push_back may move the elements of layers_.
void Interface::collect(Node* n, int layer_index) {
    for (size_t i = 0; i < n->child_count(); ++i) {
        Node* c = n->child(i);
        int li = layer_index;
        if (auto* layer = dynamic_cast<ScreenLayer*>(c)) {
            layers_.push_back({layer->layer(), layer, {}});
            li = int(layers_.size()) - 1;
        } else if (auto* w = dynamic_cast<Widget*>(c); w && (!w->parent_widget() || w->top_level())) {
            // `li` is local to this child, so each loose root makes its own entry without a node;
            // collect_layers merges them afterwards.
            if (li < 0) {
                layers_.push_back({0, nullptr, {}});
                li = int(layers_.size()) - 1;
            }
            layers_[size_t(li)].roots.push_back(w);
        }
        collect(c, li);
    }
}

void Interface::collect_layers() {
    if (structure_seen_ == ui_state::structure_serial()) return;
    structure_seen_ = ui_state::structure_serial();
    layers_.clear();
    // Widgets outside any layer share one layer 0.
    collect(tree_.root(), -1);
    std::vector<Layer> merged;
    for (Layer& l : layers_) {
        if (!l.node) {
            // Roots from later entries without a node are appended to the first such entry, which
            // keeps them in tree order.
            auto it = std::find_if(merged.begin(), merged.end(), [](const Layer& m) { return !m.node; });
            if (it != merged.end()) {
                it->roots.insert(it->roots.end(), l.roots.begin(), l.roots.end());
                continue;
            }
        }
        merged.push_back(std::move(l));
    }
    layers_ = std::move(merged);
    // Stable sorts leave equal numbers in tree order, so later siblings stay on top. Drawing goes
    // forwards through this order and hit tests go backwards.
    std::stable_sort(layers_.begin(), layers_.end(), [](const Layer& a, const Layer& b) { return a.number < b.number; });
    for (Layer& l : layers_)
        std::stable_sort(l.roots.begin(), l.roots.end(),
                         [](const Widget* a, const Widget* b) { return a->draw_order() < b->draw_order(); });
}

void Interface::layout_now() {
    collect_layers();
    // Laying out can change minimum sizes again (wrapped text); settle in a few passes.
    for (int pass = 0; pass < 4 && layout_seen_ != ui_state::layout_serial(); ++pass) {
        // Noted before the work, so a change made during this pass leaves the serials unequal and
        // brings another pass.
        layout_seen_ = ui_state::layout_serial();
        // After a change no widget reported as its own, the whole screen; else only where widgets asked.
        const bool whole = whole_layout_seen_ != ui_state::whole_layout_serial();
        whole_layout_seen_ = ui_state::whole_layout_serial();
        for (Layer& l : layers_)
            for (Widget* w : l.roots)
                if (w->visible() && (whole || w->waits_for_layout())) {
                    w->placement_changed_ = false;
                    w->update_rect_from_anchors();
                    w->run_layout(whole);
                }
    }
    // Stops a layout that has not settled after four passes from running again every frame; the
    // next reported change starts it afresh.
    layout_seen_ = ui_state::layout_serial();
}

void Interface::update(double dt) {
    collect_layers();
    if (layout_seen_ != ui_state::layout_serial()) layout_now();
    Widget* h = hovered();
    // Tooltips are asked of the widget at the pointer, in its own coordinates.
    std::string text = h ? h->tooltip_at(pointer_ - h->global_position()) : std::string();
    if (!text.empty()) {
        // The time runs on while the same widget stays hovered, and is reset by a new hover or a
        // press. With a delay of 0.6, frames of 0.25 show the text on the third. A text that
        // changes after that replaces the old one at once.
        hover_time_ += dt;
        if (hover_time_ >= tooltip_delay_ && text != tooltip_text_) {
            tooltip_text_ = std::move(text);
            tooltip_at_ = pointer_ + glm::vec2(12, 18);
            ui_state::drawing_changed();
        }
    } else {
        hide_tooltip();
    }
}

void Interface::hide_tooltip() {
    // update calls this every frame without a tooltip, so the early return avoids a needless
    // redraw each time.
    if (tooltip_text_.empty()) return;
    tooltip_text_.clear();
    ui_state::drawing_changed();
}

glm::vec2 Interface::layer_origin(const Layer& l) const { return l.node ? l.node->offset() : glm::vec2(0); }

// Brings layers and layout up to date first, since widgets draw at the positions layout gave them.
const PaintList& Interface::paint_list() {
    collect_layers();
    if (layout_seen_ != ui_state::layout_serial()) layout_now();
    if (drawing_seen_ == ui_state::drawing_serial()) return list_;
    // Taken before building, so a change reported while widgets draw is picked up by the next
    // call.
    drawing_seen_ = ui_state::drawing_serial();
    ++builds_;
    // Widgets replay what they drew before unless it changed; a repacked atlas
    // moved what the replays point at, so they draw again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A changed generation means this build may hold old atlas positions, so it is repeated,
        // up to three builds in all.
        const uint64_t atlas_generation = atlas_.generation();
        build_list();
        if (atlas_.generation() == atlas_generation) break;
    }
    return list_;
}

void Interface::build_list() {
    // Mostly a few widgets drew again with as many vertices as before (a
    // counter's digits): those overwrite their own part of the list in place.
    const bool tooltip_shown = !tooltip_text_.empty();
    list_.set_pixel_scale(scale_);
    // After a global change the list is built anew.
    const bool whole = whole_drawing_seen_ != ui_state::whole_drawing_serial();
    whole_drawing_seen_ = ui_state::whole_drawing_serial();
    // Patching runs draw_widgets alone, so it can neither add a tooltip nor remove one left by the
    // last build; both cases need a full build.
    if (!whole && !tooltip_shown && !tooltip_in_list_ && list_.begin_patch()) {
        draw_widgets();
        // When the patch does not succeed, control falls through to a full rebuild.
        if (list_.end_patch()) return;
    }
    list_.clear();
    draw_widgets();
    draw_tooltip(list_);
    tooltip_in_list_ = tooltip_shown;
}

void Interface::draw_widgets() {
    for (Layer& l : layers_) {
        if (l.node && !l.node->visible()) continue;
        Transform2 base = Transform2::moved(layer_origin(l));
        // Later roots and layers paint over earlier ones, which is why hit tests walk them in
        // reverse.
        for (Widget* w : l.roots) w->run_draw(list_, base, Color(1.0f), nullptr);
    }
}

void Interface::draw_tooltip(PaintList& list) {
    if (tooltip_text_.empty()) return;
    const Theme& th = Theme::fallback();
    TextLayoutOptions o;
    o.font = th.default_font;
    o.size = th.font_size("Tooltip", "font_size").value_or(15);
    o.wrap = true;
    o.max_width = 420;
    tooltip_layout_.build(tooltip_text_, o);
    auto style = th.style("Tooltip", "panel");
    glm::vec2 pad = style ? style->minimum_size() : glm::vec2(0);
    glm::vec2 size = glm::vec2(tooltip_layout_.width(), tooltip_layout_.height()) + pad;
    // Moves the box back from the right and bottom edges: at x = 700, 200 wide on a screen of 800,
    // it goes to 600. The max with 0 below keeps the top left corner on screen when the box is
    // larger than the screen.
    glm::vec2 at = glm::min(tooltip_at_, visible_ - size);
    // Drops any clip or material the widgets drawn before have left in the list.
    list.set_clip(nullptr);
    list.set_material(nullptr);
    Canvas c(list, Transform2::moved(glm::max(at, glm::vec2(0))), Color(1.0f));
    if (style) c.draw_style(*style, Rect2({0, 0}, size));
    TextLook look;
    look.color = th.color("Tooltip", "font_color").value_or(Color(1.0f));
    c.draw_layout(tooltip_layout_, pad * 0.5f, tooltip_layout_.width(), look);
}

void Interface::refresh_hit_extents() {
    // Extents are refreshed on the first hit test after a geometry change, not on every pointer
    // event.
    if (geometry_seen_ == ui_state::geometry_serial()) return;
    geometry_seen_ = ui_state::geometry_serial();
    for (Layer& l : layers_)
        for (Widget* w : l.roots) w->update_hit_extent();
}

// Appends children before their parent and later siblings before earlier ones, so the result runs
// from topmost to bottommost.
void Interface::collect_hits(Widget* w, glm::vec2 parent_origin, glm::vec2 p, std::vector<Widget*>& out) const {
    // A hidden or stopped widget takes its whole subtree out of the hit test.
    if (!w->visible() || !w->can_run()) return;
    const glm::vec2 origin = parent_origin + w->position();
    const glm::vec2 local = p - origin;
    // Nothing in a subtree lies outside its extent: most of the screen is skipped here.
    if (!w->hit_extent().has_point(local)) return;
    const bool inside = w->hit(local);
    // Children of a clipping widget cannot be hit outside its own shape, even where their
    // rectangles reach further.
    if (w->clips_children() && !inside) return;
    const std::vector<Widget*>& kids = w->sorted_children();
    // Top-level children are skipped here because collect has already listed them as roots of
    // their own.
    for (size_t i = kids.size(); i-- > 0;)
        if (!kids[i]->top_level()) collect_hits(kids[i], origin, p, out);
    // Ignore leaves out just this widget; its children have already been considered.
    if (inside && w->pointer_mode() != PointerMode::Ignore) out.push_back(w);
}

const std::vector<Widget*>& Interface::hits_at(glm::vec2 p) {
    collect_layers();
    refresh_hit_extents();
    // The returned reference is to this shared member, so a caller that runs handlers while still
    // reading it needs a copy.
    hits_.clear();
    for (size_t li = layers_.size(); li-- > 0;) {
        const Layer& l = layers_[li];
        if (l.node && !l.node->visible()) continue;
        for (size_t i = l.roots.size(); i-- > 0;) collect_hits(l.roots[i], layer_origin(l), p, hits_);
    }
    return hits_;
}

Widget* Interface::widget_at(glm::vec2 p) const {
    // A const query may still have to lay out first, or it would test against stale rectangles.
    auto* self = const_cast<Interface*>(this);
    if (layout_seen_ != ui_state::layout_serial()) self->layout_now();
    const std::vector<Widget*>& hits = self->hits_at(p);
    return hits.empty() ? nullptr : hits.front();
}

Widget* Interface::from_id(uint64_t id) const {
    if (!id) return nullptr;
    // Gives null for an id whose object is gone or is not a widget, so callers must check the
    // result.
    return dynamic_cast<Widget*>(object_from_id(id));
}

Widget* Interface::focus_owner() const { return from_id(focus_); }
Widget* Interface::hovered() const { return from_id(hover_); }

void Interface::set_focus(Widget* w) {
    Widget* old = focus_owner();
    if (old == w) return;
    // Stored before either widget is told, so a handler that asks for focus_owner gets the new
    // one.
    focus_ = w ? w->id() : 0;
    if (old) old->set_focused(false);
    if (w) w->set_focused(true);
}

// Clears the ids without calling back into the widget, which may be in the middle of being
// destroyed.
void Interface::forget(const Widget* w) {
    uint64_t id = w->id();
    if (focus_ == id) focus_ = 0;
    if (hover_ == id) hover_ = 0;
    if (mouse_capture_ == id) mouse_capture_ = 0;
    for (auto it = touch_capture_.begin(); it != touch_capture_.end();)
        it = it->second == id ? touch_capture_.erase(it) : std::next(it);
}

void Interface::deliver(Widget* w, UserInput& e, glm::vec2 design_pos) {
    w->deliver_input(e, design_pos - w->global_position());
}

void Interface::update_hover(glm::vec2 pos, const std::vector<Widget*>& hits) {
    // Updated even when the hovered widget stays the same, because tooltips are asked for at this
    // position.
    pointer_ = pos;
    Widget* top = hits.empty() ? nullptr : hits.front();
    Widget* old = hovered();
    if (top == old) return;
    hover_ = top ? top->id() : 0;
    hover_time_ = 0;
    if (old) old->set_hovered(false);
    if (top) top->set_hovered(true);
}

// Sends the event to the capture holder if there is one, otherwise down through the hits until a
// widget handles it or has the Take mode. `capture` is both input and output: a press stores the
// taker there and a release clears it.
void Interface::route_pointer(UserInput& e, glm::vec2 pos, const std::vector<Widget*>& hits, bool press,
                              bool release, uint64_t& capture) {
    if (Widget* cap = from_id(capture)) {
        // A widget that took the press gets everything until the release.
        deliver(cap, e, pos);
        e.handled = true;
        if (release) capture = 0;
        return;
    }
    // An id left here belongs to a widget that no longer exists.
    capture = 0;
    // Handlers may free widgets: go by id.
    std::vector<uint64_t> ids;
    ids.reserve(hits.size());
    for (Widget* w : hits) ids.push_back(w->id());
    for (uint64_t id : ids) {
        Widget* w = from_id(id);
        if (!w) continue;
        deliver(w, e, pos);
        if (e.handled || w->pointer_mode() == PointerMode::Take) {
            e.handled = true;
            // The handler may have freed the widget, so it is looked up again before it gets the
            // capture.
            if (press && from_id(id)) capture = id;
            break;
        }
    }
}

void Interface::focus_on_press(const std::vector<Widget*>& hits) {
    // The first widget under the press that takes focus, unless one that
    // takes the press lies above it; a press on nothing keeps the focus.
    Widget* focus_to = nullptr;
    for (Widget* w : hits) {
        if (w->focus_mode() != FocusMode::Never) {
            focus_to = w;
            break;
        }
        if (w->pointer_mode() == PointerMode::Take) break;
    }
    // A press that hits widgets but finds none to focus clears the focus.
    if (focus_to || !hits.empty()) set_focus(focus_to);
}

void Interface::offer_drag_to_ancestors(glm::vec2 pointer) {
    Widget* held = from_id(mouse_capture_);
    if (!held) return;
    // Asks the nearest ancestor first, with the press point in its own coordinates and the
    // movement since the press. This is how a scrolling parent could take over from a button
    // pressed inside it.
    for (Widget* a = held->parent_widget(); a; a = a->parent_widget()) {
        if (!a->offer_drag(press_at_ - a->global_position(), pointer - press_at_)) continue;
        // The capture moves before the old holder is told, and later motions offer the drag to the
        // new holder's parents.
        mouse_capture_ = a->id();
        held->pointer_lost();
        return;
    }
}

void Interface::bring_up_to_date() {
    collect_layers();
    if (layout_seen_ != ui_state::layout_serial()) layout_now();
}

void Interface::handle_mouse_button(MouseButtonEvent& e) {
    // Wheel steps arrive as button events, but they must not take focus, start a capture or end
    // one.
    const bool wheel = e.button == MouseButton::WheelUp || e.button == MouseButton::WheelDown;
    const bool press = e.pressed && !wheel;
    // A copy, because handlers run below and a nested widget_at call would refill hits_.
    const std::vector<Widget*> hits = hits_at(e.position);
    update_hover(e.position, hits);
    if (press) {
        hover_time_ = 0;
        hide_tooltip();
        focus_on_press(hits);
        press_at_ = e.position;
    }
    uint64_t no_capture = 0;
    // With an empty local capture, a wheel step goes to the widgets under the pointer even while
    // another widget holds the mouse.
    route_pointer(e, e.position, hits, press, !e.pressed, wheel ? no_capture : mouse_capture_);
}

void Interface::handle_mouse_motion(MouseMotionEvent& e) {
    const std::vector<Widget*> hits = hits_at(e.position);
    update_hover(e.position, hits);
    // Done before routing, so an ancestor that takes the drag also receives this motion.
    offer_drag_to_ancestors(e.position);
    route_pointer(e, e.position, hits, false, false, mouse_capture_);
}

void Interface::handle_touch(TouchEvent& e) {
    // Each finger has its own capture, so several widgets can be held at once. Indexing adds a
    // zero entry, which is erased below if nothing took the touch.
    uint64_t& capture = touch_capture_[e.finger];
    route_pointer(e, e.position, hits_at(e.position), e.pressed, !e.pressed || e.canceled, capture);
    if (!capture) touch_capture_.erase(e.finger);
}

void Interface::handle_touch_drag(TouchDragEvent& e) {
    uint64_t& capture = touch_capture_[e.finger];
    // A captured drag needs no hit test.
    static const std::vector<Widget*> none;
    route_pointer(e, e.position, from_id(capture) ? none : hits_at(e.position), false, false, capture);
    if (!capture) touch_capture_.erase(e.finger);
}

void Interface::handle_key_or_action(UserInput& e) {
    // Keys go to the focused widget, then up its parents.
    for (Widget* w = focus_owner(); w && !e.handled; w = w->parent_widget()) {
        // A stopped widget ends the climb, so its parents do not see the key either.
        if (!w->can_run()) break;
        w->deliver_input(e, {0, 0});
    }
    // Tab moves the focus only when no widget has used the key, so a text field can keep it for
    // itself.
    if (auto* k = dynamic_cast<KeyEvent*>(&e); k && !e.handled) move_focus_by_tab(*k);
}

void Interface::move_focus_by_tab(KeyEvent& k) {
    // Tab and Shift+Tab walk the focus through the widgets that take it by keys.
    if (!k.pressed || k.key != Key::Tab || k.ctrl || k.alt || k.meta) return;
    if (Widget* next = next_focus(k.shift)) {
        set_focus(next);
        k.handled = true;
    }
}

void Interface::handle_input(UserInput& e) {
    // Must come first: hit tests and focus order below rely on current layers and rectangles.
    bring_up_to_date();
    if (auto* mb = dynamic_cast<MouseButtonEvent*>(&e)) handle_mouse_button(*mb);
    else if (auto* mm = dynamic_cast<MouseMotionEvent*>(&e)) handle_mouse_motion(*mm);
    else if (auto* t = dynamic_cast<TouchEvent*>(&e)) handle_touch(*t);
    else if (auto* d = dynamic_cast<TouchDragEvent*>(&e)) handle_touch_drag(*d);
    else if (dynamic_cast<KeyEvent*>(&e) || dynamic_cast<ActionEvent*>(&e)) handle_key_or_action(e);
}

void Interface::collect_focusable(Widget* w, std::vector<Widget*>& out) const {
    if (!w->visible() || !w->can_run()) return;
    // A mode other than Never is enough for focus by a press, but Tab stops just at widgets with
    // All.
    if (w->focus_mode() == FocusMode::All) out.push_back(w);
    for (Widget* c : w->sorted_children())
        if (!c->top_level()) collect_focusable(c, out);
}

Widget* Interface::next_focus(bool backwards) const {
    std::vector<Widget*> order;
    for (const Layer& l : layers_) {
        if (l.node && !l.node->visible()) continue;
        for (Widget* root : l.roots) collect_focusable(root, order);
    }
    if (order.empty()) return nullptr;
    // The owner may be missing from the list, for example when nothing has focus or it was focused
    // by a press; the walk then starts at one end.
    auto at = std::find(order.begin(), order.end(), focus_owner());
    if (at == order.end()) return backwards ? order.back() : order.front();
    size_t i = size_t(at - order.begin());
    // Adding the size first keeps the unsigned index from going below zero: with three widgets,
    // back from 0 is (0 + 3 - 1) % 3 = 2.
    return order[backwards ? (i + order.size() - 1) % order.size() : (i + 1) % order.size()];
}

}  // namespace eng

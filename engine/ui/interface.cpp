#include "engine/ui/interface.h"

#include "engine/input/input_events.h"
#include "engine/scene/tree.h"
#include "engine/ui/canvas_layer.h"
#include "engine/ui/ui_state.h"
#include "engine/ui/widget.h"

#include <algorithm>

namespace eng {

namespace {
Interface* g_current = nullptr;
}

Interface* Interface::current() { return g_current; }

Interface* Interface::install(NodeTree& tree) {
    if (auto* existing = tree.get_service<Interface>()) return existing;
    return tree.install_service(std::make_unique<Interface>(tree));
}

Interface::Interface(NodeTree& tree) : tree_(tree) {
    g_current = this;
    tree_.set_ui_input_handler([this](InputEvent& e) { handle_input(e); });
    tree_.add_after_frame_hook([this](double dt) { update(dt); });
}

Interface::~Interface() {
    if (g_current == this) g_current = nullptr;
}

void Interface::set_window_size(glm::vec2 px) {
    if (px.x <= 0 || px.y <= 0) return;
    window_ = px;
    float scale = std::min(px.x / DESIGN_SIZE.x, px.y / DESIGN_SIZE.y);
    // Text is rasterised for the screen's pixels: a new scale redraws it.
    if (scale != scale_) ui_state::drawing_changed();
    scale_ = scale;
    glm::vec2 vis = px / scale_;
    if (vis == visible_) return;
    visible_ = vis;
    ui_state::layout_changed();
    viewport_resized.emit();
}

void Interface::collect(Node* n, int layer_index) {
    for (size_t i = 0; i < n->child_count(); ++i) {
        Node* c = n->child(i);
        int li = layer_index;
        if (auto* layer = dynamic_cast<CanvasLayer*>(c)) {
            layers_.push_back({layer->layer(), layer, {}});
            li = int(layers_.size()) - 1;
        } else if (auto* w = dynamic_cast<Widget*>(c); w && (!w->parent_widget() || w->top_level())) {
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
            auto it = std::find_if(merged.begin(), merged.end(), [](const Layer& m) { return !m.node; });
            if (it != merged.end()) {
                it->roots.insert(it->roots.end(), l.roots.begin(), l.roots.end());
                continue;
            }
        }
        merged.push_back(std::move(l));
    }
    layers_ = std::move(merged);
    std::stable_sort(layers_.begin(), layers_.end(), [](const Layer& a, const Layer& b) { return a.number < b.number; });
    for (Layer& l : layers_)
        std::stable_sort(l.roots.begin(), l.roots.end(),
                         [](const Widget* a, const Widget* b) { return a->draw_order() < b->draw_order(); });
}

void Interface::layout_now() {
    collect_layers();
    // Laying out can change minimum sizes again (wrapped text); settle in a few passes.
    for (int pass = 0; pass < 4 && layout_seen_ != ui_state::layout_serial(); ++pass) {
        layout_seen_ = ui_state::layout_serial();
        for (Layer& l : layers_)
            for (Widget* w : l.roots)
                if (w->visible()) {
                    w->update_rect_from_anchors();
                    w->run_layout();
                }
    }
    layout_seen_ = ui_state::layout_serial();
}

void Interface::update(double dt) {
    collect_layers();
    if (layout_seen_ != ui_state::layout_serial()) layout_now();
    Widget* h = hovered();
    if (h && !h->tooltip_at(h->global_rect().position).empty()) {
        hover_time_ += dt;
        std::string text = h->tooltip_at(pointer_ - h->global_position());
        if (hover_time_ >= tooltip_delay_ && text != tooltip_text_) {
            tooltip_text_ = text;
            tooltip_at_ = pointer_ + glm::vec2(12, 18);
            ui_state::drawing_changed();
        }
    } else if (!tooltip_text_.empty()) {
        tooltip_text_.clear();
        ui_state::drawing_changed();
    }
}

const PaintList& Interface::paint_list() {
    collect_layers();
    if (layout_seen_ != ui_state::layout_serial()) layout_now();
    if (drawing_seen_ == ui_state::drawing_serial()) return list_;
    drawing_seen_ = ui_state::drawing_serial();
    ++builds_;
    list_.clear();
    list_.set_pixel_scale(scale_);
    for (Layer& l : layers_) {
        if (l.node && !l.node->visible()) continue;
        Transform2 base = Transform2::moved(l.node ? l.node->offset() : glm::vec2(0));
        for (Widget* w : l.roots) w->run_draw(list_, w->top_level() ? Transform2{} : base, Color(1.0f), nullptr);
    }
    draw_tooltip(list_);
    return list_;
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
    glm::vec2 at = glm::min(tooltip_at_, visible_ - size);
    list.set_clip(nullptr);
    list.set_material(nullptr);
    Canvas c(list, Transform2::moved(glm::max(at, glm::vec2(0))), Color(1.0f));
    if (style) c.draw_style(*style, Rect2({0, 0}, size));
    TextLook look;
    look.color = th.color("Tooltip", "font_color").value_or(Color(1.0f));
    c.draw_layout(tooltip_layout_, pad * 0.5f, tooltip_layout_.width(), look);
}

void Interface::hit_widget(Widget* w, glm::vec2 p, std::vector<Widget*>& out) const {
    if (!w->visible() || !w->can_run()) return;
    glm::vec2 local = p - w->global_position();
    bool inside = w->hit(local);
    if (w->clip_contents() && !inside) return;
    const std::vector<Widget*> kids = w->sorted_children();
    for (size_t i = kids.size(); i-- > 0;) hit_widget(kids[i], p, out);
    if (inside && w->pointer_mode() != PointerMode::Ignore) out.push_back(w);
}

void Interface::hit_list(glm::vec2 p, std::vector<Widget*>& out) const {
    out.clear();
    for (size_t li = layers_.size(); li-- > 0;) {
        const Layer& l = layers_[li];
        if (l.node && !l.node->visible()) continue;
        for (size_t i = l.roots.size(); i-- > 0;) hit_widget(l.roots[i], p, out);
    }
}

Widget* Interface::widget_at(glm::vec2 p) const {
    const_cast<Interface*>(this)->collect_layers();
    std::vector<Widget*> hits;
    hit_list(p, hits);
    return hits.empty() ? nullptr : hits.front();
}

Widget* Interface::from_id(uint64_t id) const {
    if (!id) return nullptr;
    return dynamic_cast<Widget*>(object_from_id(id));
}

Widget* Interface::focus_owner() const { return from_id(focus_); }
Widget* Interface::hovered() const { return from_id(hover_); }

void Interface::set_focus(Widget* w) {
    Widget* old = focus_owner();
    if (old == w) return;
    focus_ = w ? w->id() : 0;
    if (old) old->set_focused(false);
    if (w) w->set_focused(true);
}

void Interface::forget(const Widget* w) {
    uint64_t id = w->id();
    if (focus_ == id) focus_ = 0;
    if (hover_ == id) hover_ = 0;
    if (mouse_capture_ == id) mouse_capture_ = 0;
    for (auto it = touch_capture_.begin(); it != touch_capture_.end();)
        it = it->second == id ? touch_capture_.erase(it) : std::next(it);
}

void Interface::deliver(Widget* w, InputEvent& e, glm::vec2 design_pos) {
    w->deliver_input(e, design_pos - w->global_position());
}

void Interface::update_hover(glm::vec2 pos) {
    pointer_ = pos;
    std::vector<Widget*> hits;
    hit_list(pos, hits);
    Widget* top = hits.empty() ? nullptr : hits.front();
    Widget* old = hovered();
    if (top == old) return;
    hover_ = top ? top->id() : 0;
    hover_time_ = 0;
    if (old) old->set_hovered(false);
    if (top) top->set_hovered(true);
}

void Interface::route_pointer(InputEvent& e, glm::vec2 pos, bool press, bool release, uint64_t& capture) {
    if (Widget* cap = from_id(capture)) {
        // A widget that took the press gets everything until the release.
        deliver(cap, e, pos);
        e.handled = true;
        if (release) capture = 0;
        return;
    }
    capture = 0;
    std::vector<Widget*> hits;
    hit_list(pos, hits);
    std::vector<uint64_t> ids;
    for (Widget* w : hits) ids.push_back(w->id());
    for (size_t i = 0; i < hits.size(); ++i) {
        Widget* w = from_id(ids[i]);
        if (!w) continue;
        deliver(w, e, pos);
        if (e.handled || w->pointer_mode() == PointerMode::Take) {
            e.handled = true;
            if (press && from_id(ids[i])) capture = ids[i];
            break;
        }
    }
}

void Interface::handle_input(InputEvent& e) {
    collect_layers();
    if (layout_seen_ != ui_state::layout_serial()) layout_now();
    if (auto* mb = dynamic_cast<MouseButtonEvent*>(&e)) {
        update_hover(mb->position);
        bool wheel = mb->button == MouseButton::WheelUp || mb->button == MouseButton::WheelDown;
        if (mb->pressed && !wheel) {
            hover_time_ = 0;
            if (!tooltip_text_.empty()) {
                tooltip_text_.clear();
                ui_state::drawing_changed();
            }
            std::vector<Widget*> hits;
            hit_list(mb->position, hits);
            Widget* focus_to = nullptr;
            for (Widget* w : hits) {
                if (w->focus_mode() != FocusMode::Never) {
                    focus_to = w;
                    break;
                }
                if (w->pointer_mode() == PointerMode::Take) break;
            }
            if (focus_to || !hits.empty()) set_focus(focus_to);
        }
        if (mb->pressed && !wheel) press_at_ = mb->position;
        uint64_t none = 0;
        route_pointer(e, mb->position, mb->pressed && !wheel, !mb->pressed, wheel ? none : mouse_capture_);
    } else if (auto* mm = dynamic_cast<MouseMotionEvent*>(&e)) {
        update_hover(mm->position);
        if (Widget* held = from_id(mouse_capture_)) {
            for (Widget* a = held->parent_widget(); a; a = a->parent_widget()) {
                if (!a->offer_drag(press_at_ - a->global_position(), mm->position - press_at_)) continue;
                mouse_capture_ = a->id();
                held->pointer_lost();
                break;
            }
        }
        route_pointer(e, mm->position, false, false, mouse_capture_);
    } else if (auto* t = dynamic_cast<TouchEvent*>(&e)) {
        uint64_t& cap = touch_capture_[t->finger];
        route_pointer(e, t->position, t->pressed, !t->pressed || t->canceled, cap);
        if (!cap) touch_capture_.erase(t->finger);
    } else if (auto* d = dynamic_cast<TouchDragEvent*>(&e)) {
        uint64_t& cap = touch_capture_[d->finger];
        route_pointer(e, d->position, false, false, cap);
        if (!cap) touch_capture_.erase(d->finger);
    } else if (dynamic_cast<KeyEvent*>(&e) || dynamic_cast<ActionEvent*>(&e)) {
        // Keys go to the focused widget, then up its parents.
        for (Widget* w = focus_owner(); w && !e.handled; w = w->parent_widget()) {
            if (!w->can_run()) break;
            w->deliver_input(e, {0, 0});
        }
        // Tab and Shift+Tab walk the focus through the widgets that take it by keys.
        auto* k = dynamic_cast<KeyEvent*>(&e);
        if (k && !e.handled && k->pressed && k->key == Key::Tab && !k->ctrl && !k->alt && !k->meta) {
            if (Widget* next = next_focus(k->shift)) {
                set_focus(next);
                e.handled = true;
            }
        }
    }
}

void Interface::collect_focusable(Widget* w, std::vector<Widget*>& out) const {
    if (!w->visible() || !w->can_run()) return;
    if (w->focus_mode() == FocusMode::All) out.push_back(w);
    const std::vector<Widget*> kids = w->sorted_children();
    for (Widget* c : kids)
        if (!c->top_level()) collect_focusable(c, out);
}

Widget* Interface::next_focus(bool backwards) const {
    std::vector<Widget*> order;
    for (const Layer& l : layers_) {
        if (l.node && !l.node->visible()) continue;
        for (Widget* root : l.roots) collect_focusable(root, order);
    }
    if (order.empty()) return nullptr;
    auto at = std::find(order.begin(), order.end(), focus_owner());
    if (at == order.end()) return backwards ? order.back() : order.front();
    size_t i = size_t(at - order.begin());
    return order[backwards ? (i + order.size() - 1) % order.size() : (i + 1) % order.size()];
}

}  // namespace eng

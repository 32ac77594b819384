#pragma once
// The interface of one node tree: the design viewport, layout, pointer and
// key routing to widgets (the tree's interface input pass), focus, hover,
// tooltips and the frame's draw list. Installed as a service of the tree.
#include "engine/core/signal.h"
#include "engine/input/input_events.h"
#include "engine/text/text_layout.h"
#include "engine/ui/paint_list.h"
#include "engine/ui/picture_atlas.h"
#include "engine/ui/ui_types.h"

#include <map>
#include <vector>

namespace eng {

class ScreenLayer;
class Node;
class NodeTree;
class Widget;

class Interface {
public:
    // Screens are laid out against this size (see docs/ui.md).
    static constexpr glm::vec2 DESIGN_SIZE = DESIGN_VIEWPORT;

    // Installs itself on the tree (service and interface input handler) and
    // lays out and redraws after each frame.
    static Interface* install(NodeTree& tree);
    explicit Interface(NodeTree& tree);
    ~Interface();
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;

    // Window size in pixels: the design size is scaled to fit keeping its
    // aspect, and the visible area expands along the longer side.
    void set_window_size(glm::vec2 pixels);
    glm::vec2 window_size() const { return window_; }
    glm::vec2 visible_size() const { return visible_; }
    float scale() const { return scale_; }  // window pixels per design pixel
    glm::vec2 window_to_design(glm::vec2 p) const { return p / scale_; }
    Signal<> viewport_resized;

    // Once per frame: layout when something changed, hover and tooltip timing.
    void update(double dt);
    void layout_now();
    // The frame's geometry, rebuilt only when something changed.
    const PaintList& paint_list();
    uint64_t paint_builds() const { return builds_; }

    // The interface input pass; marks the event handled when a widget takes it.
    // Each pointer event walks the widgets once, into the subtrees under the point only.
    void handle_input(UserInput& event);
    // The topmost widget that takes or passes pointer events at a design point.
    Widget* widget_at(glm::vec2 p) const;
    Widget* focus_owner() const;
    Widget* hovered() const;
    void set_focus(Widget* w);

    void set_tooltip_delay(double seconds) { tooltip_delay_ = seconds; }
    const std::string& shown_tooltip() const { return tooltip_text_; }

    // Called by widgets that leave the tree, hide or die.
    void forget(const Widget* w);

private:
    struct Layer {
        int number = 0;
        ScreenLayer* node = nullptr;  // null: widgets outside any layer
        std::vector<Widget*> roots;
    };
    // Input phases.
    void bring_up_to_date();
    void handle_mouse_button(MouseButtonEvent& e);
    void handle_mouse_motion(MouseMotionEvent& e);
    void handle_touch(TouchEvent& e);
    void handle_touch_drag(TouchDragEvent& e);
    void handle_key_or_action(UserInput& e);
    void hide_tooltip();
    void focus_on_press(const std::vector<Widget*>& hits);
    void offer_drag_to_ancestors(glm::vec2 pointer);
    void update_hover(glm::vec2 pos, const std::vector<Widget*>& hits);
    void route_pointer(UserInput& e, glm::vec2 pos, const std::vector<Widget*>& hits, bool press, bool release,
                       uint64_t& capture);
    void move_focus_by_tab(KeyEvent& k);

    void collect_layers();
    void collect(Node* n, int layer_index);
    void refresh_hit_extents();
    // Topmost first; the list is reused by the next call.
    const std::vector<Widget*>& hits_at(glm::vec2 p);
    void collect_hits(Widget* w, glm::vec2 parent_origin, glm::vec2 p, std::vector<Widget*>& out) const;
    glm::vec2 layer_origin(const Layer& l) const;
    Widget* from_id(uint64_t id) const;
    void deliver(Widget* w, UserInput& e, glm::vec2 design_pos);
    void collect_focusable(Widget* w, std::vector<Widget*>& out) const;
    Widget* next_focus(bool backwards) const;
    void build_list();
    void draw_widgets();
    void draw_tooltip(PaintList& list);

    NodeTree& tree_;
    glm::vec2 window_ = DESIGN_SIZE, visible_ = DESIGN_SIZE;
    float scale_ = 1.0f;
    std::vector<Layer> layers_;
    uint64_t structure_seen_ = 0, layout_seen_ = 0, drawing_seen_ = 0, geometry_seen_ = 0;
    uint64_t whole_layout_seen_ = 0, whole_drawing_seen_ = 0;
    bool tooltip_in_list_ = false;
    std::vector<Widget*> hits_;
    PictureAtlas atlas_;
    PaintList list_;
    uint64_t builds_ = 0;
    uint64_t focus_ = 0, hover_ = 0, mouse_capture_ = 0;
    std::map<int, uint64_t> touch_capture_;
    glm::vec2 pointer_{-1e9f, -1e9f};
    glm::vec2 press_at_{0, 0};  // where the mouse button went down
    double hover_time_ = 0, tooltip_delay_ = 0.6;
    std::string tooltip_text_;
    glm::vec2 tooltip_at_{0, 0};
    TextLayout tooltip_layout_;
};

}  // namespace eng

#pragma once
// Base of every interface control. A widget is a node: it lives in the tree,
// is freed with it and pauses with it. Its rectangle comes from anchors (as
// fractions of the parent's size) plus offsets in pixels, or from the
// container it sits in.
#include "engine/core/signal.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/theme.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Interface;

// What a widget does with a pointer press over it.
enum class PointerMode {
    Take,    // receives it and stops it there
    Pass,    // receives it, then lets it go on to what lies beneath
    Ignore,  // is not hit at all (its children still can be)
};

enum class FocusMode { Never, Click, All };

// Where a widget's edges are pinned, as fractions of its parent's size
// (0 = the parent's left or top edge, 1 = its right or bottom edge); the
// offsets are added to these points in pixels.
struct Anchors {
    float left = 0, top = 0, right = 0, bottom = 0;

    // All four edges pinned to one point of the parent, e.g. at(1, 0) for the top right.
    static constexpr Anchors at(float x, float y) { return {x, y, x, y}; }
    // The parent's whole rectangle.
    static constexpr Anchors fill() { return {0, 0, 1, 1}; }
    // The parent's full width at height fraction y (0: top strip, 1: bottom strip).
    static constexpr Anchors full_width(float y) { return {0, y, 1, y}; }
    // The parent's full height at width fraction x (0: left strip, 1: right strip).
    static constexpr Anchors full_height(float x) { return {x, 0, x, 1}; }
};

// How a widget uses the space its container gives it, per axis (bit flags).
// Without SIZE_FILL it keeps its minimum size, aligned by the SIZE_ALIGN_* flag.
inline constexpr int SIZE_ALIGN_START = 0;
inline constexpr int SIZE_FILL = 1;
inline constexpr int SIZE_EXPAND = 2;  // takes a share of the spare room, by grow weight
inline constexpr int SIZE_EXPAND_FILL = 3;
inline constexpr int SIZE_ALIGN_CENTER = 4;
inline constexpr int SIZE_ALIGN_END = 8;

class Widget : public Node {
public:
    explicit Widget(std::string name = "Widget");
    ~Widget() override;

    // The theme type its looks are found under.
    virtual const char* theme_type() const { return "Widget"; }

    // Placement.
    // Pins the widget and gives it `size` pixels from the anchor point plus `offset`.
    void place(Anchors anchors, glm::vec2 offset, glm::vec2 size);
    // keep_rect: the offsets change so that the rectangle stays where it is.
    void set_anchors(Anchors anchors, bool keep_rect = false);
    Anchors anchors() const { return {anchors_[0], anchors_[1], anchors_[2], anchors_[3]}; }
    void set_anchor(Side side, float value);
    float anchor(Side side) const { return anchors_[index_of(side)]; }
    void set_offset(Side side, float value);
    float offset(Side side) const { return offsets_[index_of(side)]; }
    void set_offsets(float left, float top, float right, float bottom);
    // Relative to the parent, keeping the size / the position.
    void set_position(glm::vec2 p);
    void set_size(glm::vec2 s);
    void set_rect(const Rect2& r);
    glm::vec2 position() const { return rect_.position; }
    glm::vec2 size() const { return rect_.size; }
    Rect2 rect() const { return rect_; }
    glm::vec2 global_position() const;
    Rect2 global_rect() const { return {global_position(), rect_.size}; }

    void set_min_size(glm::vec2 s);
    glm::vec2 min_size() const { return min_size_; }
    // The larger of the set minimum and what the content needs.
    glm::vec2 effective_min_size() const;
    void set_h_flags(int flags);
    void set_v_flags(int flags);
    int h_flags() const { return h_flags_; }
    int v_flags() const { return v_flags_; }
    void set_grow_weight(float r);
    float grow_weight() const { return stretch_; }
    // Siblings draw in ascending order (ties keep tree order); input goes the other way.
    void set_draw_order(int order);
    int draw_order() const { return draw_order_; }
    // Placed in the layer by its own anchors even inside a container.
    void set_top_level(bool on);
    bool top_level() const { return top_level_; }

    // Visibility and tint.
    void set_visible(bool v);
    bool visible() const { return visible_; }
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    bool is_shown() const;
    void set_tint(Color c);
    Color tint() const { return tint_; }
    // Tint for this widget only, not its children.
    void set_self_tint(Color c);
    Color effective_tint() const;
    void set_clips_children(bool on);
    bool clips_children() const { return clip_; }

    // Pointer, focus and tooltip.
    void set_pointer_mode(PointerMode m) { pointer_mode_ = m; }
    PointerMode pointer_mode() const { return pointer_mode_; }
    void set_focus_mode(FocusMode m);
    FocusMode focus_mode() const { return focus_mode_; }
    void take_focus();
    void release_focus();
    bool has_focus() const;
    bool is_hovered() const;
    void set_tooltip(std::string text) { tooltip_ = std::move(text); }
    const std::string& tooltip() const { return tooltip_; }
    // Tooltip text for a point in own coordinates; empty: none.
    virtual std::string tooltip_at(glm::vec2) const { return tooltip_; }

    // Themes: the widget's own overrides, then the themes of its ancestors
    // inside the same screen layer, then the engine's fallback theme.
    void set_theme(std::shared_ptr<Theme> theme);
    const std::shared_ptr<Theme>& theme() const { return theme_; }
    void set_color_override(const std::string& name, Color c);
    void set_style_override(const std::string& name, std::shared_ptr<Style> s);
    void set_font_override(const std::string& name, std::shared_ptr<Font> f);
    void set_font_size_override(const std::string& name, int size);
    void set_constant_override(const std::string& name, float v);
    void clear_overrides();
    Color theme_color(std::string_view name) const;
    std::shared_ptr<Style> theme_style(std::string_view name) const;
    std::shared_ptr<Font> theme_font(std::string_view name = "font") const;
    int theme_font_size(std::string_view name = "font_size") const;
    float theme_constant(std::string_view name, float fallback = 0) const;

    // Asks for the widget to be drawn again (custom drawing changed). Until it
    // is asked, or its size, transform, tint or clip changes, the next frames
    // reuse the geometry it drew last.
    void request_repaint();
    // The content's minimum size changed: the widget arranges its children
    // again and redraws, and so do its ancestors as far up as their minimum
    // sizes change.
    void queue_layout();

    Widget* parent_widget() const { return parent_widget_; }
    Interface* interface() const;

    // Signals.
    Signal<UserInput&> event_received;
    Signal<> visibility_changed;
    Signal<> resized;
    Signal<> pointer_entered;
    Signal<> pointer_left;
    Signal<> focus_gained;
    Signal<> focus_lost;

protected:
    virtual void draw(Canvas&) {}
    // Drawn after the children (e.g. a focus frame).
    virtual void draw_over(Canvas&) {}
    virtual glm::vec2 content_min_size() const { return {0, 0}; }
    // Places the children; the default honours their anchors.
    virtual void arrange();
    virtual void handle_event(UserInput&, glm::vec2 /*local*/) {}
    // Asked of the ancestors of the widget holding the mouse while it moves
    // (press point in own coordinates, distance moved since the press); true
    // takes the pointer over, e.g. a list scrolled by dragging over its rows.
    virtual bool take_drag(glm::vec2 /*press_local*/, glm::vec2 /*moved*/) { return false; }
    // The pointer this widget held was taken over by an ancestor.
    virtual void on_pointer_lost() {}
    virtual void on_hover_changed() {}
    virtual void on_focus_changed() {}
    virtual void on_theme_changed() {}
    virtual void on_resized() {}
    // Whether a point in own coordinates hits the widget; points outside its
    // rectangle never do (hit tests skip subtrees by their rectangles).
    virtual bool hit(glm::vec2 local) const { return Rect2({0, 0}, rect_.size).has_point(local); }

    void on_enter_tree() override;
    void on_exit_tree() override;
    void on_parent_changed() override;

    // Places a child inside `r` (own coordinates), honouring its size flags.
    void fit_child_in(Widget* child, const Rect2& r);
    // Sets the rectangle a container or the layer gives a widget.
    static void fit(Widget* w, const Rect2& r) { w->fit_rect(r); }
    // Children in draw order.
    const std::vector<Widget*>& sorted_children() const;
    // The visible children a container arranges (top-level ones are placed by the layer).
    std::vector<Widget*> laid_out_children() const;
    // The room the widget is anchored in: its parent's size, or the layer's.
    glm::vec2 parent_size() const;

private:
    // Driven by the interface only.
    friend class Interface;
    void run_draw(PaintList& list, const Transform2& parent, Color parent_tint, const Rect2* clip);
    // Lays out the subtree: whole, or only where something was queued (see queue_layout).
    void run_layout(bool whole = true);
    bool waits_for_layout() const { return layout_below_ || placement_changed_; }
    bool child_placement_changed() const;
    // Base setters of how the widget is placed: its parent arranges again.
    void queue_placement();
    // Own rectangle and every shown descendant's, in own coordinates: a point
    // outside it can hit nothing in this subtree. Refreshed after rectangles change.
    const Rect2& hit_extent() const { return hit_extent_; }
    void update_hit_extent();
    void deliver_input(UserInput& event, glm::vec2 local);
    bool offer_drag(glm::vec2 press_local, glm::vec2 moved) { return take_drag(press_local, moved); }
    void pointer_lost() { on_pointer_lost(); }
    void set_hovered(bool on);
    void set_focused(bool on);
    void fit_rect(const Rect2& r);
    void update_rect_from_anchors();
    void store_offsets_for(const Rect2& r);
    void theme_changed_here();
    void find_parent_widget();

    std::array<float, 4> anchors_{0, 0, 0, 0};
    std::array<float, 4> offsets_{0, 0, 0, 0};
    Rect2 rect_;
    Rect2 hit_extent_;
    glm::vec2 min_size_{0, 0};
    int h_flags_ = SIZE_FILL, v_flags_ = SIZE_FILL;
    float stretch_ = 1.0f;
    int draw_order_ = 0;
    bool top_level_ = false;
    bool visible_ = true;
    bool clip_ = false;
    Color tint_{1.0f}, self_tint_{1.0f};
    PointerMode pointer_mode_ = PointerMode::Take;
    FocusMode focus_mode_ = FocusMode::Never;
    bool hovered_ = false, focused_ = false;
    std::string tooltip_;
    std::shared_ptr<Theme> theme_;
    std::unique_ptr<Theme> overrides_;
    Widget* parent_widget_ = nullptr;
    mutable std::vector<Widget*> sorted_;
    mutable std::vector<const Node*> sorted_nodes_;  // the children the cache was made from
    mutable uint64_t sorted_serial_ = 0;

    // Layout bookkeeping (see queue_layout).
    mutable glm::vec2 min_cache_{0, 0};
    mutable uint64_t min_whole_ = 0;  // whole-layout serial the cache was made under
    mutable bool min_valid_ = false;
    bool needs_arrange_ = true;       // own content changed: arrange the children again
    bool layout_below_ = true;        // this widget or one of its descendants waits for layout
    bool placement_changed_ = true;   // flags, anchors or visibility changed: the parent arranges again
    glm::vec2 arranged_size_{-1, -1};
    glm::vec2 laid_min_{-1, -1};      // the minimum size the parent arranged it with

    // What the widget drew last, replayed while nothing it depends on changed.
    struct PaintRecord;
    std::unique_ptr<PaintRecord> record_;
    bool paint_dirty_ = true;
    bool paint_below_ = true;      // this widget or one below it may draw differently
    uint32_t subtree_pieces_ = 0;  // recordings the subtree added to the list last time
    void mark_for_drawing(bool draw_again);
};

}  // namespace eng

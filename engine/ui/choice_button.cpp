/*
 * Implements a drop-down button and the list it opens. A press on the button makes a ScreenLayer
 * holding a ChoiceList, which lays out its rows once in build() and then follows the mouse.
 * Releasing on a row closes the list and passes the index to pick(), which selects it and emits
 * item_selected. The button's layer_ pointer is non-null exactly while the list is open.
 */
#include "engine/ui/choice_button.h"

#include "engine/input/input_events.h"
#include "engine/ui/screen_layer.h"

#include <cmath>

namespace eng {

// The open list: covers the screen so that a press outside closes it.
class ChoiceList : public Widget {
public:
    explicit ChoiceList(ChoiceButton* owner) : Widget("ChoiceList"), owner_(owner) {}
    const char* theme_type() const override { return "ChoicePopup"; }

    // Reads the theme, the font size and the owner's rectangle once, so the list's theme and font
    // override must be set before this runs. Later changes to the items do not reach an open list.
    void build() {
        TextLayoutOptions o;
        o.font = theme_font();
        o.size = theme_font_size();
        rows_.clear();
        for (const auto& item : owner_->items_) {
            rows_.emplace_back();
            rows_.back().build(item.text, o);
        }
        row_h_ = std::ceil(o.font->face(o.size).line_height()) + 12;
        Rect2 b = owner_->global_rect();
        auto panel = theme_style("panel");
        pad_ = panel ? panel->minimum_size() : glm::vec2(0);
        float w = b.size.x;
        // The list is at least as wide as the button; the 24 is 12 px of room on either side of
        // the text, matching the offset in draw().
        for (auto& r : rows_) w = std::max(w, r.width() + 24 + pad_.x);
        glm::vec2 sz(w, row_h_ * float(rows_.size()) + pad_.y);
        glm::vec2 at(b.position.x, b.end().y + 2);
        glm::vec2 screen = parent_size();
        // Opens above the button when there is no room below. On a screen 600 high, a button from
        // 560 to 590 and a list 158 tall would end at 750, so the list starts at 400 instead.
        if (at.y + sz.y > screen.y) at.y = std::max(0.0f, b.position.y - sz.y - 2);
        at.x = std::clamp(at.x, 0.0f, std::max(0.0f, screen.x - sz.x));
        box_ = Rect2(at, sz);
        request_repaint();
    }

protected:
    int row_at(glm::vec2 p) const {
        if (!box_.has_point(p)) return -1;
        // pad_ counts both sides together, so half of it lies above the first row. With rows of
        // 30, padding 8 and the box at 100, y 140 gives 36 / 30, row 1.
        int i = int((p.y - box_.position.y - pad_.y * 0.5f) / row_h_);
        return i >= 0 && i < int(rows_.size()) ? i : -1;
    }
    void handle_event(UserInput& e, glm::vec2 local) override {
        if (dynamic_cast<MouseMotionEvent*>(&e)) {
            int r = row_at(local);
            if (r != hover_) {
                hover_ = r;
                request_repaint();
            }
            e.handled = true;
        } else if (auto* mb = dynamic_cast<MouseButtonEvent*>(&e); mb && mb->button == MouseButton::Left) {
            e.handled = true;
            // Only the release acts; the press is marked handled and otherwise ignored.
            if (mb->pressed) return;
            int r = row_at(local);
            ChoiceButton* owner = owner_;
            // Closing destroys this list at once, so it is deferred until its own handler is done,
            // and the lambda captures the owner rather than the list. A release outside closes
            // without picking; one inside the box but on no row leaves the list open.
            if (r >= 0 || !box_.has_point(local)) owner->defer([owner, r] {
                    owner->close_list();
                    if (r >= 0) owner->pick(r);
                });
        }
    }
    void draw(Canvas& c) override {
        if (auto p = theme_style("panel")) c.draw_style(*p, box_);
        TextLook look;
        look.color = theme_color("font_color");
        for (size_t i = 0; i < rows_.size(); ++i) {
            Rect2 row(box_.position.x + pad_.x * 0.5f, box_.position.y + pad_.y * 0.5f + row_h_ * float(i),
                      box_.size.x - pad_.x, row_h_);
            if (int(i) == hover_)
                if (auto h = theme_style("hover")) c.draw_style(*h, row);
            c.draw_layout(rows_[i], {row.position.x + 12, std::floor(row.position.y + (row_h_ - rows_[i].height()) * 0.5f)},
                          rows_[i].width(), look);
        }
    }

private:
    ChoiceButton* owner_;
    std::vector<TextLayout> rows_;
    Rect2 box_;
    glm::vec2 pad_{0};
    float row_h_ = 30;
    int hover_ = -1;
};

ChoiceButton::ChoiceButton(std::string name) : Button({}, std::move(name)) {
    set_align(TextAlign::Begin);
    pressed.connect_to(this, [this] { open_list(); });
}

void ChoiceButton::add_item(const std::string& text, int id) {
    // The size is read before the push, so a negative id becomes the new item's own index.
    items_.push_back({text, id < 0 ? int(items_.size()) : id, Value()});
    // Selects the first item without a signal when nothing is selected yet.
    if (selected_ < 0) select(0);
}

void ChoiceButton::clear_items() {
    items_.clear();
    select(-1);
}

const std::string& ChoiceButton::item_text(int i) const {
    // Gives the returned reference something lasting to point at when the index is out of range.
    static const std::string none;
    return i >= 0 && i < item_count() ? items_[size_t(i)].text : none;
}
int ChoiceButton::item_id(int i) const { return i >= 0 && i < item_count() ? items_[size_t(i)].id : -1; }
void ChoiceButton::set_item_value(int i, Value v) {
    if (i >= 0 && i < item_count()) items_[size_t(i)].value = std::move(v);
}
Value ChoiceButton::item_value(int i) const { return i >= 0 && i < item_count() ? items_[size_t(i)].value : Value(); }
// With duplicate ids the lowest index wins.
int ChoiceButton::index_of_id(int id) const {
    for (int i = 0; i < item_count(); ++i)
        if (items_[size_t(i)].id == id) return i;
    return -1;
}

void ChoiceButton::select(int index) {
    selected_ = index >= 0 && index < item_count() ? index : -1;
    set_text(item_text(selected_));
}

// Emits even when the picked item was already selected.
void ChoiceButton::pick(int index) {
    select(index);
    item_selected.emit(selected_);
}

void ChoiceButton::open_list() {
    if (list_open() || items_.empty()) return;
    layer_ = make_child<ScreenLayer>(POPUP_LAYER, "ChoiceLayer");
    auto* list = layer_->make_child<ChoiceList>(this);
    list->set_theme(nullptr);
    list->place(Anchors::fill(), {0, 0}, {0, 0});
    // The list sits in its own layer, so it takes the button's theme explicitly.
    for (const Widget* w = this; w; w = w->parent_widget())
        if (w->theme()) {
            // The nearest widget with a theme wins, starting from the button itself.
            list->set_theme(w->theme());
            break;
        }
    if (popup_font_size_ > 0) list->set_font_size_override("font_size", popup_font_size_);
    list->build();
}

void ChoiceButton::close_list() {
    if (!layer_) return;
    ScreenLayer* l = layer_;
    // Cleared before the destruction, so list_open() is already false while the layer goes away.
    layer_ = nullptr;
    l->destroy_now();
}

bool ChoiceButton::list_open() const { return layer_ != nullptr; }

glm::vec2 ChoiceButton::content_min_size() const {
    // The width follows the shown item only, plus room for the arrow.
    glm::vec2 m = Button::content_min_size();
    return {m.x + 20, m.y};
}

void ChoiceButton::draw(Canvas& c) {
    Button::draw(c);
    auto normal = theme_style("normal");
    float right = normal ? normal->content_margin(Side::Right) : 6;
    // The arrow is 12 px wide and fits the 20 px added in content_min_size(): at width 120 with a
    // right margin of 6 it spans 101 to 113.
    float cx = size().x - right - 7, cy = size().y * 0.5f;
    c.draw_polygon({{cx - 6, cy - 3}, {cx + 6, cy - 3}, {cx, cy + 4}}, state_font_color());
}

}  // namespace eng

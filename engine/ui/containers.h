#pragma once
// Containers place their children themselves: rows and columns, grids,
// margins, centring, a styled panel and a vertical scroll area.
#include "engine/ui/widget.h"

namespace eng {

enum class BoxAlign { Begin, Center, End };

// Children one after another along an axis, with a separation ("separation").
class LineBox : public Widget {
public:
    LineBox(bool vertical, std::string name);
    void set_alignment(BoxAlign a);
    BoxAlign alignment() const { return align_; }

protected:
    glm::vec2 content_min_size() const override;
    void arrange() override;
    void on_theme_changed() override { separation_kept_ = false; }
    void on_enter_tree() override;

private:
    struct Kept {
        Widget* child;
        glm::vec2 min;
    };
    // The laid-out children with their minimum sizes, in order, in storage
    // kept between layouts; each size is the child's own kept one, so a
    // counter's new text measures only its label and item again.
    const std::vector<Kept>& kept_children() const;
    float separation() const;

    bool vertical_;
    BoxAlign align_ = BoxAlign::Begin;
    mutable std::vector<Kept> kept_;
    mutable float separation_ = 0;
    mutable bool separation_kept_ = false;
    mutable uint64_t separation_edits_ = 0;
};

class RowBox : public LineBox {
public:
    explicit RowBox(std::string name = "RowBox") : LineBox(false, std::move(name)) {}
    const char* theme_type() const override { return "RowBox"; }
};

class ColumnBox : public LineBox {
public:
    explicit ColumnBox(std::string name = "ColumnBox") : LineBox(true, std::move(name)) {}
    const char* theme_type() const override { return "ColumnBox"; }
};

// Children in rows of `columns` cells ("h_separation", "v_separation").
class GridBox : public Widget {
public:
    explicit GridBox(int columns = 1, std::string name = "GridBox");
    const char* theme_type() const override { return "GridBox"; }
    void set_columns(int n);
    int columns() const { return columns_; }

protected:
    glm::vec2 content_min_size() const override;
    void arrange() override;

private:
    void measure(std::vector<float>& cols, std::vector<float>& rows, std::vector<Widget*>& kids) const;
    int columns_;
};

// Children fill the box less its margins ("margin_left", "margin_top", "margin_right", "margin_bottom").
class MarginBox : public Widget {
public:
    explicit MarginBox(std::string name = "MarginBox") : Widget(std::move(name)) {}
    const char* theme_type() const override { return "MarginBox"; }
    void set_margins(float left, float top, float right, float bottom);

protected:
    glm::vec2 content_min_size() const override;
    void arrange() override;

private:
    glm::vec4 margins() const;
};

// Children at their minimum size, centred.
class CenterBox : public Widget {
public:
    explicit CenterBox(std::string name = "CenterBox") : Widget(std::move(name)) {}
    const char* theme_type() const override { return "CenterBox"; }

protected:
    glm::vec2 content_min_size() const override;
    void arrange() override;
};

// Draws the "panel" style; children fill its content rectangle.
class PanelBox : public Widget {
public:
    explicit PanelBox(std::string name = "PanelBox") : Widget(std::move(name)) {}
    const char* theme_type() const override { return "PanelBox"; }

protected:
    void draw(Canvas& c) override;
    glm::vec2 content_min_size() const override;
    void arrange() override;
};

// Scrolls its first child vertically; the child is as wide as the box, less
// the bar's room ("bar_gap" plus the bar) while it is taller than the box.
class ScrollBox : public Widget {
public:
    static constexpr float BAR_WIDTH = 6.0f;
    explicit ScrollBox(std::string name = "ScrollBox");
    const char* theme_type() const override { return "ScrollBox"; }
    void set_scroll(float y);
    float scroll() const { return scroll_; }
    float max_scroll() const;
    // Scrolls just enough to show a descendant.
    void ensure_visible(const Widget* w);

protected:
    glm::vec2 content_min_size() const override;
    void arrange() override;
    void draw_over(Canvas& c) override;
    void handle_event(UserInput& e, glm::vec2 local) override;
    bool take_drag(glm::vec2 press_local, glm::vec2 moved) override;

private:
    Widget* content() const;
    float bar_space() const;
    float scroll_ = 0;
    bool dragging_ = false;
    float drag_from_ = 0, drag_scroll_ = 0;
};

}  // namespace eng

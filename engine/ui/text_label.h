#pragma once
// A text label: wrapping, alignment, ellipsis, line spacing, outline and
// shadow. The text is shaped only when it or its look changes.
#include "engine/ui/widget.h"

namespace eng {

enum class VAlign { Top, Center, Bottom };

class TextLabel : public Widget {
public:
    explicit TextLabel(std::string text = {}, std::string name = "TextLabel");
    const char* theme_type() const override { return "TextLabel"; }

    void set_text(std::string text);
    const std::string& text() const { return text_; }
    void set_align(TextAlign a);
    void set_v_align(VAlign a);
    void set_wrap(bool on);
    void set_ellipsis(bool on);
    void set_line_spacing(float px);
    // Colour, size, outline and shadow come from the theme ("font_color",
    // "font_size", "outline_size", "font_outline_color", "font_shadow_color",
    // "shadow_offset_x/y"), so overrides set them per label.

    // Width of the text as laid out now (the widest line).
    float text_width() const;
    const TextLayout& layout() const;

protected:
    void draw(Canvas& c) override;
    glm::vec2 content_min_size() const override;
    void on_theme_changed() override {
        dirty_ = true;
        look_kept_ = false;
    }
    void on_enter_tree() override;
    void on_resized() override;

private:
    void ensure_layout() const;
    const TextLook& kept_look();

    std::string text_;
    TextAlign align_ = TextAlign::Begin;
    VAlign valign_ = VAlign::Top;
    bool wrap_ = false, ellipsis_ = false;
    float spacing_ = 0;
    mutable TextLayout layout_;
    mutable bool dirty_ = true;
    mutable float built_width_ = -1;
    // The theme's colours and constants as last looked up, while no theme was edited and the
    // label stayed under the same parents.
    TextLook look_;
    bool look_kept_ = false;
    uint64_t look_edits_ = 0;
};

}  // namespace eng

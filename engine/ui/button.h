#pragma once
// Buttons. ButtonBase holds the press logic shared by every kind: held and
// hover state, toggle mode, disabled, and the press signals. Presses come from
// the mouse (the platform turns touches into mouse presses as well).
#include "engine/ui/widget.h"

namespace eng {

enum class ButtonState { Normal, Hover, Pressed, Disabled };

class ButtonBase : public Widget {
public:
    explicit ButtonBase(std::string name);

    void set_disabled(bool d);
    bool disabled() const { return disabled_; }
    void set_toggle_mode(bool on) { toggle_mode_ = on; }
    bool toggle_mode() const { return toggle_mode_; }
    // Toggle state; set_pressed emits toggled, set_pressed_silently does not.
    void set_pressed(bool on);
    void set_pressed_silently(bool on);
    bool is_pressed() const { return toggled_; }
    // Held down by the pointer right now.
    bool is_held() const { return held_; }
    ButtonState draw_state() const;

    Signal<> pressed;
    Signal<bool> toggled;
    Signal<> button_down;
    Signal<> button_up;

protected:
    void handle_event(UserInput& e, glm::vec2 local) override;
    void on_hover_changed() override { request_repaint(); }
    void on_pointer_lost() override;
    virtual void on_toggle_changed() {}

private:
    void activate();
    bool disabled_ = false, toggle_mode_ = false, toggled_ = false;
    bool held_ = false, held_inside_ = false;
};

// A button with a text and an optional icon, drawn with the theme's state
// styles ("normal", "hover", "pressed", "disabled", "focus") and font colours
// ("font_color", "font_hover_color", "font_pressed_color", "font_disabled_color",
// "font_focus_color").
class Button : public ButtonBase {
public:
    explicit Button(std::string text = {}, std::string name = "Button");
    const char* theme_type() const override { return "Button"; }

    void set_text(std::string text);
    const std::string& text() const { return text_; }
    void set_icon(std::shared_ptr<Bitmap> icon);
    // Flat buttons draw no box until hovered or pressed.
    void set_flat(bool on);
    void set_text_wrap(bool on);
    void set_align(TextAlign a);
    void set_icon_max_width(float w);

protected:
    void draw(Canvas& c) override;
    glm::vec2 content_min_size() const override;
    void on_theme_changed() override { dirty_ = true; }
    void on_resized() override;
    std::shared_ptr<Style> state_style() const;
    Color state_font_color() const;
    void ensure_layout() const;
    glm::vec2 icon_size() const;

    std::string text_;
    std::shared_ptr<Bitmap> icon_;
    bool flat_ = false, wrap_ = false;
    TextAlign align_ = TextAlign::Center;
    float icon_max_width_ = 0;
    mutable TextLayout layout_;
    mutable bool dirty_ = true;
    mutable float built_width_ = -1;
};

// A button drawn with one picture per state ("normal" is used where a state has none).
class ImageButton : public ButtonBase {
public:
    explicit ImageButton(std::string name = "ImageButton") : ButtonBase(std::move(name)) {}
    const char* theme_type() const override { return "ImageButton"; }
    void set_image(ButtonState state, std::shared_ptr<Bitmap> image);
    void set_focus_image(std::shared_ptr<Bitmap> image);
    // Keep the picture's aspect, centred, instead of stretching it.
    void set_keep_aspect(bool on);
    void set_ignore_image_size(bool on);

protected:
    void draw(Canvas& c) override;
    glm::vec2 content_min_size() const override;

private:
    std::shared_ptr<Bitmap> images_[4];
    std::shared_ptr<Bitmap> focus_;
    bool keep_aspect_ = false, ignore_size_ = false;
};

// A check box (a ticked square) or a check switch (a sliding knob) before a text.
class CheckToggle : public Button {
public:
    enum class Look { Box, Switch };
    explicit CheckToggle(std::string text = {}, Look look = Look::Box, std::string name = "CheckToggle");
    const char* theme_type() const override { return "CheckToggle"; }

protected:
    void draw(Canvas& c) override;
    glm::vec2 content_min_size() const override;

private:
    glm::vec2 mark_size() const;
    Look look_;
};

// Underlined text that acts as a button.
class LinkText : public ButtonBase {
public:
    explicit LinkText(std::string text = {}, std::string name = "LinkText");
    const char* theme_type() const override { return "LinkText"; }
    void set_text(std::string text);
    const std::string& text() const { return text_; }

protected:
    void draw(Canvas& c) override;
    glm::vec2 content_min_size() const override;

private:
    void ensure_layout() const;
    std::string text_;
    mutable TextLayout layout_;
    mutable bool dirty_ = true;
};

}  // namespace eng

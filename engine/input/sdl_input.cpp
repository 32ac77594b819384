/*
 * Translates each SDL event into zero or more engine events: a wheel movement becomes a press and
 * a release, and the left mouse button can produce a touch as well. Fingers get small numbers that
 * they keep until lifted or cancelled, and their last positions are remembered so that a cancel
 * can say where it happened. Results depend on this memory, so events must be converted in the
 * order they arrive.
 */
#include "engine/input/sdl_input.h"

namespace eng {

// The range arithmetic relies on Key listing the letters, the digits 1 to 9 and the function keys
// in the same unbroken order as SDL; reordering the enum would break it.
Key key_from_scancode(SDL_Scancode c) {
    if (c >= SDL_SCANCODE_A && c <= SDL_SCANCODE_Z) return Key(int(Key::A) + (c - SDL_SCANCODE_A));
    if (c >= SDL_SCANCODE_1 && c <= SDL_SCANCODE_9) return Key(int(Key::Num1) + (c - SDL_SCANCODE_1));
    if (c >= SDL_SCANCODE_F1 && c <= SDL_SCANCODE_F12) return Key(int(Key::F1) + (c - SDL_SCANCODE_F1));
    switch (c) {
        // SDL places 0 after 9, while Key places Num0 before Num1, so 0 cannot be part of the
        // range above.
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return Key::Enter;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_INSERT: return Key::Insert;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_HOME: return Key::Home;
        case SDL_SCANCODE_END: return Key::End;
        case SDL_SCANCODE_PAGEUP: return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
        // The left and right modifiers share one Key, so code that gets the event cannot tell the
        // sides apart.
        case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return Key::Shift;
        case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return Key::Ctrl;
        case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return Key::Alt;
        case SDL_SCANCODE_LGUI: case SDL_SCANCODE_RGUI: return Key::Meta;
        case SDL_SCANCODE_MINUS: return Key::Minus;
        case SDL_SCANCODE_EQUALS: return Key::Equals;
        case SDL_SCANCODE_COMMA: return Key::Comma;
        case SDL_SCANCODE_PERIOD: return Key::Period;
        case SDL_SCANCODE_SLASH: return Key::Slash;
        case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE: return Key::Apostrophe;
        case SDL_SCANCODE_GRAVE: return Key::Grave;
        case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
        case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
        default: return Key::Unknown;
    }
}

// The two arguments are checked separately, and a bad one leaves the previous value in place. A
// scale of zero must not get in because the mouse motion case divides by it.
void SdlInputConverter::set_mapping(float window_pixels_per_design_pixel, glm::vec2 window_size) {
    if (window_pixels_per_design_pixel > 0) scale_ = window_pixels_per_design_pixel;
    if (window_size.x > 0 && window_size.y > 0) window_ = window_size;
}

namespace {
MouseButton button_of(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        // None makes convert drop the event, so extra buttons such as the side ones produce
        // nothing.
        default: return MouseButton::None;
    }
}
}  // namespace

// Gives a known finger its number. An unknown one gets -1, or, when down is set, the lowest free
// number: with fingers 0 and 1 touching, lifting 0 and touching again gives 0, while the other
// stays 1.
int SdlInputConverter::finger_index(SDL_FingerID id, bool down) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    if (!down) return -1;
    auto taken = [this](int i) {
        for (const auto& [other, j] : fingers_)
            if (j == i) return true;
        return false;
    };
    int index = 0;
    while (taken(index)) ++index;
    fingers_[id] = index;
    return index;
}

// Ends the touches in progress, with pressed left at false. The positions come from finger_at_
// because the events that lead here carry none.
void SdlInputConverter::cancel_touches(std::vector<std::unique_ptr<UserInput>>& out) {
    for (const auto& [id, index] : fingers_) {
        auto t = std::make_unique<TouchEvent>();
        t->finger = index;
        t->position = finger_at_[id];
        t->canceled = true;
        out.push_back(std::move(t));
    }
    // Forgetting the fingers makes their later motion and lifts get -1, so a cancelled touch does
    // not go on or end twice.
    fingers_.clear();
    finger_at_.clear();
    if (touch_from_mouse_ && mouse_down_) {
        auto t = std::make_unique<TouchEvent>();
        t->position = mouse_at_;
        t->canceled = true;
        t->from_mouse = true;
        out.push_back(std::move(t));
    }
    // Without this, later mouse motion would go on making drags for a touch that has already been
    // cancelled.
    mouse_down_ = false;
}

std::vector<std::unique_ptr<UserInput>> SdlInputConverter::convert(const SDL_Event& e) {
    std::vector<std::unique_ptr<UserInput>> out;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            auto k = std::make_unique<KeyEvent>();
            k->key = key_from_scancode(e.key.keysym.scancode);
            k->pressed = e.type == SDL_KEYDOWN;
            k->echo = e.key.repeat != 0;
            Uint16 mod = e.key.keysym.mod;
            k->shift = mod & KMOD_SHIFT;
            k->ctrl = mod & KMOD_CTRL;
            k->alt = mod & KMOD_ALT;
            k->meta = mod & KMOD_GUI;
            out.push_back(std::move(k));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            MouseButton b = button_of(e.button.button);
            if (b == MouseButton::None) break;
            bool pressed = e.type == SDL_MOUSEBUTTONDOWN;
            auto m = std::make_unique<MouseButtonEvent>();
            m->position = to_design(float(e.button.x), float(e.button.y));
            m->button = b;
            m->pressed = pressed;
            // SDL keeps counting through a quick series, so a third click is marked as well;
            // releases never are.
            m->double_click = pressed && e.button.clicks >= 2;
            m->from_touch = e.button.which == SDL_TOUCH_MOUSEID;
            // Copied now because m is empty once it has been moved into out.
            glm::vec2 pos = m->position;
            bool real_mouse = !m->from_touch;
            out.push_back(std::move(m));
            // SDL also makes mouse events from fingers. Turning those back into touches would
            // report one finger twice, so only a real mouse passes. The mouse event goes out
            // before its touch.
            if (touch_from_mouse_ && real_mouse && b == MouseButton::Left) {
                auto t = std::make_unique<TouchEvent>();
                t->position = pos;
                t->pressed = pressed;
                t->from_mouse = true;
                mouse_down_ = pressed;
                mouse_at_ = pos;
                out.push_back(std::move(t));
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            auto m = std::make_unique<MouseMotionEvent>();
            m->position = to_design(float(e.motion.x), float(e.motion.y));
            // Window units become design pixels: a movement of 30 at a scale of 1.5 is 20.
            m->relative = glm::vec2(float(e.motion.xrel), float(e.motion.yrel)) / scale_;
            m->left_held = e.motion.state & SDL_BUTTON_LMASK;
            m->from_touch = e.motion.which == SDL_TOUCH_MOUSEID;
            glm::vec2 pos = m->position, rel = m->relative;
            bool real_mouse = !m->from_touch;
            out.push_back(std::move(m));
            // Drags are made only between a left press and its release or cancel; other motion
            // just moves the pointer.
            if (touch_from_mouse_ && real_mouse && mouse_down_) {
                mouse_at_ = pos;
                auto d = std::make_unique<TouchDragEvent>();
                d->position = pos;
                d->relative = rel;
                d->from_mouse = true;
                out.push_back(std::move(d));
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            // Purely horizontal scrolling has no engine event.
            if (e.wheel.y == 0) break;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            // The wheel has no release of its own, so both halves are sent at once. One SDL event
            // gives one pair, however large wheel.y is.
            for (bool pressed : {true, false}) {
                auto m = std::make_unique<MouseButtonEvent>();
                m->position = to_design(float(mx), float(my));
                m->button = e.wheel.y > 0 ? MouseButton::WheelUp : MouseButton::WheelDown;
                m->pressed = pressed;
                out.push_back(std::move(m));
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            bool down = e.type == SDL_FINGERDOWN;
            int index = finger_index(e.tfinger.fingerId, down);
            if (index < 0) break;  // a lift we never saw go down (cancelled earlier)
            auto t = std::make_unique<TouchEvent>();
            t->finger = index;
            // SDL gives finger positions as fractions of the window, so they are scaled to window
            // units first: 0.5 in a window 1280 wide is 640.
            t->position = to_design(e.tfinger.x * window_.x, e.tfinger.y * window_.y);
            t->pressed = down;
            if (down) {
                finger_at_[e.tfinger.fingerId] = t->position;
            } else {
                // The number becomes free for the next finger; this event already holds its own
                // copy.
                fingers_.erase(e.tfinger.fingerId);
                finger_at_.erase(e.tfinger.fingerId);
            }
            out.push_back(std::move(t));
            break;
        }
        case SDL_FINGERMOTION: {
            // Passing false keeps motion from giving a number to a finger that is not down.
            int index = finger_index(e.tfinger.fingerId, false);
            if (index < 0) break;
            auto d = std::make_unique<TouchDragEvent>();
            d->finger = index;
            d->position = to_design(e.tfinger.x * window_.x, e.tfinger.y * window_.y);
            finger_at_[e.tfinger.fingerId] = d->position;
            d->relative = to_design(e.tfinger.dx * window_.x, e.tfinger.dy * window_.y);
            out.push_back(std::move(d));
            break;
        }
        case SDL_WINDOWEVENT:
            // No key releases are made here; InputPump clears held keys through release_all before
            // it converts the event.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) cancel_touches(out);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            cancel_touches(out);
            break;
        default:
            break;
    }
    return out;
}

}  // namespace eng

/*
 * Converts in both directions between script events and SDL events. For playback, a cursor runs
 * through the sorted script and each due event becomes SDL events, or a direct call for actions.
 * For recording, SDL events become script events, which are formatted and appended to a file. Both
 * directions share PointerMapping, which scales between design pixels and window units. Both also
 * keep state between calls, such as fingers that are down, so events must pass through in the
 * order they happened.
 */
#include "engine/app/scripted_input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/input/input_events.h"
#include "engine/input/sdl_input.h"

namespace eng {
namespace {

// Reverses key_from_scancode by trying each scancode in turn. If several scancodes give the same
// Key, the lowest one is returned.
SDL_Scancode scancode_of(Key key) {
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
        if (key_from_scancode(static_cast<SDL_Scancode>(s)) == key) return static_cast<SDL_Scancode>(s);
    return SDL_SCANCODE_UNKNOWN;
}

// Bytes of `text` from `start` that fit an SDL text event without cutting a UTF-8 sequence.
size_t text_chunk(const std::string& text, size_t start) {
    // One byte is kept back for the terminating zero. SDL's text array has 32 bytes, so a chunk
    // holds at most 31, and 40 ASCII characters go out as 31 and 9.
    constexpr size_t room = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
    // The loop below steps back while the first byte left out is a UTF-8 continuation byte. If a
    // two-byte character occupies bytes 30 and 31, end moves from 31 to 30 and the character goes
    // whole into the next chunk.
    size_t end = std::min(text.size(), start + room);
    while (end < text.size() && end > start && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    // Malformed text made of nothing but continuation bytes would push end back to start. Taking
    // the full chunk then guarantees progress, without which the loop over the text would not end.
    return end == start ? std::min(text.size(), start + room) : end;
}

}  // namespace

PointerMapping PointerMapping::of_window(SDL_Window* window) {
    PointerMapping m;
    if (!window) return m;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // Without a usable size the defaults stay, so scale and window size are never zero; both are
    // used as divisors elsewhere.
    if (w <= 0 || h <= 0) return m;
    m.window_w = float(w);
    m.window_h = float(h);
    // The smaller ratio lets the whole design area fit. With a 1280x720 design, a 2560x1080 window
    // gives min(2, 1.5) = 1.5.
    m.scale = std::min(m.window_w / DESIGN_VIEWPORT.x, m.window_h / DESIGN_VIEWPORT.y);
    return m;
}

// Not a pure conversion: it updates the mouse and touch state that later relative motion is
// computed from. Calling it twice for one event changes what follows.
std::vector<SDL_Event> InputScriptPlayer::to_window_events(const ScriptEvent& e, const PointerMapping& m) {
    std::vector<SDL_Event> out;
    SDL_Event ev;
    // Clears the whole union, so fields not set below, such as key repeat and the mouse's which,
    // are zero.
    std::memset(&ev, 0, sizeof ev);
    const float wx = e.x * m.scale, wy = e.y * m.scale;
    switch (e.kind) {
        case ScriptEventKind::KeyDown:
        case ScriptEventKind::KeyUp:
            ev.type = e.kind == ScriptEventKind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
            ev.key.state = e.kind == ScriptEventKind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
            // The script's key name goes through Key to a scancode; the keysym then follows from
            // the keyboard layout in force.
            ev.key.keysym.scancode = scancode_of(key_from_name(e.name));
            ev.key.keysym.sym = SDL_GetKeyFromScancode(ev.key.keysym.scancode);
            out.push_back(ev);
            break;
        case ScriptEventKind::MouseDown:
        case ScriptEventKind::MouseUp:
            mouse_down_ = e.kind == ScriptEventKind::MouseDown;
            ev.type = mouse_down_ ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.state = mouse_down_ ? SDL_PRESSED : SDL_RELEASED;
            ev.button.clicks = 1;
            ev.button.x = int(std::lround(wx));
            ev.button.y = int(std::lround(wy));
            mouse_x_ = wx;
            mouse_y_ = wy;
            out.push_back(ev);
            break;
        case ScriptEventKind::MouseMove:
            ev.type = SDL_MOUSEMOTION;
            ev.motion.x = int(std::lround(wx));
            ev.motion.y = int(std::lround(wy));
            // Relative motion is measured from the last unrounded position, starting at 0,0. At
            // scale 1.5, moving from design x 10 to 25 goes from 15 to 37.5, so xrel is 22.5
            // rounded to 23.
            ev.motion.xrel = int(std::lround(wx - mouse_x_));
            ev.motion.yrel = int(std::lround(wy - mouse_y_));
            // Carries the held left button, so motion between a scripted down and up looks like a
            // drag.
            ev.motion.state = mouse_down_ ? SDL_BUTTON_LMASK : 0;
            mouse_x_ = wx;
            mouse_y_ = wy;
            out.push_back(ev);
            break;
        case ScriptEventKind::TouchDown:
        case ScriptEventKind::TouchUp:
        case ScriptEventKind::TouchMove: {
            ev.type = e.kind == ScriptEventKind::TouchDown ? SDL_FINGERDOWN : e.kind == ScriptEventKind::TouchUp ? SDL_FINGERUP : SDL_FINGERMOTION;
            ev.tfinger.fingerId = e.touch_id;
            // SDL gives finger positions as fractions of the window, unlike mouse positions: 960
            // in a window 1920 wide becomes 0.5.
            ev.tfinger.x = wx / m.window_w;
            ev.tfinger.y = wy / m.window_h;
            auto last = touches_.find(e.touch_id);
            // A finger with no earlier position keeps the zero dx and dy from the memset.
            if (last != touches_.end()) {
                ev.tfinger.dx = ev.tfinger.x - last->second.first;
                ev.tfinger.dy = ev.tfinger.y - last->second.second;
            }
            ev.tfinger.pressure = e.kind == ScriptEventKind::TouchUp ? 0.0f : 1.0f;
            // Lifting forgets the position, so the next touch with this id starts without a jump
            // from the old place.
            if (e.kind == ScriptEventKind::TouchUp)
                touches_.erase(e.touch_id);
            else
                touches_[e.touch_id] = {ev.tfinger.x, ev.tfinger.y};
            out.push_back(ev);
            break;
        }
        case ScriptEventKind::Text:
            // Empty text yields no events. Each pass starts where the last chunk ended.
            for (size_t at = 0; at < e.name.size();) {
                size_t end = text_chunk(e.name, at);
                SDL_Event t;
                // The zero fill also terminates the text, since memcpy copies at most 31 bytes and
                // adds no zero of its own.
                std::memset(&t, 0, sizeof t);
                t.type = SDL_TEXTINPUT;
                std::memcpy(t.text.text, e.name.data() + at, end - at);
                out.push_back(t);
                at = end;
            }
            break;
        case ScriptEventKind::ActionPress:
        case ScriptEventKind::ActionRelease:
            break;
    }
    return out;
}

void InputScriptPlayer::play_frame(uint64_t frame, const PointerMapping& mapping, const EventFn& on_event, const ActionFn& on_action) {
    // Uses <= so that events of skipped frames are still delivered. The list must be sorted by
    // frame, because a later event at the cursor holds back everything behind it.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const ScriptEvent& e = events_[next_++];
        if (e.kind == ScriptEventKind::ActionPress || e.kind == ScriptEventKind::ActionRelease) {
            // An empty on_action is tolerated and the action is skipped, whereas on_event must be
            // callable.
            if (on_action) on_action(e.name, e.kind == ScriptEventKind::ActionPress);
            continue;
        }
        for (const SDL_Event& ev : to_window_events(e, mapping)) on_event(ev);
    }
}

std::optional<ScriptEvent> InputRecorder::to_script_event(const SDL_Event& ev, uint64_t frame, const PointerMapping& m) {
    ScriptEvent e;
    e.frame = frame;
    // The inverse of the player's scaling: window x 150 at scale 1.5 is design x 100.
    auto design = [&](float wx, float wy) {
        e.x = wx / m.scale;
        e.y = wy / m.scale;
    };
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Key key = key_from_scancode(ev.key.keysym.scancode);
            // An unknown key is skipped because the script parser would refuse its line.
            if (ev.key.repeat || key == Key::Unknown) return std::nullopt;
            e.kind = ev.type == SDL_KEYDOWN ? ScriptEventKind::KeyDown : ScriptEventKind::KeyUp;
            e.name = std::string(key_name(key));
            return e;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events made from a finger are recorded as the touch itself.
            if (ev.button.button != SDL_BUTTON_LEFT || ev.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            e.kind = ev.type == SDL_MOUSEBUTTONDOWN ? ScriptEventKind::MouseDown : ScriptEventKind::MouseUp;
            design(float(ev.button.x), float(ev.button.y));
            return e;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            e.kind = ScriptEventKind::MouseMove;
            design(float(ev.motion.x), float(ev.motion.y));
            return e;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            auto it = touch_ids_.find(ev.tfinger.fingerId);
            if (it == touch_ids_.end()) {
                // A motion or lift from a finger whose press was not recorded has no script id, so
                // it is dropped.
                if (ev.type != SDL_FINGERDOWN) return std::nullopt;
                // Finds the lowest id not in use. With 0 and 1 down, lifting 0 makes the next
                // finger 0 again, which keeps ids small however SDL numbers its fingers.
                int id = 0;
                auto taken = [&](int i) {
                    return std::any_of(touch_ids_.begin(), touch_ids_.end(), [i](const auto& kv) { return kv.second == i; });
                };
                while (taken(id)) ++id;
                // Ids 0 to 31 allow 32 fingers at once; a further one is left out, and so are its
                // later motion and lift.
                if (id > MAX_SCRIPT_TOUCH_ID) return std::nullopt;
                it = touch_ids_.emplace(ev.tfinger.fingerId, id).first;
            }
            e.kind = ev.type == SDL_FINGERDOWN ? ScriptEventKind::TouchDown : ev.type == SDL_FINGERUP ? ScriptEventKind::TouchUp : ScriptEventKind::TouchMove;
            e.touch_id = it->second;
            // The id was copied out just before, since erasing invalidates the iterator.
            if (ev.type == SDL_FINGERUP) touch_ids_.erase(it);
            design(ev.tfinger.x * m.window_w, ev.tfinger.y * m.window_h);
            return e;
        }
        case SDL_TEXTINPUT:
            // The filter below compares as unsigned char, so UTF-8 bytes from 0x80 up are kept.
            // With a signed char they would be negative and be lost.
            e.kind = ScriptEventKind::Text;
            // A line holds one event: control characters cannot be carried.
            for (const char* c = ev.text.text; *c; ++c)
                if (static_cast<unsigned char>(*c) >= 0x20) e.name += *c;
            if (e.name.empty()) return std::nullopt;
            return e;
        default:
            return std::nullopt;
    }
}

bool InputRecordFile::open(const std::string& path, std::string* error) {
    // Mode "w" empties an existing file of that name.
    file_ = std::fopen(path.c_str(), "w");
    if (!file_ && error) *error = "cannot write the input record '" + path + "' (" + std::strerror(errno) + ")";
    return file_ != nullptr;
}

InputRecordFile::~InputRecordFile() {
    if (file_) std::fclose(file_);
}

// Does nothing until open has succeeded, so callers need not check first. Pass finger lifts as
// well as presses, or the recorder keeps their ids taken.
void InputRecordFile::record(const SDL_Event& ev, uint64_t frame, const PointerMapping& mapping) {
    if (!file_) return;
    auto e = recorder_.to_script_event(ev, frame, mapping);
    if (!e) return;
    std::fprintf(file_, "%s\n", format_script_event(*e).c_str());
    std::fflush(file_);
}

}  // namespace eng

#pragma once
// Scripted input turned into window events for the app's input pump, and window events turned
// back into script lines (the recorder), so a game played by hand can be replayed.
#include <SDL2/SDL_events.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/input_script.h"

struct SDL_Window;

namespace eng {

// How design-viewport pixels map to the window's pointer units (the pump's mapping).
struct PointerMapping {
    float scale = 1.0f;                      // window units per design pixel
    float window_w = 1280.0f, window_h = 720.0f;

    // From the window's size; the design size (scale 1) without a window.
    static PointerMapping of_window(SDL_Window* window);
};

// Plays a checked script: the events of a frame, in their order.
class InputScriptPlayer {
public:
    using EventFn = std::function<void(const SDL_Event&)>;
    using ActionFn = std::function<void(const std::string& action, bool pressed)>;

    explicit InputScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}
    // Sends every event of `frame` not yet sent (earlier frames' leftovers first).
    void play_frame(uint64_t frame, const PointerMapping& mapping, const EventFn& on_event, const ActionFn& on_action);
    bool finished() const { return next_ >= events_.size(); }

    // The window events one scripted event stands for (none for actions; long texts split).
    std::vector<SDL_Event> to_window_events(const ScriptEvent& e, const PointerMapping& mapping);

private:
    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
    float mouse_x_ = 0, mouse_y_ = 0;
    bool mouse_down_ = false;
    std::map<int, std::pair<float, float>> touches_;  // window fractions, by id
};

// Turns what a person did into script events: keys (no repeats), the left mouse button, mouse
// motion, touches (ids renumbered from 0) and typed text.
class InputRecorder {
public:
    // Nullopt for events a script cannot carry.
    std::optional<ScriptEvent> to_script_event(const SDL_Event& e, uint64_t frame, const PointerMapping& mapping);

private:
    std::map<SDL_FingerID, int> touch_ids_;
};

// Writes recorded lines as they come, so a crash keeps what was played.
class InputRecordFile {
public:
    // False with the reason when the file cannot be made.
    bool open(const std::string& path, std::string* error);
    ~InputRecordFile();
    void record(const SDL_Event& e, uint64_t frame, const PointerMapping& mapping);
    bool is_open() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
    InputRecorder recorder_;
};

}  // namespace eng

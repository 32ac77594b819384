#pragma once
// Timed input events as text, one a line: what --input-script plays and --record-input writes.
//   FRAME key down|up KEY          KEY as named in engine/input/keys.h ("W", "Space", "Escape")
//   FRAME mouse down|up|move X Y   the left button; X Y in design-viewport pixels (1280x720)
//   FRAME touch down|up|move ID X Y
//   FRAME action PRESS|RELEASE NAME
//   FRAME text "..."               \" and \\ escape a quote and a backslash
//   # a comment (blank lines are skipped too)
// FRAME counts frames from 0; an event is delivered at the start of its frame.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class ScriptEventKind { KeyDown, KeyUp, MouseDown, MouseUp, MouseMove, TouchDown, TouchUp, TouchMove, ActionPress, ActionRelease, Text };

struct ScriptEvent {
    uint64_t frame = 0;
    ScriptEventKind kind = ScriptEventKind::KeyDown;
    std::string name;  // key name, action name or the text
    int touch_id = 0;  // 0..MAX_SCRIPT_TOUCH_ID
    float x = 0, y = 0;

    bool operator==(const ScriptEvent&) const = default;
};

constexpr int MAX_SCRIPT_TOUCH_ID = 31;
constexpr uint64_t MAX_SCRIPT_FRAME = 1000000000ULL;

struct InputScript {
    std::vector<ScriptEvent> events;  // by frame; events of one frame keep their order
    std::string error;                // "line N: reason" for the first bad line; empty when all are good
};

InputScript parse_input_script(std::string_view text);
// One line; false with the reason (without the line number) when malformed. A blank or comment
// line gives true and leaves `out` unset (`is_event` false).
bool parse_script_line(std::string_view line, ScriptEvent& out, bool& is_event, std::string& reason);
// The line for one event, without the newline; parse_script_line reads it back unchanged.
std::string format_script_event(const ScriptEvent& e);

}  // namespace eng

/*
 * Turns text lines into timed input events and events back into such lines. Parsing eats a line
 * word by word: the frame number, then the device word, which picks the branch that reads the
 * remaining words. A line's event reaches the caller once the whole line has been accepted, and
 * one bad line empties the whole script and leaves an error with its number. The finished list is
 * sorted by frame, which the player in scripted_input.cpp relies on. A new event kind needs a
 * branch in the parser and a case in the formatter, and the two must agree on the wording.
 */
#include "engine/app/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/input/keys.h"

namespace eng {
namespace {

// Splits off the next space-separated word; empty at the end of the line.
std::string_view next_word(std::string_view& rest) {
    // Takes the word off the front of the caller's view, so successive calls walk along the line:
    // "0 key down" gives "0" and leaves " key down". Words are views into the caller's text and
    // live no longer than it does.
    size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    size_t end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return word;
}

// 'word' for messages (built by appending: GCC 12 at -O3 warns falsely on "'" + std::string).
std::string quoted(std::string_view word) {
    std::string out = "'";
    out.append(word);
    out += '\'';
    return out;
}

// An empty view counts as only space, because the search then returns npos too.
bool only_space(std::string_view s) { return s.find_first_not_of(" \t\r") == std::string_view::npos; }

// The whole word must be digits: from_chars stops at the "x" of "12x", so p falls short of the end
// and the word is refused. A sign, an overflow or a value above max fails as well, and out then
// keeps its old value.
bool parse_whole(std::string_view s, uint64_t max, uint64_t& out) {
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || v > max) return false;
    out = v;
    return true;
}

// from_chars also reads "inf" and "nan" as floats, so the isfinite test is what keeps them out of
// positions. Negative and fractional values pass.
bool parse_coordinate(std::string_view s, float& out) {
    float v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// A quoted text with \" and \\; false when unterminated or followed by more than spaces.
bool parse_quoted(std::string_view rest, std::string& out) {
    size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos || rest[start] != '"') return false;
    out.clear();
    for (size_t i = start + 1; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '\\') {
            // A backslash must be followed by a quote or another backslash. Any other pair, or a
            // backslash that ends the line, fails the parse.
            if (i + 1 >= rest.size() || (rest[i + 1] != '"' && rest[i + 1] != '\\')) return false;
            out += rest[++i];
        } else if (c == '"') {
            // The first unescaped quote closes the text, and what follows it decides the result.
            return only_space(rest.substr(i + 1));
        } else {
            out += c;
        }
    }
    return false;
}

// Relies on && running left to right: X is taken off the line before Y. A missing number arrives
// as an empty word, which parse_coordinate refuses.
bool parse_position(std::string_view& rest, ScriptEvent& e) {
    return parse_coordinate(next_word(rest), e.x) && parse_coordinate(next_word(rest), e.y);
}

std::string coordinate_text(float v) {
    char buf[32];
    // %g drops trailing zeros, so 640.0 is written as "640" and 12.50 as "12.5".
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

// Builds the event in a local and copies it to out at the end, so a malformed line leaves out as
// it was. reason is set on failure and is not cleared on success.
bool parse_script_line(std::string_view line, ScriptEvent& out, bool& is_event, std::string& reason) {
    is_event = false;
    // next_word does not split at '\r', so without this the last word would be "W\r" and fail the
    // key lookup.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // a file saved with CRLF
    std::string_view rest = line;
    std::string_view first = next_word(rest);
    if (first.empty() || first[0] == '#') return true;
    ScriptEvent e;
    if (!parse_whole(first, MAX_SCRIPT_FRAME, e.frame)) {
        reason = quoted(first) + " is not a frame number (0 to 1000000000)";
        return false;
    }
    const std::string_view device = next_word(rest);
    // Handled before the next word is taken, because the quoted text needs the raw rest of the
    // line with its spaces intact. parse_quoted also checks the end of the line, so this branch
    // can return directly.
    if (device == "text") {
        e.kind = ScriptEventKind::Text;
        if (!parse_quoted(rest, e.name)) {
            reason = "text wants one quoted string";
            return false;
        }
        out = e;
        is_event = true;
        return true;
    }
    const std::string_view what = next_word(rest);
    bool ok = false;
    if (device == "key") {
        // The kind is provisional: any word but "down" gives KeyUp here, and the ok test below
        // then rejects words other than "down" and "up". The mouse, touch and action branches work
        // the same way.
        e.kind = what == "down" ? ScriptEventKind::KeyDown : ScriptEventKind::KeyUp;
        e.name = next_word(rest);
        ok = (what == "down" || what == "up") && key_from_name(e.name) != Key::Unknown;
        if (!ok) reason = "key wants down|up and a key name, e.g. '0 key down W'";
    } else if (device == "mouse") {
        e.kind = what == "down" ? ScriptEventKind::MouseDown : what == "up" ? ScriptEventKind::MouseUp : ScriptEventKind::MouseMove;
        ok = (what == "down" || what == "up" || what == "move") && parse_position(rest, e);
        if (!ok) reason = "mouse wants down|up|move X Y";
    } else if (device == "touch") {
        e.kind = what == "down" ? ScriptEventKind::TouchDown : what == "up" ? ScriptEventKind::TouchUp : ScriptEventKind::TouchMove;
        uint64_t id = 0;
        ok = (what == "down" || what == "up" || what == "move") && parse_whole(next_word(rest), MAX_SCRIPT_TOUCH_ID, id) &&
             parse_position(rest, e);
        // The limit of 31 was checked when id was read, so the cast cannot overflow; after a
        // failed read id is still 0.
        e.touch_id = static_cast<int>(id);
        if (!ok) reason = "touch wants down|up|move ID X Y (ID 0 to 31)";
    } else if (device == "action") {
        e.kind = what == "PRESS" ? ScriptEventKind::ActionPress : ScriptEventKind::ActionRelease;
        e.name = next_word(rest);
        ok = (what == "PRESS" || what == "RELEASE") && !e.name.empty();
        if (!ok) reason = "action wants PRESS|RELEASE and an action name";
    } else {
        reason = "unknown event " + quoted(device) + " (key, mouse, touch, action or text)";
        return false;
    }
    // Catches surplus words once the event itself is good: "0 key down W X" is refused with
    // "unexpected 'X' at the end".
    if (ok && !only_space(rest)) {
        reason = "unexpected " + quoted(next_word(rest)) + " at the end";
        ok = false;
    }
    if (!ok) return false;
    out = e;
    is_event = true;
    return true;
}

InputScript parse_input_script(std::string_view text) {
    InputScript script;
    size_t line_number = 0;
    while (!text.empty()) {
        // Blank and comment lines are counted too, so the number in an error matches the one an
        // editor shows.
        ++line_number;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; find then gives npos and the whole remainder is
        // consumed, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ScriptEvent e;
        bool is_event = false;
        std::string reason;
        if (!parse_script_line(line, e, is_event, reason)) {
            // Events from earlier good lines are dropped, so a script with an error holds no
            // events.
            script.events.clear();
            script.error = "line " + std::to_string(line_number) + ": " + reason;
            return script;
        }
        if (is_event) script.events.push_back(std::move(e));
    }
    // Lines may be written in any frame order. The sort has to be stable: a key down and key up of
    // the same frame would otherwise be free to swap.
    std::stable_sort(script.events.begin(), script.events.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return script;
}

std::string format_script_event(const ScriptEvent& e) {
    std::string out = std::to_string(e.frame) + " ";
    // A lambda, so coordinates are formatted just for the kinds that have them.
    auto position = [&] { return coordinate_text(e.x) + " " + coordinate_text(e.y); };
    switch (e.kind) {
        case ScriptEventKind::KeyDown: return out + "key down " + e.name;
        case ScriptEventKind::KeyUp: return out + "key up " + e.name;
        case ScriptEventKind::MouseDown: return out + "mouse down " + position();
        case ScriptEventKind::MouseUp: return out + "mouse up " + position();
        case ScriptEventKind::MouseMove: return out + "mouse move " + position();
        case ScriptEventKind::TouchDown: return out + "touch down " + std::to_string(e.touch_id) + " " + position();
        case ScriptEventKind::TouchUp: return out + "touch up " + std::to_string(e.touch_id) + " " + position();
        case ScriptEventKind::TouchMove: return out + "touch move " + std::to_string(e.touch_id) + " " + position();
        case ScriptEventKind::ActionPress: return out + "action PRESS " + e.name;
        case ScriptEventKind::ActionRelease: return out + "action RELEASE " + e.name;
        case ScriptEventKind::Text: break;
    }
    out += "text \"";
    for (char c : e.name) {
        // Mirrors the escapes parse_quoted understands: the text a"b is written as "a\"b".
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace eng

/*
 * Converts between keys and their names through one table indexed by the value of the enum.
 */
#include "engine/input/keys.h"

#include <array>

namespace eng {

namespace {
// The order must match Key, with one entry for each enumerator before Count; inserting a key in
// only one place shifts the names after it.
constexpr std::array<std::string_view, KEY_COUNT> NAMES = {
    "Unknown", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Space", "Escape", "Enter",
    "Tab", "Backspace", "Delete", "Insert", "Left", "Right", "Up", "Down", "Home", "End", "PageUp", "PageDown",
    "Shift", "Ctrl", "Alt", "Meta", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Minus", "Equals", "Comma", "Period", "Slash", "Semicolon", "Apostrophe", "Grave", "LeftBracket",
    "RightBracket", "Backslash"};
}  // namespace

Key key_from_name(std::string_view name) {
    // The comparison is case-sensitive, so "space" gives Unknown.
    for (int i = 1; i < KEY_COUNT; ++i)
        if (NAMES[size_t(i)] == name) return Key(i);
    return Key::Unknown;
}

std::string_view key_name(Key key) {
    int i = int(key);
    // Count and values beyond it read as "Unknown".
    return i >= 0 && i < KEY_COUNT ? NAMES[size_t(i)] : NAMES[0];
}

}  // namespace eng

#pragma once
// Keys named by their physical position on a US layout, whatever the user's layout prints on them.
#include <cstdint>
#include <string_view>

namespace eng {

enum class Key : uint16_t {
    Unknown = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Escape, Enter, Tab, Backspace, Delete, Insert,
    Left, Right, Up, Down, Home, End, PageUp, PageDown,
    Shift, Ctrl, Alt, Meta,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, Comma, Period, Slash, Semicolon, Apostrophe, Grave, LeftBracket, RightBracket, Backslash,
    Count
};

constexpr int KEY_COUNT = int(Key::Count);

// "A", "Space", "Escape", "1"...; Unknown for a name it does not know.
Key key_from_name(std::string_view name);
std::string_view key_name(Key key);

}  // namespace eng

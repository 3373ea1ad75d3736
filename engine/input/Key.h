// Key: the keyboard keys the game and its tools read. Names ("K", "Up",
// "F1", "Space") are what input scripts write.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Key {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Up, Down, Left, Right,
  Space, Return, Escape, Tab, Backspace, LeftShift, RightShift, LeftControl, RightControl,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

// "K", "Digit3", "Up", "Escape"; "None" for Key::None.
std::string KeyName(Key key);
// Case-sensitive inverse of KeyName; nothing for an unknown name or "None".
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace engine

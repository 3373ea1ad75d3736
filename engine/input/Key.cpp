/*
 * Translates between Key values and their names through one table, indexed by enum value and built
 * on first use. The table is filled in runs, so the letters, the digits, the keys from Up to
 * RightControl and the function keys must each stay contiguous in the enum.
 */
#include "engine/input/Key.h"

#include <array>

namespace engine {

namespace {
constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);

const std::array<std::string, kKeyCount>& Names() {
  static const std::array<std::string, kKeyCount> names = [] {
    std::array<std::string, kKeyCount> n{};
    n[0] = "None";
    for (int i = 0; i < 26; ++i) n[static_cast<size_t>(Key::A) + static_cast<size_t>(i)] = std::string(1, char('A' + i));
    for (int i = 0; i < 10; ++i) n[static_cast<size_t>(Key::Digit0) + static_cast<size_t>(i)] = "Digit" + std::to_string(i);
    const char* named[] = {"Up",        "Down",       "Left",        "Right",       "Space",
                           "Return",    "Escape",     "Tab",         "Backspace",   "LeftShift",
                           "RightShift", "LeftControl", "RightControl"};
    // This list must follow the enum's order from Up onward: "Return" is entry 5 and lands on Up +
    // 5, which is Key::Return.
    for (size_t i = 0; i < std::size(named); ++i) n[static_cast<size_t>(Key::Up) + i] = named[i];
    for (int i = 0; i < 12; ++i) n[static_cast<size_t>(Key::F1) + static_cast<size_t>(i)] = "F" + std::to_string(i + 1);
    return n;
  }();
  return names;
}
}  // namespace

std::string KeyName(Key key) {
  auto i = static_cast<size_t>(key);
  // A value beyond the table, Key::Count included, gives "None" instead of an index out of range.
  return i < kKeyCount ? Names()[i] : "None";
}

std::optional<Key> KeyFromName(std::string_view name) {
  const auto& names = Names();
  for (size_t i = 1; i < kKeyCount; ++i)
    if (names[i] == name) return static_cast<Key>(i);
  return std::nullopt;
}

}  // namespace engine

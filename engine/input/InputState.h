// InputState: what the input devices look like during one frame: the touches
// with their phases, the mouse buttons and pointer, the keys and the
// gamepad's left stick.
//
// Fold rules, applied once per frame to that frame's events:
// - A touch that began in an earlier frame and did not move reads Stationary;
//   one that moved reads Moved; a touch that ended reads Ended (or Canceled)
//   for one frame and is gone in the next. New touches join the end of the
//   list, so the first touch is the finger that has been down longest.
// - A press and a release within one frame are reported over two frames
//   (down in the first, up in the next), for touches, buttons and keys alike,
//   so no click is ever lost.
#pragma once
#include <array>
#include <bitset>
#include <unordered_map>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"
#include "engine/math/Math.h"

namespace engine {

class InputState {
 public:
  static constexpr int kMouseButtons = 3;

  // Starts a new frame and applies its events in order.
  void Advance(const std::vector<InputEvent>& events);

  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }

  Vec2 mousePosition() const { return mousePosition_; }
  bool GetMouseButtonDown(int button) const { return ValidButton(button) && buttons_[button].down; }
  bool GetMouseButton(int button) const { return ValidButton(button) && buttons_[button].held; }
  bool GetMouseButtonUp(int button) const { return ValidButton(button) && buttons_[button].up; }

  bool GetKeyDown(Key key) const { return keys_[Index(key)].down; }
  bool GetKey(Key key) const { return keys_[Index(key)].held; }
  bool GetKeyUp(Key key) const { return keys_[Index(key)].up; }

  Vec2 stick() const { return stick_; }

 private:
  struct Button {
    bool down = false, held = false, up = false;
    bool releasePending = false;  // pressed and released in one frame
  };
  struct TouchSlot {
    Touch touch;
    bool endPending = false;  // landed and lifted in one frame
    TouchPhase pendingPhase = TouchPhase::Ended;
  };

  static bool ValidButton(int button) { return button >= 0 && button < kMouseButtons; }
  static size_t Index(Key key) {
    auto i = static_cast<size_t>(key);
    return i < static_cast<size_t>(Key::Count) ? i : 0;
  }
  static void StartFrame(Button& b);
  static void Press(Button& b);
  static void Release(Button& b);
  void StartTouches();
  void Apply(const InputEvent& e);
  TouchSlot* FindTouch(int fingerId);
  void PublishTouches();

  std::vector<TouchSlot> slots_;
  // Finger id -> its newest slot: a frame may carry thousands of touches.
  std::unordered_map<int, size_t> newestSlot_;
  std::vector<Touch> touches_;
  std::array<Button, kMouseButtons> buttons_{};
  std::array<Button, static_cast<size_t>(Key::Count)> keys_{};
  Vec2 mousePosition_{0.0f};
  Vec2 stick_{0.0f};
};

}  // namespace engine

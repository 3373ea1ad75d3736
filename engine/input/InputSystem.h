// InputSystem: the scene's input service. In frame phase 1 it takes the
// frame's events from its source and folds them into the frame's InputState,
// then lets each enabled VirtualJoystick read it, so that everything later in
// the frame (physics steps included) sees one consistent picture.
//
// The source is swappable: SdlInputSource in a window, ScriptedInputSource
// headless (--input FILE) and in tests. Without a source nothing is pressed.
//
// The most recently polled system is the one the static Input functions
// read (a scene being built in the background takes over at its first frame).
#pragma once
#include <memory>
#include <vector>

#include "engine/input/InputSource.h"
#include "engine/input/InputState.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class VirtualJoystick;

class InputSystem : public SceneSystem {
 public:
  InputSystem();
  explicit InputSystem(std::unique_ptr<InputSource> source);
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  void SetSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }
  InputSource* source() const { return source_.get(); }

  // The window's size in pixels (the joystick's screen area is a fraction of it).
  Vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(const Vec2& pixels) { screenSize_ = pixels; }

  const InputState& state() const { return state_; }

  void PollInput(Scene& scene) override;

  // Joysticks enlist while enabled (VirtualJoystick does this itself).
  void Enlist(VirtualJoystick& joystick);
  void Withdraw(VirtualJoystick& joystick);

  // The system the static Input functions read; null when there is none.
  static InputSystem* current();

 private:
  std::unique_ptr<InputSource> source_;
  InputState state_;
  std::vector<InputEvent> events_;
  std::vector<Ref<VirtualJoystick>> joysticks_;
  std::vector<Ref<VirtualJoystick>> reading_;  // PollInput's snapshot, kept so a frame allocates nothing
  Vec2 screenSize_{720.0f, 1280.0f};
};

}  // namespace engine

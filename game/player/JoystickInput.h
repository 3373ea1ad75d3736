// JoystickInput: turns the first finger (or, with no touch present, the left
// mouse button) into a floating joystick. The point where the finger lands
// is the centre; the vector from the centre to the finger is the direction;
// the centre is dragged behind the finger so that it never lies more than 75
// pixels away. Raises down once, hold every frame of the touch, release once.
// Draws nothing.
#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "game/core/IInput.h"

class JoystickInput : public engine::Component, public IInput {
 public:
  // Farthest the centre lies from the finger, in raw screen pixels.
  static constexpr float kDragRadius = 75.0f;

  engine::Vec2 centerPosition{0.0f};
  engine::Vec2 previousPosition{0.0f};

  engine::Event& OnDown() override { return onDown_; }
  engine::Event& OnHold() override { return onHold_; }
  engine::Event& OnRelease() override { return onRelease_; }
  engine::Vec2 Delta() const override { return delta_; }
  engine::Vec2 Direction() const override { return direction_; }
  engine::Vec2 Position() const override { return position_; }
  // Position at depth 0, through the main camera; (0, 0, 0) without one.
  engine::Vec3 WorldPosition() const override;

  void Update() override;

 protected:
  void SetPosition(engine::Vec2 v) { position_ = v; }
  void SetDelta(engine::Vec2 v) { delta_ = v; }
  void SetDirection(engine::Vec2 v) { direction_ = v; }

 private:
  void OnInputDown(engine::Vec2 pos);
  void OnInputHold(engine::Vec2 pos);
  void OnInputRelease(engine::Vec2 pos);

  engine::Event onDown_, onRelease_, onHold_;
  engine::Vec2 position_{0.0f};
  engine::Vec2 delta_{0.0f};
  engine::Vec2 direction_{0.0f};
};

// The touch input interface: three events and the current pointer values.
#pragma once
#include "engine/math/Math.h"
#include "engine/scene/Event.h"

class IInput {
 public:
  virtual ~IInput() = default;
  virtual engine::Event& OnDown() = 0;
  virtual engine::Event& OnHold() = 0;
  virtual engine::Event& OnRelease() = 0;
  virtual engine::Vec2 Delta() const = 0;
  virtual engine::Vec2 Direction() const = 0;
  virtual engine::Vec2 Position() const = 0;
  virtual engine::Vec3 WorldPosition() const = 0;
};

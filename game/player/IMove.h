// A movement controller: takes a walking direction and reports how the
// character moves.
#pragma once
#include "engine/math/Math.h"
#include "game/player/IActivate.h"

class IMove : public virtual IActivate {
 public:
  virtual float Speed() const = 0;
  virtual engine::Vec3 Velocity() const = 0;
  virtual void Move(engine::Vec3 direction) = 0;
  virtual void Stop() = 0;
};

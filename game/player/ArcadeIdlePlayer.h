// ArcadeIdlePlayer: the touch path's driver. Listens to the IInput of its own
// object and hands the joystick direction, as (x, 0, y), to the IMove of its
// own object while the finger is held; stops it on release. A derived
// character overrides OnDown, OnHold and OnRelease; those are the ones
// subscribed.
#pragma once
#include "engine/scene/Ref.h"
#include "game/core/IInput.h"
#include "game/player/Character.h"
#include "game/player/IMove.h"

class ArcadeIdlePlayer : public Character {
 protected:
  IInput* Input() const;
  IMove* Controller() const;

  void Awake() override;
  void OnDestroy() override;
  virtual void OnDown();
  virtual void OnHold();
  virtual void OnRelease();

 private:
  engine::Ref<engine::Component> input_;
  engine::Ref<engine::Component> controller_;
  IInput* inputTyped_ = nullptr;
  IMove* controllerTyped_ = nullptr;
};

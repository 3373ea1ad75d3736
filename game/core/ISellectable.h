// A hold-to-fill station: told true once when the player's contact begins and
// false once when it ends.
#pragma once
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

class PlayerController;

class ISellectable {
 public:
  // Every station's bar grows by one step per wait: full after 20 steps, about a second.
  static constexpr float kFillStep = 0.05f;
  static constexpr float kStepSeconds = 0.05f;

  virtual ~ISellectable() = default;
  virtual void FillTheBar(PlayerController& playerController, bool playerIsHere) = 0;

 protected:
  // The first half of every station's fill link: one step on the bar, then the wait.
  static engine::Routine StepTheBar(engine::Ref<engine::Image> bar);
};

/*
 * Raises a station's bar one step, then waits; a bar that is gone skips only the raise.
 */
#include "game/core/ISellectable.h"

engine::Routine ISellectable::StepTheBar(engine::Ref<engine::Image> bar) {
  if (engine::Image* image = bar.Get()) image->SetFillAmount(image->fillAmount() + kFillStep);
  co_await engine::Wait(kStepSeconds);
}

/*
 * Step turns the guide's flags into an index, and Update copies that entry of steps into the
 * label.
 */
#include "game/tutorial/TutorialPrompt.h"

#include "engine/reflect/ComponentRegistry.h"
#include "game/tutorial/Tutorial.h"

BOTFORGE_REGISTER_COMPONENT(TutorialPrompt, engine::Field("tutorial", &TutorialPrompt::tutorial),
                            engine::Field("text", &TutorialPrompt::text),
                            engine::Field("steps", &TutorialPrompt::steps));

int TutorialPrompt::Step() const {
  const Tutorial* guide = tutorial.Get();
  if (!guide) return 0;
  // The latest milestone is tested first because earlier flags can be set too: with furnaceState
  // and mergeState both true, the step is 2.
  if (guide->attackState) return 3;
  if (guide->mergeState) return 2;
  return guide->furnaceState ? 1 : 0;
}

void TutorialPrompt::Update() {
  engine::Text* label = text.Get();
  const auto step = static_cast<size_t>(Step());
  if (!label || step >= steps.size() || steps[step].empty()) return;
  label->text = steps[step];
}

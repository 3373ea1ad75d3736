/*
 * Start launches the leg to the end point, and a finished leg calls Leg again with the direction
 * flipped, so one tween runs at a time.
 */
#include "game/tutorial/TutorialArrowAnim.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/tween/Tweens.h"

BOTFORGE_REGISTER_COMPONENT(TutorialArrowAnim, engine::Field("_startPoint", &TutorialArrowAnim::_startPoint),
                            engine::Field("_endPoint", &TutorialArrowAnim::_endPoint),
                            engine::Field("time", &TutorialArrowAnim::time));

void TutorialArrowAnim::Start() { Leg(true); }

void TutorialArrowAnim::Leg(bool towardEnd) {
  // An arrow without its points stands where it was authored.
  engine::GameObject* point = (towardEnd ? _endPoint : _startPoint).Get();
  // This also ends the chain, since only a finished tween starts another leg.
  if (!point) return;
  engine::Tweens::MoveTo(transform(), point->transform().position(), time).OnComplete([self = engine::Ref<TutorialArrowAnim>(this), towardEnd] {
    if (TutorialArrowAnim* arrow = self.Get()) arrow->Leg(!towardEnd);
  });
}

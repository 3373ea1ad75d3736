/*
 * LookTarget saves the camera's pose and starts the outward glide, whose completion starts
 * HoldThenReturn; that routine waits, glides back to the saved pose and switches the follow on
 * again. With _time at 2, the legs take 2, 1.5 and 1 seconds.
 */
#include "game/tutorial/TutorialCamera.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/player/CamereFollowPlayer.h"

BOTFORGE_REGISTER_COMPONENT(TutorialCamera, engine::Field("_camereFollowPlayer", &TutorialCamera::_camereFollowPlayer),
                            engine::Field("_time", &TutorialCamera::_time),
                            engine::Field("_startPosition", &TutorialCamera::_startPosition),
                            engine::Field("_startRotation", &TutorialCamera::_startRotation));

void TutorialCamera::SetFollow(bool on) {
  if (CamereFollowPlayer* follow = _camereFollowPlayer.Get()) follow->SetEnabled(on);
}

void TutorialCamera::LookTarget(engine::Transform& target) {
  SetFollow(false);
  engine::Transform& camera = transform();
  // The pose must be read before the tweens start, because HoldThenReturn uses it as the way back.
  _startPosition = camera.position();
  _startRotation = camera.rotation();
  engine::Tweens::RotateTo(camera, target.rotation(), _time);
  engine::Ref<TutorialCamera> self(this);
  // The position tween alone carries the completion; the rotation runs for the same _time beside
  // it.
  engine::Tweens::MoveTo(camera, target.position(), _time).OnComplete([self] {
    if (TutorialCamera* tour = self.Get()) engine::StartRoutine(*tour, tour->HoldThenReturn());
  });
}

engine::Routine TutorialCamera::HoldThenReturn() {
  co_await engine::Wait(kHoldSeconds);
  engine::Transform& camera = transform();
  const float back = _time * kReturnShare;
  engine::Tweens::RotateTo(camera, _startRotation, back);
  engine::Ref<TutorialCamera> self(this);
  engine::Tweens::MoveTo(camera, _startPosition, back).OnComplete([self] {
    if (TutorialCamera* tour = self.Get()) tour->SetFollow(true);
  });
}

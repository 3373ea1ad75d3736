// TutorialCamera: on the camera's object, shows the player a place: the
// camera follow is suspended, the camera glides to a viewpoint over _time
// seconds, holds there for 1.5 s, glides back over half of _time and the
// follow resumes. A tour lasts _time + 1.5 + _time / 2 seconds.
#pragma once
#include "engine/math/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class CamereFollowPlayer;

class TutorialCamera : public engine::Component {
 public:
  static constexpr float kHoldSeconds = 1.5f;
  static constexpr float kReturnShare = 0.5f;

  engine::Ref<CamereFollowPlayer> _camereFollowPlayer;
  float _time = 0.0f;
  engine::Vec3 _startPosition{0.0f};
  engine::Quat _startRotation = engine::kIdentityRotation;

  // One tour to the target's world pose.
  void LookTarget(engine::Transform& target);

 private:
  void SetFollow(bool on);
  engine::Routine HoldThenReturn();
};

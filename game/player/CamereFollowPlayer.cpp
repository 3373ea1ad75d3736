#include "game/player/CamereFollowPlayer.h"

#include <algorithm>

#include "engine/reflect/ComponentRegistry.h"

BOTFORGE_REGISTER_COMPONENT(CamereFollowPlayer, engine::Field("target", &CamereFollowPlayer::target),
                            engine::Field("offset", &CamereFollowPlayer::offset),
                            engine::Field("speed", &CamereFollowPlayer::speed));

void CamereFollowPlayer::Awake() {
  offset.y = kOffsetHeight;
  offset.z = kOffsetDepth;
}

void CamereFollowPlayer::LateUpdate() {
  const engine::GameObject* followed = target.Get();
  if (!followed) return;
  const engine::Vec3 goal = followed->transform().position() + offset;
  const float t = std::clamp(speed, 0.0f, 1.0f);
  engine::Transform& tr = transform();
  const engine::Vec3 at = tr.position();
  tr.SetPosition(at + t * (goal - at));
}

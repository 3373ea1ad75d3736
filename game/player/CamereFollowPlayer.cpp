#include "game/player/CamereFollowPlayer.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Scene.h"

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
  // The target as drawn: a player moving in physics steps is drawn between
  // them, and a camera chasing its stepped pose would shake against it.
  const engine::PhysicsWorld* physics = scene().GetSystem<engine::PhysicsWorld>();
  const engine::Transform& at = followed->transform();
  const engine::Vec3 goal = (physics ? physics->DrawnPosition(at) : at.position()) + offset;
  const float t = std::clamp(speed, 0.0f, 1.0f);
  engine::Transform& tr = transform();
  const engine::Vec3 from = tr.position();
  tr.SetPosition(from + t * (goal - from));
}

/*
 * Spawns a copy of bullet at point on each frame the key is held and pushes it if it has a
 * Rigidbody. The push is along world z, so turning point turns the copy but not the force.
 */
#include "game/combat/FireRobot.h"

#include "engine/input/Input.h"
#include "engine/reflect/ComponentRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

void FireRobot::Update() {
  if (!engine::Input::GetKey(engine::Key::K) || !bullet || !point) return;
  const engine::Transform& at = point->transform();
  engine::GameObject* shot = scene().Instantiate(*bullet, at.position(), at.rotation());
  if (!shot) return;
  if (auto* body = shot->GetComponent<engine::Rigidbody>()) body->AddForce(engine::Vec3(0, 0, kLaunchForce));
}

BOTFORGE_REGISTER_COMPONENT(FireRobot, engine::Field("point", &FireRobot::point), engine::Field("bullet", &FireRobot::bullet),
                            engine::Field("a", &FireRobot::a));

/*
 * Ends a collectable's fall at its first contact with an object that has no SoldierAIManager: the
 * Rigidbody goes, the box turns into a trigger, and the component removes itself so later contacts
 * change nothing.
 */
#include "game/combat/DroppenBodyPart.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "game/combat/SoldierAIManager.h"

void DroppenBodyPart::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().GetComponent<SoldierAIManager>()) return;
  if (auto* body = gameObject().GetComponent<engine::Rigidbody>()) scene().Destroy(body);
  if (auto* box = gameObject().GetComponent<engine::BoxCollider>()) box->SetTrigger(true);
  scene().Destroy(this);
}

BOTFORGE_REGISTER_COMPONENT(DroppenBodyPart);

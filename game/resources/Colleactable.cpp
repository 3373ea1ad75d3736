/*
 * Moves an object from the world or a stockpile onto the carried stack. Collect claims it, adds
 * its record, makes it a child of the character and starts MovePlayer, which calls itself from
 * each tween's completion until the object is at its slot.
 */
#include "game/resources/Colleactable.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/resources/CollectManager.h"

BOTFORGE_REGISTER_COMPONENT(Colleactable, engine::Field("objectType", &Colleactable::objectType),
                            engine::Field("uiImage", &Colleactable::uiImage),
                            engine::Field("ingot", &Colleactable::ingot),
                            engine::Field("isCollecting", &Colleactable::isCollecting),
                            engine::Field("collectObjeIndex", &Colleactable::collectObjeIndex));

namespace {
// Seconds taken off after each flight: the first takes 0.2, the next 0.125, then 0.05.
constexpr float kFlightShortening = 0.075f;
}

bool Colleactable::Collect(CollectManager& collectManager) {
  // A refusal changes nothing, and a stockpile then keeps the object on its pile. The isCollecting
  // test stops a second contact from adding the same object twice.
  if (static_cast<int>(collectManager.collectedObjects.size()) >= collectManager.stackLimit || isCollecting)
    return false;
  isCollecting = true;
  if (auto* volume = gameObject().GetComponent<engine::BoxCollider>()) volume->SetEnabled(false);

  // Taken before the push, the size is the new record's index: with 3 objects carried it is 3, a
  // slot 0.9 above the anchor.
  collectObjeIndex = static_cast<int>(collectManager.collectedObjects.size());
  collectManager.collectedObjects.push_back(std::make_shared<CollectedObject>(&gameObject(), objectType, uiImage));

  engine::Transform& anchor = collectManager.Anchor(objectType);
  engine::Transform& self = transform();
  self.SetRotation(anchor.rotation());
  self.SetParent(&collectManager.transform());
  // Local scale is relative to the parent, so it is copied once the object shares the anchor's
  // parent, the character.
  self.SetLocalScale(anchor.localScale());

  if (engine::GameObject* companion = ingot.Get()) scene().Destroy(companion);
  MovePlayer(collectManager);
  collectManager.ShowInventory(CollectedObject(&gameObject(), objectType, uiImage), 1);
  return true;
}

void Colleactable::MovePlayer(CollectManager& collectManager) {
  const engine::Vec3 slot = collectManager.SlotPosition(objectType, collectObjeIndex);
  if (engine::ApproximatelyEqual(transform().position(), slot)) return;

  // The slot moves with the character: each tween ends where the slot was
  // when it began, and the next one catches up from there.
  engine::Ref<Colleactable> self(this);
  engine::Ref<CollectManager> collector(&collectManager);
  engine::Tweens::MoveTo(transform(), slot, time).OnComplete([self, collector] {
    // A drop destroys this component, possibly in mid-flight; the check then ends the chain, so
    // the object is not pulled back to the character.
    Colleactable* collectable = self.Get();
    CollectManager* manager = collector.Get();
    if (collectable && !collectable->destroyed() && manager) collectable->MovePlayer(*manager);
  });
  time -= kFlightShortening;
}

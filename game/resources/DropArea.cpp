#include "game/resources/DropArea.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/resources/CollectManager.h"
#include "game/resources/Colleactable.h"

BOTFORGE_REGISTER_COMPONENT(DropArea, engine::Field("stackLimit", &DropArea::stackLimit),
                            engine::Field("dropAreaType", &DropArea::dropAreaType),
                            engine::Field("_machineManager", &DropArea::_machineManager),
                            engine::Field("_mergeMachineController", &DropArea::_mergeMachineController),
                            engine::Field("droppedObjectSpawnPoint", &DropArea::droppedObjectSpawnPoint),
                            engine::Field("dropArea", &DropArea::dropArea),
                            engine::Field("_tutorialMode", &DropArea::_tutorialMode),
                            engine::Field("_tutorialArrow", &DropArea::_tutorialArrow));

namespace {
constexpr float kDropSeconds = 0.3f;
constexpr size_t kArrowGoesAfter = 4;
}  // namespace

void DropArea::Drop(CollectManager& collectManager) {
  auto& carried = collectManager.collectedObjects;
  for (size_t i = carried.size(); i-- > 0;) {
    if (static_cast<int>(droppedObjects.size()) >= stackLimit) break;
    DropOne(collectManager, i);
  }
  BeginFeeding();
  if (_tutorialMode && droppedObjects.size() > kArrowGoesAfter) {
    engine::GameObject* arrow = _tutorialArrow.Get();
    if (arrow && !arrow->destroyed()) scene().Destroy(arrow);
  }
}

void DropArea::DropOne(CollectManager& collectManager, size_t carriedIndex) {
  auto& carried = collectManager.collectedObjects;
  const CollectedObjectPtr& record = carried[carriedIndex];
  if (record->objectType != dropAreaType) return;  // the record names its object's kind
  engine::GameObject* object = record->collectedObject.Get();
  Colleactable* collectable = object ? object->GetComponent<Colleactable>() : nullptr;
  if (!collectable || collectable->objectType != dropAreaType) return;

  collectManager.ShowInventory(CollectedObject(nullptr, collectable->objectType, nullptr), -1);
  engine::Transform& moved = object->transform();
  // Without its spawn point (destroyed, say) the pile grows on the area itself.
  engine::Transform& base = droppedObjectSpawnPoint ? droppedObjectSpawnPoint->transform() : transform();
  moved.SetParent(&transform());
  moved.SetRotation(base.rotation());
  if (dropArea == DropAreaType::Machine) moved.SetLocalScale(base.localScale());
  const float height = kDropStep * static_cast<float>(droppedObjects.size());
  engine::Tweens::MoveTo(moved, base.position() + engine::Vec3(0.0f, height, 0.0f), kDropSeconds);
  droppedObjects.push_back(record);
  moved.SetRotation(base.rotation());
  scene().Destroy(collectable);
  carried.erase(carried.begin() + static_cast<std::ptrdiff_t>(carriedIndex));
}

void DropArea::BeginFeeding() {
  if (dropArea == DropAreaType::MergeMachine)
    engine::StartRoutine(*this, SetupMergeMachine());
  else
    engine::StartRoutine(*this, SetupMachine());
}

// Objects the assembly machine refused stay on the pile; a clock offers the
// top one again after the player has left, as a stockpile's does.
void DropArea::Start() {
  if (dropArea == DropAreaType::MergeMachine) engine::StartRoutine(*this, OfferClock());
}

// clang takes the restart for endless recursion; the call only makes a
// suspended routine frame and returns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
engine::Routine DropArea::OfferClock() {
  co_await engine::Wait(kOfferPeriod);
  engine::StartRoutine(*this, OfferClock());
  engine::StartRoutine(*this, SetupMergeMachine());
}
#pragma GCC diagnostic pop

engine::Routine DropArea::SetupMergeMachine() {
  co_await engine::Wait(kAskDelay);
  // Records whose object was destroyed on the pile are dropped where met.
  while (!droppedObjects.empty() && !droppedObjects.back()->collectedObject) droppedObjects.pop_back();
  IAssemblyMachine* machine = _mergeMachineController.Get();
  if (droppedObjects.empty() || !machine) co_return;
  const CollectedObjectPtr& top = droppedObjects.back();
  // Only a taken object leaves the pile: a refused one is offered again.
  if (machine->FillTheMachine(*top->collectedObject, top->objectType)) droppedObjects.pop_back();
}

engine::Routine DropArea::SetupMachine() {
  co_await engine::Wait(kAskDelay);
  if (ISmeltingMachine* machine = _machineManager.Get()) machine->Control();
}

void DropArea::DumpState(nlohmann::json& state) const { DumpRecords(droppedObjects, state, "pile"); }

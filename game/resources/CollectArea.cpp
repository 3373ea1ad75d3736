#include "game/resources/CollectArea.h"

#include "engine/level/LevelCheck.h"
#include "engine/reflect/ComponentRegistry.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/resources/CollectManager.h"
#include "game/resources/Colleactable.h"

BOTFORGE_REGISTER_COMPONENT(CollectArea, engine::Field("_machineManager", &CollectArea::_machineManager),
                            engine::Field("_mergeMachineController", &CollectArea::_mergeMachineController),
                            engine::Field("collectableObjects", &CollectArea::collectableObjects),
                            engine::Field("dropPoint", &CollectArea::dropPoint),
                            engine::Field("collectAreaType", &CollectArea::collectAreaType),
                            engine::Field("maxCount", &CollectArea::maxCount),
                            engine::Field("isCollect", &CollectArea::isCollect));

// An input stockpile hands its objects only to an assembly machine; without
// one it keeps everything dropped on it.
static void CheckFeeding(const engine::CheckedComponent& pile, engine::LevelCheckContext& level) {
  const bool input = !pile.fields()["isCollect"].Bool(false);
  if (input && pile.fields()["_mergeMachineController"].IsNull())
    level.Warning(pile, "_mergeMachineController",
                  "an input stockpile (isCollect false) without an assembly machine keeps all that is dropped on it");
}
BOTFORGE_REGISTER_LEVEL_CHECK(CollectArea, CheckFeeding);

namespace {
constexpr float kFeedingPeriod = 0.5f;
constexpr float kFeedingDelay = 0.45f;
constexpr float kDropSeconds = 0.3f;
constexpr float kDeliverySeconds = 1.0f;
}  // namespace

void CollectArea::Start() { engine::StartRoutine(*this, ControllFill()); }

// clang takes the restart for endless recursion; the call only makes a
// suspended routine frame and returns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
engine::Routine CollectArea::ControllFill() {
  co_await engine::Wait(kFeedingPeriod);
  engine::StartRoutine(*this, ControllFill());
  engine::StartRoutine(*this, SetupMergeMachine());
}
#pragma GCC diagnostic pop

engine::Routine CollectArea::SetupMergeMachine() {
  co_await engine::Wait(kFeedingDelay);
  if (isCollect) co_return;
  DropStaleTop();
  IAssemblyMachine* machine = _mergeMachineController.Get();
  if (collectableObjects.empty() || !machine) co_return;
  // A refused object stays on top and is offered again by a later attempt.
  if (machine->FillTheMachine(*collectableObjects.back(), collectAreaType)) collectableObjects.pop_back();
}

// An object destroyed while it lay on the pile leaves a stale entry; it is
// dropped where met so that the pile does not jam.
void CollectArea::DropStaleTop() {
  while (!collectableObjects.empty() && !collectableObjects.back()) collectableObjects.pop_back();
}

void CollectArea::Drop(CollectManager& collectManager) {
  if (isCollect) return;
  auto& carried = collectManager.collectedObjects;
  for (size_t i = carried.size(); i-- > 0;) {
    if (static_cast<int>(collectableObjects.size()) >= maxCount) break;
    DropOne(collectManager, i);
  }
  engine::StartRoutine(*this, SetupMergeMachine());
}

void CollectArea::DropOne(CollectManager& collectManager, size_t carriedIndex) {
  auto& carried = collectManager.collectedObjects;
  const CollectedObject& record = *carried[carriedIndex];
  if (record.objectType != collectAreaType) return;  // the record names its object's kind
  engine::GameObject* object = record.collectedObject.Get();
  Colleactable* collectable = object ? object->GetComponent<Colleactable>() : nullptr;
  if (!collectable || collectable->objectType != collectAreaType) return;

  collectManager.ShowInventory(CollectedObject(nullptr, collectable->objectType, nullptr), -1);
  engine::Transform& moved = object->transform();
  // Without its drop point (destroyed, say) the pile grows on the area itself.
  engine::Transform& base = dropPoint ? dropPoint->transform() : transform();
  moved.SetParent(&transform());
  moved.SetRotation(base.rotation());
  const float height = kDropStep * static_cast<float>(collectableObjects.size());
  engine::Tweens::MoveTo(moved, base.position() + engine::Vec3(0.0f, height, 0.0f), kDropSeconds);
  collectableObjects.emplace_back(object);
  moved.SetRotation(base.rotation());
  scene().Destroy(collectable);
  carried.erase(carried.begin() + static_cast<std::ptrdiff_t>(carriedIndex));
}

void CollectArea::CollectFromTopofList(CollectManager& collectManager) {
  if (!isCollect) return;
  DropStaleTop();
  if (collectableObjects.empty()) return;
  engine::GameObject* top = collectableObjects.back().Get();
  Colleactable* collectable = top ? top->GetComponent<Colleactable>() : nullptr;
  if (!collectable || !collectable->Collect(collectManager)) return;
  collectableObjects.pop_back();
  // A furnace that waited for room on its output can start again.
  if (ISmeltingMachine* machine = _machineManager.Get()) machine->Control();
}

void CollectArea::AddObjectstoList(engine::GameObject& object) {
  const float n = static_cast<float>(collectableObjects.size());
  // A press always belongs to a smelting machine; a stockpile that names none
  // (a level mistake) piles on its own base point instead of crashing.
  const ISmeltingMachine* producer = _machineManager.Get();
  const engine::GameObject* machinePoint = producer ? producer->DeliveryPoint() : nullptr;
  const engine::GameObject& base = machinePoint ? *machinePoint : dropPoint ? *dropPoint : gameObject();
  const float height = base.transform().position().y + kDeliveryStep * n;
  engine::Ref<CollectArea> self(this);
  engine::Ref<engine::GameObject> delivered(&object);
  engine::Tweens::MoveY(object.transform(), height, kDeliverySeconds).OnComplete([self, delivered] {
    CollectArea* area = self.Get();
    if (!area) return;
    area->collectableObjects.push_back(delivered);
    if (area->_mergeMachineController) engine::StartRoutine(*area, area->SetupMergeMachine());
    if (ISmeltingMachine* machine = area->_machineManager.Get()) machine->ProductStored();
  });
}

void CollectArea::AddObjectstoList(engine::GameObject& object, const engine::Vec3& point) {
  const float n = static_cast<float>(collectableObjects.size());
  engine::Ref<CollectArea> self(this);
  engine::Ref<engine::GameObject> delivered(&object);
  engine::Tweens::MoveTo(object.transform(), point + engine::Vec3(0.0f, kDeliveryStep * n, 0.0f), kDeliverySeconds)
      .OnComplete([self, delivered] {
        if (CollectArea* area = self.Get()) area->collectableObjects.push_back(delivered);
      });
}

void CollectArea::DumpState(nlohmann::json& state) const {
  engine::JsonOut pile = engine::JsonOut(state)["pile"].MakeArray();
  for (const auto& object : collectableObjects)
    if (const engine::GameObject* o = object.Get()) pile.Append().SetString(o->IdInScene());
}

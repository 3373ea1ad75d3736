// A stockpile: a pile of objects with a trigger volume. Output stockpiles
// (isCollect) take deliveries from producers and hand their top object to the
// player, one per physics step; input stockpiles take the player's matching
// objects and offer their top one to the assembly machine every 0.5 s, giving
// it up only when the machine takes it. Deliveries stack 0.3 apart, the
// player's drops a third of a unit.
#pragma once
#include <vector>

#include "engine/math/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/IAssemblyMachine.h"
#include "game/core/IDropable.h"
#include "game/core/ISmeltingMachine.h"
#include "game/core/ObjectType.h"


class CollectArea : public engine::Component, public IDropable {
 public:
  engine::Ref<ISmeltingMachine> _machineManager;  // the smelting machine delivering here
  engine::Ref<IAssemblyMachine> _mergeMachineController;  // the assembly machine an input feeds
  std::vector<engine::Ref<engine::GameObject>> collectableObjects;  // bottom first
  // The pile, bottom first, under "pile".
  void DumpState(nlohmann::json& state) const override;
  engine::Ref<engine::GameObject> dropPoint;
  ObjectType collectAreaType = ObjectType::RawIron;
  int maxCount = 0;  // limits the player's drops and the automatic miner
  bool isCollect = false;

  void Drop(CollectManager& collectManager) override;
  void CollectFromTopofList(CollectManager& collectManager);
  // A press delivery: only the height is tweened here.
  void AddObjectstoList(engine::GameObject& object);
  // An automatic miner's delivery onto point.
  void AddObjectstoList(engine::GameObject& object, const engine::Vec3& point);
  // One feeding attempt of the machine this stockpile feeds.
  engine::Routine SetupMergeMachine();

  void Start() override;

  static constexpr float kDeliveryStep = 0.3f;
  static constexpr float kDropStep = 1.0f / 3.0f;

 private:
  engine::Routine ControllFill();
  void DropOne(CollectManager& collectManager, size_t carriedIndex);
  void DropStaleTop();
};

// A machine's loading bay: the player drops carried objects of one kind here
// and the very records move from the carried list into the area's pile, a
// third of a unit apart. The smelting machine takes from the pile itself once
// the area has told it to check; the assembly machine is handed the top
// object, which leaves the pile only when the machine takes it.
#pragma once
#include <vector>

#include "engine/reflect/FieldCodec.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/CollectedObject.h"
#include "game/core/IAssemblyMachine.h"
#include "game/core/IDropable.h"
#include "game/core/ISmeltingMachine.h"
#include "game/core/ObjectType.h"


class DropArea : public engine::Component, public IDropable {
 public:
  enum class DropAreaType { Machine = 0, MergeMachine = 1 };

  int stackLimit = 0;
  ObjectType dropAreaType = ObjectType::RawIron;
  engine::Ref<ISmeltingMachine> _machineManager;
  engine::Ref<IAssemblyMachine> _mergeMachineController;
  engine::Ref<engine::GameObject> droppedObjectSpawnPoint;
  DropAreaType dropArea = DropAreaType::Machine;
  std::vector<CollectedObjectPtr> droppedObjects;  // bottom first
  // The pile, bottom first, under "pile".
  void DumpState(nlohmann::json& state) const override;
  bool _tutorialMode = false;
  engine::Ref<engine::GameObject> _tutorialArrow;

  void Drop(CollectManager& collectManager) override;
  // Tells the smelting machine to check its inputs, 0.45 s later.
  engine::Routine SetupMachine();
  // Offers the top object to the assembly machine, 0.45 s later.
  engine::Routine SetupMergeMachine();

  void Start() override;

  static constexpr float kDropStep = 1.0f / 3.0f;
  static constexpr float kAskDelay = 0.45f;
  static constexpr float kOfferPeriod = 0.5f;

 private:
  void DropOne(CollectManager& collectManager, size_t carriedIndex);
  void BeginFeeding();
  engine::Routine OfferClock();
};

BOTFORGE_ENUM_NAMES(DropArea::DropAreaType, "Machine", "MergeMachine");

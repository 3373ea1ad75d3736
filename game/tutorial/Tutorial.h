// Tutorial: the first level's guide. Every frame it tests three milestones,
// in this order, each firing once in the first frame its condition holds:
//   1. both tutorial mines are worked out: a camera tour to the furnaces;
//   2. both furnace steps are done (their watched objects are gone): a tour
//      to the assembly machine;
//   3. the assembly machine has built its first soldier: a tour to the
//      attack station, whose arrow appears.
// The milestones do not wait for each other.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class MergeMachineController;
class TutorialCamera;

class Tutorial : public engine::Component {
 public:
  engine::Ref<engine::GameObject> ironMine;
  engine::Ref<engine::GameObject> copperMine;
  engine::Ref<engine::GameObject> coperFurnace;
  engine::Ref<engine::GameObject> ironFurnace;
  engine::Ref<TutorialCamera> tutorialCamera;
  engine::Ref<engine::GameObject> furnaces;
  engine::Ref<engine::GameObject> mergeMachine;
  engine::Ref<engine::GameObject> attackButton;
  bool furnaceState = false;
  bool mergeState = false;
  bool attackState = false;
  engine::Ref<MergeMachineController> mergeMachineController;
  engine::Ref<engine::GameObject> _attackButtonArrow;

  void Update() override;

 private:
  bool FirstSoldierSpawned() const;
  void Tour(const engine::Ref<engine::GameObject>& viewpoint) const;
};

// The robot assembly machine. Its two inputs take one object at a time from
// the stockpiles (and the input area) that feed them; an accepted object
// flies along three waypoints into the machine and is consumed. When both
// inputs hold six body parts' worth, the head stamps, the door swings open
// and a robot is made at the spawn point; the robot joins the army itself.
// isFull per input and isMerging are the only guards.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Assets.h"
#include "game/core/IAssemblyMachine.h"
#include "game/core/ObjectType.h"
#include "game/production/InputResource.h"

class MergeMachineController : public IAssemblyMachine {
 public:
  engine::Ref<engine::GameObject> _buildMachineDoor;
  engine::Ref<engine::GameObject> _doorFinish;  // its rotation is the open door's
  engine::Quat _doorStart{1.0f, 0.0f, 0.0f, 0.0f};  // recorded when the machine starts
  engine::Ref<engine::GameObject> _particalEfect;
  engine::Ref<engine::Image> robotPartImage;
  std::vector<InputResource> inputResource;  // exactly two; the counters show 0 and 1
  bool isMerging = false;
  TemplateAsset robotPrefab;
  engine::Ref<engine::GameObject> robotSpawnPoint;
  engine::Ref<engine::GameObject> machineHead;
  engine::Ref<engine::GameObject> machineHeadStartPosition;
  engine::Ref<engine::GameObject> machineHeadEndPosition;
  engine::Ref<engine::Text> resource1Count;
  engine::Ref<engine::Text> resource2Count;
  bool firstSoldierSpawned = false;  // read by the tutorial

  bool FillTheMachine(engine::GameObject& resourcess, ObjectType type) override;
  // Prompts every feeding stockpile to offer its top object again.
  void ControllFill();
  void Merge();
  void OpenDoor();
  void CloseDoor();

  void Start() override;

  static constexpr int kBodyParts = 6;
  static constexpr float kFlightSeconds = 0.425f;
  static constexpr float kStampSeconds = 0.25f;
  static constexpr float kDoorSeconds = 1.0f;
  static constexpr float kDoorOpenWait = 1.0f;

 private:
  // One accepted object on its way in; slots are reused once the object is gone.
  struct Flight {
    engine::Ref<engine::GameObject> object;
    int input = 0;
    int leg = 0;
  };

  int InputFor(ObjectType type) const;
  void StartFlight(engine::GameObject& object, int input);
  void FlyLeg(uint32_t slot);
  void Landed(uint32_t slot);
  void ControlUI();
  void ShowCounters();
  void HeadDown();
  void MakeRobot();
  void CreateRobot();
  // The stamp's timing for a machine authored without its head.
  engine::Routine MakeRobotAfterStamp();
  engine::Routine Wait(void (MergeMachineController::*method)());

  std::vector<Flight> flights_;
};

/*
 * Turns accepted objects into robots. FillTheMachine books an object and starts its flight; FlyLeg
 * moves it from waypoint to waypoint, and Landed frees the input, updates the display and consumes
 * the object. Once the less complete input has its six parts, ControlUI calls Merge, which locks
 * the machine while the head moves out and back. MakeRobot then opens the door, spawns the robot,
 * resets the inputs, unlocks the machine and prompts the feeders. Flights are known by their index
 * in flights_, which tween callbacks carry instead of pointers.
 */
#include "game/production/MergeMachineController.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/level/LevelCheck.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/trace/Trace.h"
#include "engine/tween/Tweens.h"
#include "game/combat/BodyPartManager.h"
#include "game/core/MadeMatirialList.h"
#include "game/resources/CollectArea.h"

namespace {

// A robot needs this many units of an input.
int NeededFor(const InputResource& input) { return input.resourcePerBody * MergeMachineController::kBodyParts; }

// With resourcePerBody 2 and 4 units received the text reads "4/12". A missing text or input is
// skipped.
void ShowCount(engine::Text* text, const InputResource* input) {
  if (!text || !input) return;
  text->SetText(std::to_string(input->sumOfResource) + "/" + std::to_string(NeededFor(*input)));
}

}  // namespace

BOTFORGE_REGISTER_COMPONENT(
    MergeMachineController, engine::Field("_buildMachineDoor", &MergeMachineController::_buildMachineDoor),
    engine::Field("_doorFinish", &MergeMachineController::_doorFinish),
    engine::Field("_doorStart", &MergeMachineController::_doorStart),
    engine::Field("_particalEfect", &MergeMachineController::_particalEfect),
    engine::Field("robotPartImage", &MergeMachineController::robotPartImage),
    engine::Field("inputResource", &MergeMachineController::inputResource),
    engine::Field("isMerging", &MergeMachineController::isMerging),
    engine::Field("robotPrefab", &MergeMachineController::robotPrefab),
    engine::Field("robotSpawnPoint", &MergeMachineController::robotSpawnPoint),
    engine::Field("machineHead", &MergeMachineController::machineHead),
    engine::Field("machineHeadStartPosition", &MergeMachineController::machineHeadStartPosition),
    engine::Field("machineHeadEndPosition", &MergeMachineController::machineHeadEndPosition),
    engine::Field("resource1Count", &MergeMachineController::resource1Count),
    engine::Field("resource2Count", &MergeMachineController::resource2Count),
    engine::Field("firstSoldierSpawned", &MergeMachineController::firstSoldierSpawned),
    engine::Operation("ControllFill", &MergeMachineController::ControllFill),
    engine::Operation("Merge", &MergeMachineController::Merge),
    engine::Operation("OpenDoor", &MergeMachineController::OpenDoor),
    engine::Operation("CloseDoor", &MergeMachineController::CloseDoor));

// The counters, the bar and the robot's recipe all assume two inputs that
// each fly along three points and need at least one unit per body part.
static void CheckInputs(const engine::CheckedComponent& machine, engine::LevelCheckContext& level) {
  const engine::JsonView inputs = machine.fields()["inputResource"];
  // With the wrong number of inputs only this error is reported; the entries are not examined
  // further.
  if (!inputs.IsArray() || inputs.size() != 2) {
    level.Error(machine, "inputResource",
                "the machine needs exactly two inputs, found " + std::to_string(inputs.IsArray() ? inputs.size() : 0));
    return;
  }
  for (size_t i = 0; i < inputs.size(); ++i) {
    const engine::JsonView input = inputs[i];
    if (!input.IsObject()) continue;  // the field's own check reports its type
    const std::string at = "[" + std::to_string(i) + "]: ";
    const engine::JsonView points = input["points"];
    const size_t count = points.IsArray() ? points.size() : 0;
    // More than three points pass, since a flight uses only the first three.
    if (count < InputResource::kWaypoints)
      level.Error(machine, "inputResource",
                  at + "points: an input needs three waypoints, found " + std::to_string(count));
    const std::optional<long long> perBody = input["resourcePerBody"].Integer(0);
    // With 0 the needed amount would be 0 too: FillTheMachine would refuse every object for this
    // input, and its part count would stay at 0, holding back the merge.
    if (!perBody || *perBody < 1)
      level.Error(machine, "inputResource", at + "resourcePerBody: must be at least 1");
  }
}
BOTFORGE_REGISTER_LEVEL_CHECK(MergeMachineController, CheckInputs);

void MergeMachineController::Start() {
  // Must be read while the door is still closed, because CloseDoor returns to this rotation.
  if (engine::GameObject* door = _buildMachineDoor.Get()) _doorStart = door->transform().rotation();
  // Two slots per input: CreateRobot clears isFull, so a new object can set off while an earlier
  // one is still flying.
  flights_.reserve(inputResource.size() * 2);
}

// The first input of the type wins; -1 tells FillTheMachine that the machine does not take this
// type.
int MergeMachineController::InputFor(ObjectType type) const {
  for (size_t i = 0; i < inputResource.size(); ++i)
    if (inputResource[i].objectType == type) return static_cast<int>(i);
  return -1;
}

// Returns true only when the object is accepted and its flight has begun. On false neither the
// object nor the input has been changed, so the caller still has the object to deal with.
bool MergeMachineController::FillTheMachine(engine::GameObject& resourcess, ObjectType type) {
  const int index = InputFor(type);
  if (index < 0) return false;
  InputResource& input = inputResource[static_cast<size_t>(index)];
  if (input.isFull || isMerging) return false;
  if (input.sumOfResource >= NeededFor(input)) return false;
  input.isFull = true;
  // Counted at acceptance, not at landing, so the limit check above already includes objects in
  // flight. A merge can therefore begin, on the other input's landing, while this input's last
  // object is still on its way.
  input.sumOfResource += 1;
  StartFlight(resourcess, index);
  return true;
}

void MergeMachineController::StartFlight(engine::GameObject& object, int input) {
  // A slot is free when its Ref no longer resolves, either because Landed cleared it or because
  // the object was destroyed.
  auto free = std::find_if(flights_.begin(), flights_.end(), [](const Flight& f) { return !f.object; });
  if (free == flights_.end()) free = flights_.insert(flights_.end(), Flight{});
  *free = Flight{engine::Ref<engine::GameObject>(&object), input, 0};
  // Passed as an index, since an insertion may move the vector's elements.
  FlyLeg(static_cast<uint32_t>(free - flights_.begin()));
}

void MergeMachineController::FlyLeg(uint32_t slot) {
  Flight& flight = flights_[slot];
  engine::GameObject* object = flight.object.Get();
  if (!object) return;
  const auto& points = inputResource[static_cast<size_t>(flight.input)].points;
  const size_t leg = static_cast<size_t>(flight.leg);
  const engine::GameObject* waypoint = leg < points.size() ? points[leg].Get() : nullptr;
  // A missing waypoint keeps the object where it is for that leg.
  const engine::Vec3 goal = waypoint ? waypoint->transform().position() : object->transform().position();
  engine::Ref<MergeMachineController> self(this);
  engine::Tweens::MoveTo(object->transform(), goal, kFlightSeconds).OnComplete([self, slot] {
    MergeMachineController* machine = self.Get();
    if (!machine) return;
    Flight& done = machine->flights_[slot];
    // Legs 0, 1 and 2 are flown; when the count reaches 3 the object has landed, after 3 * 0.425 =
    // 1.275 seconds. A leg without a waypoint takes its full time as well.
    if (++done.leg < static_cast<int>(InputResource::kWaypoints))
      machine->FlyLeg(slot);
    else
      machine->Landed(slot);
  });
}

void MergeMachineController::Landed(uint32_t slot) {
  Flight& flight = flights_[slot];
  engine::GameObject* object = flight.object.Get();
  // Frees the slot for StartFlight; the local pointer keeps the object reachable for the Destroy
  // below.
  flight.object = nullptr;
  inputResource[static_cast<size_t>(flight.input)].isFull = false;
  ControlUI();
  if (object) scene().Destroy(object);
}

void MergeMachineController::ControlUI() {
  if (inputResource.empty()) return;
  int received = 0, needed = 0, fewestParts = std::numeric_limits<int>::max();
  for (InputResource& input : inputResource) {
    // Integer division counts whole parts only: 5 units at 2 per part make 2. The zero test avoids
    // a division by zero.
    input.complatedPart = input.resourcePerBody != 0 ? input.sumOfResource / input.resourcePerBody : 0;
    received += input.sumOfResource;
    needed += NeededFor(input);
    fewestParts = std::min(fewestParts, input.complatedPart);
  }
  // The bar pools both inputs: 6 of 12 and 3 of 6 give 9 / 18 = 0.5.
  if (engine::Image* bar = robotPartImage.Get())
    bar->SetFillAmount(needed != 0 ? static_cast<float>(received) / static_cast<float>(needed) : 0.0f);
  // Equality is enough, because FillTheMachine stops accepting at six parts' worth. Merge only
  // starts the stamp, so the sums are still complete when ShowCounters reads them.
  if (fewestParts == kBodyParts) Merge();
  ShowCounters();
}

void MergeMachineController::ShowCounters() {
  ShowCount(resource1Count.Get(), inputResource.size() > 0 ? &inputResource[0] : nullptr);
  ShowCount(resource2Count.Get(), inputResource.size() > 1 ? &inputResource[1] : nullptr);
}

void MergeMachineController::Merge() {
  if (isMerging) return;
  // Blocks new objects and a second merge until MakeRobot clears it. The amounts are not checked
  // here; ControlUI does that before calling.
  isMerging = true;
  engine::GameObject* head = machineHead.Get();
  // Without the head or either of its positions the robot is still made, after the same delay as a
  // full stamp.
  if (!head || !machineHeadEndPosition || !machineHeadStartPosition) {
    engine::StartRoutine(*this, MakeRobotAfterStamp());
    return;
  }
  engine::Ref<MergeMachineController> self(this);
  engine::Tweens::MoveTo(head->transform(), machineHeadEndPosition->transform().position(), kStampSeconds)
      .OnComplete([self] {
        if (MergeMachineController* machine = self.Get()) machine->HeadDown();
      });
}

void MergeMachineController::HeadDown() {
  engine::GameObject* head = machineHead.Get();
  // If the head or its start position vanished during the first move, the robot is made at once,
  // so isMerging still gets cleared.
  if (!head || !machineHeadStartPosition) return MakeRobot();
  engine::Ref<MergeMachineController> self(this);
  engine::Tweens::MoveTo(head->transform(), machineHeadStartPosition->transform().position(), kStampSeconds)
      .OnComplete([self] {
        if (MergeMachineController* machine = self.Get()) machine->MakeRobot();
      });
}

engine::Routine MergeMachineController::MakeRobotAfterStamp() {
  // Matches the head's two moves: 2 * 0.25 = 0.5 seconds.
  co_await engine::Wait(2.0f * kStampSeconds);
  MakeRobot();
}

// The order matters: CreateRobot empties the inputs and isMerging is cleared before ControllFill,
// because FillTheMachine would refuse the objects offered in response while the inputs are full or
// the merge is on.
void MergeMachineController::MakeRobot() {
  OpenDoor();
  CreateRobot();
  isMerging = false;
  ControllFill();
  if (engine::Image* bar = robotPartImage.Get()) bar->SetFillAmount(0.0f);
  // The counters keep showing the completed amounts until the next landing.
}

void MergeMachineController::CreateRobot() {
  MadeMatirialList::Items recipe;
  recipe.reserve(inputResource.size());
  for (InputResource& input : inputResource) {
    // Holds the amount for one body part, not for the robot: at 2 per part each part lists 2, not
    // 12.
    recipe.emplace_back(input.objectType, input.resourcePerBody);
    input.sumOfResource = 0;
    input.complatedPart = 0;
    input.isFull = false;
  }
  // The inputs are already reset at this point, so a machine without a prefab can still be filled
  // again.
  if (!robotPrefab) return;
  engine::GameObject* robot = nullptr;
  if (const engine::GameObject* spawn = robotSpawnPoint.Get())
    robot = scene().Instantiate(*robotPrefab, spawn->transform().position(), spawn->transform().rotation());
  else
    robot = scene().Instantiate(*robotPrefab);
  if (robot) engine::Trace::Event("robot_made", {{"object", gameObject().IdInScene()}, {"robot", robot->IdInScene()}});
  // One list for every part: what any lost part gives back.
  const MadeMatirialList madeOf(std::move(recipe));
  // Each part gets its own copy of the list.
  if (BodyPartManager* parts = robot ? robot->GetComponent<BodyPartManager>() : nullptr)
    for (BodyTypeHealth& part : parts->bodyTypeHealths) part.madeResourcesMatirial = madeOf;
}

void MergeMachineController::ControllFill() {
  // Inputs without a feeding stockpile are skipped.
  for (InputResource& input : inputResource)
    if (CollectArea* feeder = input.dropArea.Get()) engine::StartRoutine(*feeder, feeder->SetupMergeMachine());
}

void MergeMachineController::OpenDoor() {
  // Set on each opening, even when there is no door to turn.
  firstSoldierSpawned = true;
  engine::GameObject* door = _buildMachineDoor.Get();
  if (door && _doorFinish) {
    engine::Ref<MergeMachineController> self(this);
    // Opening, waiting and closing take one second each. Closing is scheduled only from this
    // callback, so without a door or its finish rotation none follows.
    engine::Tweens::RotateTo(door->transform(), _doorFinish->transform().rotation(), kDoorSeconds).OnComplete([self] {
      if (MergeMachineController* machine = self.Get())
        engine::StartRoutine(*machine, machine->Wait(&MergeMachineController::CloseDoor));
    });
  }
  if (engine::GameObject* effect = _particalEfect.Get()) effect->SetActive(true);
}

void MergeMachineController::CloseDoor() {
  // Depends on Start having recorded _doorStart; before that the field holds its default or loaded
  // rotation.
  if (engine::GameObject* door = _buildMachineDoor.Get())
    engine::Tweens::RotateTo(door->transform(), _doorStart, kDoorSeconds);
}

// Calls the given member on this machine after the pause; OpenDoor passes CloseDoor.
engine::Routine MergeMachineController::Wait(void (MergeMachineController::*method)()) {
  co_await engine::Wait(kDoorOpenWait);
  (this->*method)();
}

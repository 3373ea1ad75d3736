/*
 * Drives a machine built by AssemblyWorld through game time in fixed steps and checks what it
 * accepts, when an accepted object counts, how a robot comes out and what happens to refused
 * objects. Objects enter by a direct FillTheMachine call or from a feeder or input area that
 * offers them on its own. From there the tests follow the state the parts share: sumOfResource and
 * isFull of the input, isMerging, the counter texts, the bar and the robots list. Many tests write
 * sumOfResource directly to start near completion, which triggers no assembly; a later landing
 * does. Every test builds its own world, so no state carries over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/production/AssemblyWorld.h"

namespace {

using test::AssemblyWorld;
// A step is 0.02 s, as 25 of them make half a second further down, so this allows three steps of
// delay.
constexpr float kFrameSlack = 0.07f;  // a few frames of chained callbacks
constexpr float kTolerance = 1e-4f;

// Game seconds until done() holds, checked after every frame (at most limit).
float SecondsUntil(AssemblyWorld& world, const std::function<bool()>& done, float limit = 30.0f) {
  // A condition that already holds gives 0 without a step. Running into the limit is not reported
  // as a failure, so callers check the awaited state or the returned time themselves. done() runs
  // once per frame, which lets some callers also use it to sample values.
  float t = 0.0f;
  while (!done() && t < limit) {
    world.Step();
    t += AssemblyWorld::kStep;
  }
  return t;
}

// A quaternion and its negative describe the same rotation, hence the absolute value. Both must
// have unit length. The threshold accepts rotations that differ by up to about half a degree,
// since the dot product is the cosine of half the angle between them.
bool SameRotation(const engine::Quat& a, const engine::Quat& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

// One row of the table below: before puts the machine into the situation and may be null, and
// taken is the answer expected from FillTheMachine.
struct Offer {
  const char* situation;
  std::function<void(AssemblyWorld&)> before;
  ObjectType kind;
  bool taken;
};

TEST(AssemblyMachine, TakesAnObjectOnlyWhenItsInputIsFreeAndNotComplete) {
  // Makes a real offer, so input 0 is already occupied and counts 1. No step runs before the
  // tested offer, so this first ingot is still at the start of its flight.
  auto flyingIron = [](AssemblyWorld& w) { w.machine->FillTheMachine(*w.Ingot(ObjectType::IronIngot), ObjectType::IronIngot); };
  // Changes the count alone and leaves isFull false, so a refusal here comes from the completed
  // amount and not from an object in flight.
  auto ironComplete = [](AssemblyWorld& w) { w.Input(0).sumOfResource = AssemblyWorld::kNeeded; };
  // Sets the flag without calling Merge, so both inputs stay empty and free and the flag is the
  // one reason to refuse.
  auto assembling = [](AssemblyWorld& w) { w.machine->isMerging = true; };
  const Offer offers[] = {
      {"no input takes raw iron", nullptr, ObjectType::RawIron, false},
      {"a free input", nullptr, ObjectType::IronIngot, true},
      {"its input has an object in flight", flyingIron, ObjectType::IronIngot, false},
      {"the other input has an object in flight", flyingIron, ObjectType::CopperIngot, true},
      {"its input is complete", ironComplete, ObjectType::IronIngot, false},
      {"the other input is complete", ironComplete, ObjectType::CopperIngot, true},
      {"a robot is being assembled (iron)", assembling, ObjectType::IronIngot, false},
      {"a robot is being assembled (copper)", assembling, ObjectType::CopperIngot, false},
  };
  for (const Offer& offer : offers) {
    AssemblyWorld world;
    if (offer.before) offer.before(world);
    // Raw iron also falls to index 0, merely to have a valid index; its count is not compared
    // below.
    const int input = offer.kind == ObjectType::CopperIngot ? 1 : 0;
    // Read after before() has run, as an offer made there has already raised the count of its
    // input.
    const int sumBefore = world.Input(static_cast<size_t>(input)).sumOfResource;
    engine::GameObject* object = world.Ingot(offer.kind);
    const engine::Ref<engine::GameObject> handle(object);  // empty once destroyed
    const engine::Vec3 at = object->transform().position();

    EXPECT_EQ(world.machine->FillTheMachine(*object, offer.kind), offer.taken) << offer.situation;
    // Refused objects get the same time as accepted ones, so a flight started in spite of the
    // refusal would show as a changed position.
    world.Run(AssemblyWorld::kFlight + kFrameSlack);

    if (offer.taken) {
      EXPECT_FALSE(handle) << offer.situation << ": flown in and consumed";
      EXPECT_EQ(world.Input(static_cast<size_t>(input)).sumOfResource, sumBefore + 1) << offer.situation;
    } else {
      // Has to be fatal: the next line uses the raw pointer, which would dangle if the object had
      // been destroyed.
      ASSERT_TRUE(handle) << offer.situation << ": stays with the caller";
      EXPECT_EQ(object->transform().position(), at) << offer.situation;
      if (offer.kind != ObjectType::RawIron) {
        EXPECT_EQ(world.Input(static_cast<size_t>(input)).sumOfResource, sumBefore) << offer.situation;
      }
    }
  }
}

// Two counts are told apart here. sumOfResource and isFull change at acceptance and so reserve the
// input for the object, while the counter texts and the bar follow at the landing.
TEST(AssemblyMachine, AnAcceptedObjectFliesTheThreeWaypointsAndCountsOnlyOnLanding) {
  AssemblyWorld world;
  // A text the machine would not write itself, so any early refresh of the counter shows up in the
  // loop.
  world.ironCount->SetText("authored");
  engine::GameObject* ingot = world.Ingot(ObjectType::IronIngot);
  const engine::Ref<engine::GameObject> flying(ingot);
  ASSERT_TRUE(world.machine->FillTheMachine(*ingot, ObjectType::IronIngot));
  EXPECT_EQ(world.Input(0).sumOfResource, 1) << "counted when accepted";
  EXPECT_TRUE(world.Input(0).isFull);

  // Kept outside the loop because the object vanishes on landing and can then no longer be asked
  // for its position.
  engine::Vec3 last = ingot->transform().position();  // where it was seen last
  for (size_t leg = 0; leg < 3; ++leg) {
    const engine::Vec3 waypoint = world.Input(0).points[leg]->transform().position();
    // The condition records the position and tests it in the same call, and the returned time is
    // not needed. An object that is already gone ends the wait with last at its final seen place.
    SecondsUntil(world, [&] {
      if (!flying) return true;  // landed and consumed in the step it arrived
      last = flying->transform().position();
      return glm::distance(last, waypoint) < kTolerance;
    }, 1.0f);
    // The last leg is seen one step short of its end: the object is gone in the step it lands.
    EXPECT_LT(glm::distance(last, waypoint), leg < 2 ? kTolerance : 0.01f) << "waypoint " << leg;
    // Left out for the third leg, because landing there may already have refreshed the text.
    if (leg < 2) {
      EXPECT_EQ(world.ironCount->GetText(), "authored") << "shown only when it has landed";
    }
  }
  world.Run(0.1f);
  EXPECT_FALSE(flying) << "consumed on landing";
  EXPECT_FALSE(world.Input(0).isFull);
  EXPECT_EQ(world.ironCount->GetText(), "1/12");
  EXPECT_EQ(world.copperCount->GetText(), "0/12");
  // One object landed out of the 12 + 12 that both inputs need, about 0.042.
  EXPECT_NEAR(world.bar->fillAmount(), 1.0f / 24.0f, kTolerance);
}

TEST(AssemblyMachine, TwelveOfEachMakeOneRobotHalfASecondAfterTheLastLanding) {
  AssemblyWorld world;
  // Starts at 11 iron and 10 copper, so the three landings give 12 and 10, then 12 and 11, then 12
  // and 12. The middle state shows that one complete input is not enough.
  world.Input(0).sumOfResource = AssemblyWorld::kNeeded - 1;
  world.Input(1).sumOfResource = AssemblyWorld::kNeeded - 2;
  auto land = [&](ObjectType kind) {
    const size_t input = kind == ObjectType::IronIngot ? 0 : 1;
    ASSERT_TRUE(world.machine->FillTheMachine(*world.Ingot(kind), kind));
    // isFull falls when the object has landed, which makes it the signal to go on; offering a
    // second copper earlier would be refused.
    SecondsUntil(world, [&] { return !world.Input(input).isFull; }, 2.0f);
  };
  land(ObjectType::IronIngot);
  land(ObjectType::CopperIngot);
  EXPECT_FALSE(world.machine->isMerging) << "iron is complete, copper reads 11/12";
  EXPECT_EQ(world.copperCount->GetText(), "11/12");

  land(ObjectType::CopperIngot);  // the twelfth copper
  EXPECT_TRUE(world.machine->isMerging);
  EXPECT_EQ(world.ironCount->GetText(), "12/12");
  EXPECT_EQ(world.copperCount->GetText(), "12/12");
  EXPECT_NEAR(world.bar->fillAmount(), 1.0f, kTolerance);
  world.machine->Merge();  // a second call while one runs changes nothing

  // Time runs from the frame of the last landing. Both kinds are offered in every frame until the
  // robot exists, so a single gap in the refusal would be noticed.
  float t = 0.0f;
  while (world.robots.empty() && t < 2.0f) {
    for (ObjectType kind : {ObjectType::IronIngot, ObjectType::CopperIngot})
      EXPECT_FALSE(world.machine->FillTheMachine(*world.Ingot(kind), kind)) << "refused during the assembly, t=" << t;
    world.Step();
    t += AssemblyWorld::kStep;
  }
  EXPECT_NEAR(t, 0.5f, kFrameSlack);
  ASSERT_EQ(world.robots.size(), 1u);
  engine::GameObject* robot = world.robots[0];
  EXPECT_LT(glm::distance(robot->transform().position(), world.spawn->transform().position()), kTolerance);
  EXPECT_TRUE(SameRotation(robot->transform().rotation(), world.spawn->transform().rotation()));
  EXPECT_FALSE(world.machine->isMerging);
  EXPECT_TRUE(world.machine->firstSoldierSpawned);
  // The amounts are back at zero as soon as the robot exists, although the texts still read 12/12,
  // as checked further down.
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(world.Input(i).sumOfResource, 0);
    EXPECT_EQ(world.Input(i).complatedPart, 0);
  }
  EXPECT_NEAR(world.bar->fillAmount(), 0.0f, kTolerance);

  // Every part refers to the one list of what the robot was made of.
  const auto& parts = robot->GetComponent<BodyPartManager>()->bodyTypeHealths;
  ASSERT_EQ(parts[0].madeResourcesMatirial.size(), 2u);
  EXPECT_EQ(parts[0].madeResourcesMatirial[0].objectType, ObjectType::IronIngot);
  EXPECT_EQ(parts[0].madeResourcesMatirial[0].objectCount, AssemblyWorld::kPerBody);
  EXPECT_EQ(parts[0].madeResourcesMatirial[1].objectType, ObjectType::CopperIngot);
  EXPECT_EQ(parts[0].madeResourcesMatirial[1].objectCount, AssemblyWorld::kPerBody);
  for (const BodyTypeHealth& part : parts) EXPECT_TRUE(part.madeResourcesMatirial.IsSameListAs(parts[0].madeResourcesMatirial));

  // Accepted again at once, while the door still moves; the counters keep
  // the completed amounts until that object lands.
  ASSERT_TRUE(world.machine->FillTheMachine(*world.Ingot(ObjectType::IronIngot), ObjectType::IronIngot));
  // One second is shorter than the flight, so the old texts must still stand here. The landing
  // that follows rewrites both counters, which is why copper drops to 0/12 without a copper
  // object.
  world.Run(1.0f);
  EXPECT_EQ(world.ironCount->GetText(), "12/12");
  EXPECT_EQ(world.copperCount->GetText(), "12/12");
  SecondsUntil(world, [&] { return !world.Input(0).isFull; }, 1.0f);
  EXPECT_EQ(world.ironCount->GetText(), "1/12");
  EXPECT_EQ(world.copperCount->GetText(), "0/12");
  // Together with the time already passed this goes beyond the whole door movement, so a second
  // robot from the extra Merge call would have appeared by now.
  world.Run(4.0f);
  EXPECT_EQ(world.robots.size(), 1u) << "exactly one robot";
}

TEST(AssemblyMachine, TheDoorOpensAtHalfASecondAndIsClosedAgainAtThreeAndAHalf) {
  AssemblyWorld world;
  const engine::Quat closed = world.door->transform().rotation();
  const engine::Quat open = world.doorOpen->transform().rotation();
  world.FillToComplete();
  // Zero for the times below is the frame in which isMerging is seen, as the last landing can come
  // a few frames after FillToComplete returns.
  SecondsUntil(world, [&] { return world.machine->isMerging; }, 1.0f);

  struct Moment {
    float at;
    const char* door;  // "closed", "open" or "moving"
    bool effect;
  };
  // The door starts to turn at 0.5 s, is open at 1.5 s, starts back at 2.5 s and is closed at 3.5
  // s. The rows sample both sides of these points, with slack added where a movement must have
  // finished. The effect comes on with the door and is still on at the end.
  const Moment moments[] = {{0.45f, "closed", false}, {0.55f, "moving", true}, {1.4f, "moving", true},
                            {1.5f + kFrameSlack, "open", true}, {2.45f, "open", true}, {2.6f, "moving", true},
                            {3.4f, "moving", true}, {3.5f + kFrameSlack, "closed", true}};
  float t = 0.0f;
  for (const Moment& m : moments) {
    world.Run(m.at - t);
    t = m.at;
    const engine::Quat now = world.door->transform().rotation();
    // Moving means at neither end, so the door must have turned by more than about half a degree
    // to be seen as such.
    const std::string seen = SameRotation(now, closed) ? "closed" : SameRotation(now, open) ? "open" : "moving";
    EXPECT_EQ(seen, m.door) << "t=" << m.at;
    EXPECT_EQ(world.effect->activeSelf(), m.effect) << "t=" << m.at;
  }
}

TEST(AssemblyMachine, TwoFullStockpilesFeedTheMachineUntilItMakesARobot) {
  AssemblyWorld world;
  // One more than the machine needs, so a single object per pile must remain at the end.
  world.Stock(*world.feeders[0], 13);
  world.Stock(*world.feeders[1], 13);
  std::vector<int> ironShown;
  const float t = SecondsUntil(world, [&] {
    // The text is empty before the first landing and counts as 0, which gives the expected
    // sequence its first value.
    const int shown = world.ironCount->GetText().empty() ? 0 : std::stoi(world.ironCount->GetText());
    if (ironShown.empty() || ironShown.back() != shown) ironShown.push_back(shown);
    if (!world.machine->isMerging && world.robots.empty()) {
      const float sum = static_cast<float>(world.Input(0).sumOfResource + world.Input(1).sumOfResource);
      // Objects in flight are already in the sums and are taken off again. With sums of 5 and 4
      // and one iron in flight, 8 have landed and the bar should be near 8/24, give or take one
      // object.
      const float landed = sum - static_cast<float>(world.Input(0).isFull + world.Input(1).isFull);
      EXPECT_NEAR(world.bar->fillAmount(), landed / 24.0f, 1.0f / 24.0f + kTolerance);
    }
    return !world.robots.empty();
  });
  ASSERT_EQ(world.robots.size(), 1u);
  // One object per input every three flights at most, offered every half second.
  EXPECT_GT(t, 12.0f * AssemblyWorld::kFlight);
  // The two inputs work side by side, so twelve flights count and not 24. The bound adds waiting
  // time to each of them, and the last second leaves room for the half-second assembly.
  EXPECT_LT(t, 12.0f * (AssemblyWorld::kFlight + 0.5f + 0.45f) + 1.0f);
  std::vector<int> expected;
  for (int i = 0; i <= 12; ++i) expected.push_back(i);
  EXPECT_EQ(ironShown, expected) << "the iron counter ran from 0/12 to 12/12 one by one";
  EXPECT_EQ(world.feeders[0]->collectableObjects.size(), 1u);
  EXPECT_EQ(world.feeders[1]->collectableObjects.size(), 1u);
}

TEST(AssemblyMachine, RefusedObjectsStayOnTheStockpileAndAreOfferedAgain) {
  AssemblyWorld world;
  world.Input(0).sumOfResource = AssemblyWorld::kNeeded;  // iron complete, waiting for copper
  std::vector<engine::GameObject*> iron = world.Stock(*world.feeders[0], 2);
  // Long enough for several offers at half-second intervals, all of which have to be refused.
  world.Run(3.0f);
  ASSERT_EQ(world.feeders[0]->collectableObjects.size(), 2u) << "refused offers leave the pile as it was";
  for (auto& o : world.feeders[0]->collectableObjects) EXPECT_TRUE(o);

  // The one copper that follows completes this input. Its landing starts the assembly, since iron
  // already stands at 12.
  world.Input(1).sumOfResource = AssemblyWorld::kNeeded - 1;
  world.Stock(*world.feeders[1], 1);
  SecondsUntil(world, [&] { return !world.robots.empty(); });
  ASSERT_EQ(world.robots.size(), 1u);
  // The machine prompts its stockpiles when the robot is made.
  SecondsUntil(world, [&] { return world.feeders[0]->collectableObjects.size() < 2; }, 0.5f);
  ASSERT_EQ(world.feeders[0]->collectableObjects.size(), 1u);
  // The second ingot lay on top and has gone, so the first one put down is left.
  EXPECT_EQ(world.feeders[0]->collectableObjects[0].Get(), iron[0]) << "taken from the top";
  // Assembly reset the count to zero, and the accepted ingot raised it to 1 before landing.
  EXPECT_EQ(world.Input(0).sumOfResource, 1);
}

TEST(AssemblyMachine, TheInputAreaKeepsWhatTheMachineRefusesAndOffersItAgain) {
  AssemblyWorld world;
  DropArea* area = world.MakeInputArea(ObjectType::IronIngot, 10, DropArea::DropAreaType::MergeMachine, {0, 0, 24});
  // The area offers its pile to the machine through this pointer, while the machine's own inputs
  // still name the feeders as their dropArea.
  area->_mergeMachineController = world.machine;
  world.Input(0).sumOfResource = AssemblyWorld::kNeeded;
  world.Carry({ObjectType::IronIngot, ObjectType::IronIngot, ObjectType::IronIngot});
  for (int step = 0; step < 25; ++step) {  // half a second in the area, then away
    world.StandIn(*area);
    world.Step();
  }
  ASSERT_EQ(area->droppedObjects.size(), 3u);
  world.Run(3.0f);
  ASSERT_EQ(area->droppedObjects.size(), 3u) << "no refused object is lost";
  for (auto& record : area->droppedObjects) EXPECT_TRUE(record->collectedObject);

  // Once the machine can take iron again the area hands its pile over, top first.
  world.Input(0).sumOfResource = 0;
  // A copy of the pointer, so the record can still be looked for after it has left the pile.
  const CollectedObjectPtr top = area->droppedObjects.back();
  SecondsUntil(world, [&] { return area->droppedObjects.size() < 3; }, 1.0f);
  ASSERT_EQ(area->droppedObjects.size(), 2u);
  EXPECT_EQ(std::find(area->droppedObjects.begin(), area->droppedObjects.end(), top), area->droppedObjects.end());
  SecondsUntil(world, [&] { return area->droppedObjects.empty(); }, 4.0f * AssemblyWorld::kFlight);
  EXPECT_TRUE(area->droppedObjects.empty());
  // An object leaves the pile when it is accepted, so the last one is still in flight when the
  // pile is empty. The counter reads 3/12 only after this extra flight time.
  world.Run(AssemblyWorld::kFlight + kFrameSlack);
  EXPECT_EQ(world.Input(0).sumOfResource, 3);
  EXPECT_EQ(world.ironCount->GetText(), "3/12");
}

// Uses the plain economy world, so the machine has no inputs, door, head or prefab. The calls must
// get through all of that without a crash.
TEST(AssemblyMachine, AMachineWithDefaultFieldsTakesNothingAndMakesNothing) {
  test::EconomyWorld world;
  auto* machine = world.scene.CreateObject("Bare")->AddComponent<MergeMachineController>();
  engine::GameObject* ingot = world.scene.CreateObject("Ingot");
  world.Run(1.0f);
  EXPECT_FALSE(machine->FillTheMachine(*ingot, ObjectType::IronIngot));
  machine->ControllFill();
  machine->Merge();
  world.Run(4.0f);
  EXPECT_FALSE(machine->isMerging) << "no head: the stamp's time passes and nothing is made";
  // Set although no robot was made: the flag tells that the assembly ran to its end, not that a
  // robot exists.
  EXPECT_TRUE(machine->firstSoldierSpawned);
}

}  // namespace

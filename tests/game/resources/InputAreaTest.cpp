/*
 * Checks what an input area takes from the carried stack and what it does to the objects it takes.
 * Carry fills the stack and lets the flights land, then StandIn reports one contact, during which
 * the matching objects that fit move over. The lists can be read straight after that; resting
 * heights and destroyed objects need further frames.
 */
#include <gtest/gtest.h>

#include "game/resources/EconomyWorld.h"

namespace {

using test::EconomyWorld;
using Mode = DropArea::DropAreaType;
constexpr float kTolerance = 1e-4f;

TEST(InputArea, TakesMatchingObjectsTopFirstAndTheRecordsThemselves) {
  EconomyWorld world;
  DropArea* bay = world.MakeInputArea(ObjectType::RawIron, 10);
  world.Carry({ObjectType::RawIron, ObjectType::RawCopper, ObjectType::RawIron});
  // Both records are kept before the drop, since the indices in the stack change when objects
  // leave.
  const CollectedObjectPtr bottom = world.stack->collectedObjects[0];
  const CollectedObjectPtr top = world.stack->collectedObjects[2];

  world.StandIn(*bay);

  ASSERT_EQ(bay->droppedObjects.size(), 2u);
  EXPECT_EQ(bay->droppedObjects[0], top);  // the very records
  EXPECT_EQ(bay->droppedObjects[1], bottom);
  ASSERT_EQ(world.stack->collectedObjects.size(), 1u);
  const CollectedObject& copper = *world.stack->collectedObjects[0];
  EXPECT_NEAR(glm::distance(copper.collectedObject->transform().position(), world.Anchor(ObjectType::RawCopper)), 0.0f,
              kTolerance);

  // The objects fly to the bay as well. The first to arrive rests on the base and the second a
  // third of a unit higher.
  world.Run(0.4f);
  const engine::Vec3 base = bay->droppedObjectSpawnPoint->transform().position();
  EXPECT_NEAR(top->collectedObject->transform().position().y, base.y, kTolerance);
  EXPECT_NEAR(bottom->collectedObject->transform().position().y, base.y + 1.0f / 3.0f, kTolerance);
}

TEST(InputArea, TakesOnlyWhatFits) {
  EconomyWorld world;
  DropArea* bay = world.MakeInputArea(ObjectType::RawIron, 3);
  world.Carry({ObjectType::RawIron, ObjectType::RawIron});
  world.StandIn(*bay);
  world.Carry({ObjectType::RawIron, ObjectType::RawIron});

  // Two of three places are taken, so one iron of this pair fits and the other stays carried.
  world.StandIn(*bay);

  EXPECT_EQ(bay->droppedObjects.size(), 3u);
  EXPECT_EQ(world.stack->collectedObjects.size(), 1u);
}

TEST(InputArea, OnlyAFurnaceBayGivesTheBaseScale) {
  for (Mode mode : {Mode::Machine, Mode::MergeMachine}) {
    EconomyWorld world;
    DropArea* bay = world.MakeInputArea(ObjectType::Body, 10, mode);
    // Must come before Carry, because an object takes its anchor's scale when it is picked up.
    world.stack->collectableObjectSpawnPoint[static_cast<size_t>(ObjectType::Body)]->transform().SetLocalScale(
        engine::Vec3(2.0f));
    world.Carry({ObjectType::Body});
    engine::GameObject* part = world.stack->collectedObjects[0]->collectedObject.Get();

    world.StandIn(*bay);

    // The base made by MakeInputArea has scale 0.5. A Machine bay passes it on, while a
    // MergeMachine bay leaves the 2.0 from the anchor.
    const engine::Vec3 expected = mode == Mode::Machine ? engine::Vec3(0.5f) : engine::Vec3(2.0f);
    EXPECT_EQ(part->transform().localScale(), expected) << static_cast<int>(mode);
  }
}

TEST(InputArea, TutorialArrowGoesWithTheFifthObject) {
  EconomyWorld world;
  DropArea* bay = world.MakeInputArea(ObjectType::RawIron, 10);
  const engine::Ref<engine::GameObject> arrow = world.scene.CreateObject("Arrow");
  bay->_tutorialMode = true;
  bay->_tutorialArrow = arrow;
  world.Carry({ObjectType::RawIron, ObjectType::RawIron, ObjectType::RawIron, ObjectType::RawIron});
  // Four objects are one short, so the arrow must survive the frame; the single iron below brings
  // the total to five.
  world.StandIn(*bay);
  world.Step();
  EXPECT_TRUE(arrow);

  world.Carry({ObjectType::RawIron});
  world.StandIn(*bay);
  world.Step();
  EXPECT_FALSE(arrow);
  world.StandIn(*bay);  // later drops find nothing to destroy
}

}  // namespace

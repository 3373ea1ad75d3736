/*
 * Checks how objects pass between the carried stack and a stockpile. An output pile gives up its
 * top object while the stack has room, and an input pile takes matching objects off the stack
 * while the pile has room. Each test builds its own world, makes the exchange happen with StandIn,
 * and lets time pass with Step or Run. Both lists run from bottom to top, so the back of a list is
 * the top of the pile.
 */
#include <gtest/gtest.h>

#include "game/resources/EconomyWorld.h"

namespace {

using test::EconomyWorld;
constexpr float kTolerance = 1e-4f;

// Fills an output stockpile with n ingots, as deliveries would have left them.
std::vector<engine::GameObject*> Stock(EconomyWorld& world, CollectArea& pile, int n) {
  std::vector<engine::GameObject*> objects;
  for (int i = 0; i < n; ++i) {
    Colleactable* ingot = world.MakeCollectable(pile.collectAreaType, pile.dropPoint->transform().position());
    ingot->gameObject().SetName("Ingot" + std::to_string(i));
    pile.collectableObjects.emplace_back(&ingot->gameObject());
    objects.push_back(&ingot->gameObject());
  }
  return objects;
}

TEST(Stockpile, OutputHandsOverItsTopOnePerStepUntilTheStackIsFull) {
  // Room for 12: the two ingots carried at the start leave space for ten more, which is why the
  // first loop runs ten times.
  EconomyWorld world(12);
  world.Carry({ObjectType::IronIngot, ObjectType::IronIngot});
  CollectArea* output = world.MakeStockpile(ObjectType::IronIngot, true, 30);
  std::vector<engine::GameObject*> ingots = Stock(world, *output, 20);

  for (int step = 0; step < 10; ++step) {
    world.StandIn(*output);
    // Taken from the top, and already on its slot in this very step.
    const CollectedObject& top = *world.stack->collectedObjects.back();
    // The pile shrinks from the back: step 0 takes ingots[19] and step 9 takes ingots[10].
    EXPECT_EQ(top.collectedObject.Get(), ingots[static_cast<size_t>(19 - step)]);
    // Slots are 0.3 apart and the carried pair fills slots 0 and 1, so the first ingot taken sits
    // at 0.6 and the tenth at 3.3.
    EXPECT_NEAR(world.HeightOnStack(top), 0.3f * static_cast<float>(2 + step), kTolerance);
    world.Step();
  }
  // Five more contacts with a full stack must change neither side.
  for (int step = 0; step < 5; ++step) {
    world.StandIn(*output);
    world.Step();
  }
  // Matching carried ingots were never dropped onto the output.
  EXPECT_EQ(world.stack->collectedObjects.size(), 12u);
  ASSERT_EQ(output->collectableObjects.size(), 10u);
  EXPECT_EQ(output->collectableObjects.back().Get(), ingots[9]);
}

TEST(Stockpile, AnObjectDestroyedOnThePileDoesNotJamIt) {
  EconomyWorld world;
  CollectArea* output = world.MakeStockpile(ObjectType::IronIngot, true, 10);
  std::vector<engine::GameObject*> ingots = Stock(world, *output, 2);
  // The top entry is destroyed, and the step lets that take effect before the contact.
  world.scene.Destroy(ingots[1]);
  world.Step();

  world.StandIn(*output);

  // One contact has to get past the dead entry and still hand over the living ingot beneath it.
  EXPECT_TRUE(output->collectableObjects.empty());
  ASSERT_EQ(world.stack->collectedObjects.size(), 1u);
  EXPECT_EQ(world.stack->collectedObjects[0]->collectedObject.Get(), ingots[0]);
}

TEST(Stockpile, InputTakesTheTopmostMatchingObjectsAThirdOfAUnitApart) {
  EconomyWorld world;
  CollectArea* input = world.MakeStockpile(ObjectType::RawIron, false, 10);
  world.Carry({ObjectType::RawIron, ObjectType::RawCopper, ObjectType::RawIron, ObjectType::RawIron});
  std::vector<engine::GameObject*> carried;
  // Noted before the contact, because the exchange removes entries from the stack. Index 3 is the
  // top.
  for (auto& r : world.stack->collectedObjects) carried.push_back(r->collectedObject.Get());

  world.StandIn(*input);

  ASSERT_EQ(input->collectableObjects.size(), 3u);
  // Taken from the top down, skipping the copper at index 1, so the carried order 3, 2, 0 becomes
  // the pile's order from the bottom up.
  EXPECT_EQ(input->collectableObjects[0].Get(), carried[3]);
  EXPECT_EQ(input->collectableObjects[1].Get(), carried[2]);
  EXPECT_EQ(input->collectableObjects[2].Get(), carried[0]);
  ASSERT_EQ(world.stack->collectedObjects.size(), 1u);
  EXPECT_EQ(world.stack->collectedObjects[0]->objectType, ObjectType::RawCopper);

  // The list is filled at once but the objects still have to travel, so heights are read only
  // after they settle: 0, 1/3 and 2/3 above the drop point.
  world.Run(0.4f);
  const engine::Vec3 base = input->dropPoint->transform().position();
  for (size_t i = 0; i < 3; ++i) {
    engine::GameObject* object = input->collectableObjects[i].Get();
    EXPECT_NEAR(object->transform().position().y - base.y, static_cast<float>(i) / 3.0f, kTolerance);
    EXPECT_EQ(object->transform().parent(), &input->transform());
    EXPECT_EQ(object->GetComponent<Colleactable>(), nullptr);
  }
}

TEST(Stockpile, AFullInputTakesNothing) {
  EconomyWorld world;
  CollectArea* input = world.MakeStockpile(ObjectType::RawIron, false, 2);
  world.Carry({ObjectType::RawIron, ObjectType::RawIron, ObjectType::RawIron});

  world.StandIn(*input);
  world.Step();
  // The second contact finds the pile at its limit of 2, so the third piece stays on the stack.
  world.StandIn(*input);

  EXPECT_EQ(input->collectableObjects.size(), 2u);
  EXPECT_EQ(world.stack->collectedObjects.size(), 1u);
}

TEST(Stockpile, DeliveriesHandedOverTogetherLandAtTheSameHeight) {
  EconomyWorld world;
  CollectArea* output = world.MakeStockpile(ObjectType::RawIron, true, 10);
  const engine::Vec3 point = output->dropPoint->transform().position();
  engine::GameObject* first = world.scene.CreateObject("First");
  engine::GameObject* second = world.scene.CreateObject("Second");

  output->AddObjectstoList(*first, point);
  world.Run(0.5f);
  // Handed over while the first is still in flight. The pile is empty at both hand-overs, so both
  // aim for the lowest place.
  output->AddObjectstoList(*second, point);
  world.Run(0.4f);
  EXPECT_TRUE(output->collectableObjects.empty());  // they join when they land
  world.Run(0.7f);

  ASSERT_EQ(output->collectableObjects.size(), 2u);
  EXPECT_NEAR(first->transform().position().y, point.y, kTolerance);
  EXPECT_NEAR(second->transform().position().y, point.y, kTolerance);
  world.Run(0.1f);
  engine::GameObject* third = world.scene.CreateObject("Third");
  output->AddObjectstoList(*third, point);
  world.Run(1.1f);
  // Two objects have landed by now, so the third aims two places of 0.3 up.
  EXPECT_NEAR(third->transform().position().y, point.y + 0.6f, kTolerance);
}

}  // namespace

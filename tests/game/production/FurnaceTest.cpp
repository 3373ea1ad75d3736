/*
 * Runs a furnace through its production cycle and checks when it starts, how long its phases take
 * and what it leaves behind. Control is the entry: it looks at inputs, output and required parts
 * and, if they allow it, sets isFull and starts the cycle. Raw objects then leave their piles step
 * by step, a product is made, pressed and flown to the output, and its landing clears isFull and
 * calls Control again. Nearly all times are multiples of machineSpeed, so the tests compute their
 * expectations from it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/production/FurnaceWorld.h"

namespace {

using test::FurnaceWorld;
constexpr float kFrameSlack = 0.07f;  // a few frames of chained callbacks

// Game seconds until done() holds, checked after every frame (at most limit).
float SecondsUntil(FurnaceWorld& world, const std::function<bool()>& done, float limit = 20.0f) {
  float t = 0.0f;
  while (!done() && t < limit) {
    world.Step();
    t += FurnaceWorld::kStep;
  }
  return t;
}

TEST(Furnace, SpeedFollowsTheLevel) {
  // The values are seconds per step, so a smaller number means a faster furnace.
  const std::pair<int, float> cases[] = {{1, 2.0f / 2.2f}, {2, 0.8130f}, {3, 0.7280f}, {5, 0.5918f}, {10, 0.3869f}};
  for (auto [level, seconds] : cases) EXPECT_NEAR(MachineManager::SpeedOfLevel(level), seconds, 1e-3f) << level;
  FurnaceWorld world({1}, 3);
  EXPECT_NEAR(world.furnace->machineSpeed, 0.7280f, 1e-3f);
}

TEST(Furnace, StartsOnlyWhenEveryInputHoldsItsCount) {
  // counts is what one cycle needs from each input, held is what lies in its area; both use the
  // order of the inputs.
  struct Case {
    std::vector<int> counts, held;
    bool starts;
  };
  // The last row holds six objects where three are needed and still must not start, because input
  // 0 has one of its two. A surplus in one input does not make up for another.
  const Case cases[] = {
      {{2}, {2}, true}, {{2}, {1}, false}, {{2, 1}, {2, 1}, true}, {{2, 1}, {2, 0}, false}, {{2, 1}, {1, 5}, false}};
  for (const Case& c : cases) {
    FurnaceWorld world(c.counts);
    for (size_t i = 0; i < c.held.size(); ++i) world.Load(i, c.held[i]);
    world.furnace->Control();
    EXPECT_EQ(world.furnace->isFull, c.starts);
    // The sum of the needed counts, expected whether the cycle starts or not.
    EXPECT_EQ(world.furnace->totalCount, c.counts.size() == 1 ? c.counts[0] : c.counts[0] + c.counts[1]);
  }
}

TEST(Furnace, TakesTheTopmostObjectsTopmostFirstOneStepApart) {
  FurnaceWorld world({2, 1});
  auto iron = world.Load(0, 4);
  auto copper = world.Load(1, 2);
  const float s = world.furnace->machineSpeed;
  world.furnace->Control();
  ASSERT_TRUE(world.furnace->isFull);
  EXPECT_EQ(world.bays[0]->droppedObjects.size(), 4u);  // gathered, still in the pile

  // The extra 0.03 s puts each check just behind a step boundary. Input 1 needs one object and so
  // gives nothing in step 1.
  world.Run(s + 0.03f);  // step 0: one object of each input
  EXPECT_EQ(world.bays[0]->droppedObjects, (std::vector<CollectedObjectPtr>{iron[0], iron[1], iron[2]}));
  EXPECT_EQ(world.bays[1]->droppedObjects, (std::vector<CollectedObjectPtr>{copper[0]}));
  world.Run(s);  // step 1: the second of input 0 only
  EXPECT_EQ(world.bays[0]->droppedObjects, (std::vector<CollectedObjectPtr>{iron[0], iron[1]}));
  EXPECT_EQ(world.bays[1]->droppedObjects.size(), 1u);
  world.Run(5.0f * s);
  EXPECT_EQ(world.bays[0]->droppedObjects.size(), 2u);  // nothing more is taken

  // The consumed objects stay where their flight ended, inside the machine.
  const engine::Vec3 inside = world.furnace->inputResources[0].machinePoint2->transform().position();
  // Reading the position also relies on the consumed object still existing; it is not destroyed.
  EXPECT_NEAR(glm::distance(iron[3]->collectedObject->transform().position(), inside), 0.0f, 1e-4f);
  EXPECT_EQ(world.productsMade, 1);
}

TEST(Furnace, ALevelOneCycleOfOneInputRunsItsBarAndLandsAboutSevenSecondsIn) {
  FurnaceWorld world({1});
  world.Load(0, 1);
  const float s = world.furnace->machineSpeed;
  // With s = 2/2.2 = 0.909 the bar runs 5.95 s, the product appears after 2 s + 1.4 = 3.22 s and
  // lands at 6.95 s. The bar is therefore empty about a second before the landing.
  EXPECT_NEAR(world.furnace->BarDuration(), 5.0f * s + 1.4f, 1e-5f);
  world.furnace->Control();

  world.Run(3.0f);
  EXPECT_NEAR(world.bar->fillAmount(), 3.0f / (5.0f * s + 1.4f), 0.01f);  // linear
  // SecondsUntil counts from its own call, so the three seconds already run are added. They must
  // stay below 3.22 s, or the product would exist before the wait begins.
  const float made = 3.0f + SecondsUntil(world, [&] { return world.productsMade > 0; });
  EXPECT_NEAR(made, 2.0f * s + 1.4f, kFrameSlack);
  const float landed = made + SecondsUntil(world, [&] { return !world.furnace->isFull; });
  EXPECT_NEAR(landed, 6.95f, kFrameSlack);
  EXPECT_EQ(world.bar->fillAmount(), 0.0f);  // emptied when the bar completed
  ASSERT_EQ(world.output->collectableObjects.size(), 1u);
  const engine::Vec3 at = world.output->collectableObjects[0]->transform().position();
  const engine::Vec3 drop = world.furnace->machineDropPoint->transform().position();
  EXPECT_NEAR(glm::distance(at, drop), 0.0f, 1e-3f);
}

TEST(Furnace, ThePressHidesTheProductForExactlyOneStroke) {
  FurnaceWorld world({1});
  world.Load(0, 1);
  const float s = world.furnace->machineSpeed;
  world.furnace->Control();
  SecondsUntil(world, [&] { return world.productsMade > 0; });
  auto products = world.scene.FindObjectsOfType<Colleactable>();
  ASSERT_EQ(products.size(), 1u);
  engine::GameObject* ingot = &products[0]->gameObject();
  EXPECT_EQ(ingot->transform().localScale(), engine::Vec3(0.8f));

  // The phases add up to the full cycle at level 1: 3.22 s until the product exists, 1.82 s until
  // it is hidden, 0.91 s hidden and 1 s to the landing, 6.95 s in all.
  const float shown = SecondsUntil(world, [&] { return !ingot->activeSelf(); });
  EXPECT_NEAR(shown, 2.0f * s, kFrameSlack);  // to the press point, then the first stroke
  EXPECT_TRUE(world.press->_particalEfect->activeSelf());
  const float hidden = SecondsUntil(world, [&] { return ingot->activeSelf(); });
  EXPECT_NEAR(hidden, s, kFrameSlack);
  const auto& materials = ingot->GetComponent<engine::MeshRenderer>()->drawnMaterials();
  ASSERT_EQ(materials.size(), 1u);
  // The material is exchanged while the product is hidden, so it comes back with the finished
  // look.
  EXPECT_EQ(materials[0], world.finished);
  EXPECT_NEAR(SecondsUntil(world, [&] { return !world.furnace->isFull; }), 1.0f, kFrameSlack);
  // Both press parts went back to where they started.
  EXPECT_NEAR(world.press->_pres1->transform().position().y, 3.0f, 1e-3f);
  EXPECT_NEAR(world.press->_pres2->transform().position().y, 3.0f, 1e-3f);
}

TEST(Furnace, ControlDuringACycleChangesNothing) {
  FurnaceWorld world({1});
  auto first = world.Load(0, 3);
  world.furnace->Control();
  world.Run(0.5f);
  // Twenty calls over 0.4 s. If one of them started a second cycle, more raw objects would leave
  // the pile and another product would appear.
  for (int i = 0; i < 20; ++i) {
    world.furnace->Control();
    world.Step();
  }
  // Ends 6.9 s after the start, before the next cycle has had time to take an object, so two of
  // three must remain.
  world.Run(6.0f);
  EXPECT_EQ(world.productsMade, 1);
  EXPECT_EQ(world.bays[0]->droppedObjects.size(), 2u);
}

TEST(Furnace, TheNextCycleStartsWhenAProductLands) {
  FurnaceWorld world({1});
  world.Load(0, 2);
  world.furnace->Control();
  // Just past the first landing at 6.95 s. The second is due near 13.9 s, within the next seven
  // seconds.
  world.Run(7.2f);
  EXPECT_TRUE(world.furnace->isFull);  // the landing called Control again
  EXPECT_EQ(world.output->collectableObjects.size(), 1u);
  world.Run(7.0f);
  EXPECT_EQ(world.output->collectableObjects.size(), 2u);
  // The second product lies one layer of 0.3 above the first, which rests at the drop point.
  EXPECT_NEAR(world.output->collectableObjects[1]->transform().position().y -
                  world.furnace->machineDropPoint->transform().position().y,
              0.3f, 1e-3f);
}

TEST(Furnace, AFullOutputWaitsUntilThePlayerTakesAnIngot) {
  FurnaceWorld world({1});
  // One product fills the output, so the Control call at the landing finds no room and isFull
  // stays false although raw iron is left.
  world.furnace->_collectAreaCount = 1;
  world.Load(0, 2);
  world.furnace->Control();
  world.Run(7.2f);
  ASSERT_EQ(world.output->collectableObjects.size(), 1u);
  EXPECT_FALSE(world.furnace->isFull);
  world.furnace->Control();
  EXPECT_FALSE(world.furnace->isFull);

  world.StandIn(*world.output);  // the player takes the ingot; the stockpile calls Control

  EXPECT_TRUE(world.output->collectableObjects.empty());
  EXPECT_EQ(world.stack->collectedObjects.size(), 1u);
  EXPECT_TRUE(world.furnace->isFull);
}

TEST(Furnace, ABodyPartRecordsWhatItWasMadeOf) {
  FurnaceWorld world({2, 1});
  world.productIsBodyPart = true;
  world.Load(0, 2);
  world.Load(1, 1);
  world.furnace->Control();
  SecondsUntil(world, [&] { return world.productsMade > 0; });

  auto parts = world.scene.FindObjectsOfType<ColactableBodyPart>();
  ASSERT_EQ(parts.size(), 1u);
  ASSERT_EQ(parts[0]->madeMatirials.size(), 2u);
  // One entry per input in input order, with the count the cycle used.
  EXPECT_EQ(parts[0]->madeMatirials[0].objectType, ObjectType::RawIron);
  EXPECT_EQ(parts[0]->madeMatirials[0].objectCount, 2);
  EXPECT_EQ(parts[0]->madeMatirials[1].objectType, ObjectType::RawCopper);
  EXPECT_EQ(parts[0]->madeMatirials[1].objectCount, 1);
}

TEST(Furnace, GlowsUpAndDownWhenAnObjectArrivesInside) {
  FurnaceWorld world({1});
  world.Load(0, 1);
  const float s = world.furnace->machineSpeed;
  world.furnace->Control();
  // The object arrives inside at 3 s steps; the glow rises to 5 over one
  // step and falls to 0 over 0.25 s.
  float peak = 0.0f, peakAt = 0.0f, litFrom = -1.0f, t = 0.0f;
  // At level 1 the light comes on near 2.73 s, peaks near 3.64 s and is out by about 3.9 s; six
  // steps, 5.45 s, cover all of it.
  while (t < 6.0f * s) {
    world.Step();
    t += FurnaceWorld::kStep;
    const float intensity = world.glow->intensity;
    if (intensity > 0.0f && litFrom < 0.0f) litFrom = t;
    // The strict comparison keeps the first frame at the highest value, so peakAt marks the end of
    // the rise.
    if (intensity > peak) peak = intensity, peakAt = t;
  }
  EXPECT_NEAR(litFrom, 3.0f * s, kFrameSlack);
  EXPECT_NEAR(peak, 5.0f, 1e-4f);
  EXPECT_NEAR(peakAt, 4.0f * s, kFrameSlack);
  EXPECT_EQ(world.glow->intensity, 0.0f);
}

TEST(Furnace, WithoutAPressPointNoProductIsMadeAndItStaysBusy) {
  FurnaceWorld world({1});
  // Not among the parts Control asks for, so the cycle starts but yields no product. Without a
  // landing isFull is not cleared, even after 12 s, well beyond a normal cycle.
  world.furnace->pressPoint = nullptr;
  world.Load(0, 2);
  world.furnace->Control();
  world.Run(12.0f);
  EXPECT_EQ(world.productsMade, 0);
  EXPECT_TRUE(world.furnace->isFull);
}

TEST(Furnace, AFurnaceAuthoredWithoutItsPressOrInputAreaNeverStarts) {
  FurnaceWorld noPress({1});
  noPress.furnace->_pressMachine = nullptr;
  noPress.Load(0, 1);
  noPress.furnace->Control();
  EXPECT_FALSE(noPress.furnace->isFull);

  FurnaceWorld noArea({1, 1});
  noArea.furnace->inputResources[1].dropArea = nullptr;
  // The other input is filled, so the missing area is what keeps the furnace from starting.
  noArea.Load(0, 1);
  noArea.furnace->Control();
  EXPECT_FALSE(noArea.furnace->isFull);
}

TEST(Furnace, TheAreaAsksTheFurnace045SecondsAfterADrop) {
  FurnaceWorld world({1});
  world.Carry({ObjectType::RawIron});
  // The test does not call Control itself; the area does, 0.45 s after the drop. The checks at 0.4
  // s and 0.5 s enclose that moment.
  world.StandIn(*world.bays[0]);
  world.Run(0.4f);
  EXPECT_FALSE(world.furnace->isFull);
  world.Run(0.1f);
  EXPECT_TRUE(world.furnace->isFull);
}

}  // namespace

/*
 * Checks how the carried stack picks objects up, flies them to their slots, closes gaps after a
 * drop and keeps its inventory rows. Each test builds its own EconomyWorld, makes collectables and
 * hands their colliders to the stack with Touch or Carry. List contents and rows are checked right
 * after the contact, while positions need frames to pass first, because a picked-up object travels
 * to its slot by tween. Objects that get destroyed are held by Ref and checked one frame later.
 */
#include <gtest/gtest.h>

#include "engine/tween/TweenManager.h"
#include "game/resources/EconomyWorld.h"

namespace {

using test::EconomyWorld;
constexpr float kTolerance = 1e-4f;

TEST(CarriedStack, FullStackRefusesAndLeavesTheVolumeEnabled) {
  // A limit of 2 is used up by the two irons, so the copper is the first object over it.
  EconomyWorld world(2);
  world.Carry({ObjectType::RawIron, ObjectType::RawIron});
  Colleactable* extra = world.MakeCollectable(ObjectType::RawCopper);

  world.Touch(*extra);
  // Fifteen frames outlast the 0.2 s of a first flight, so a pick-up started by mistake would have
  // moved the object by now.
  world.Run(0.3f);

  EXPECT_EQ(world.stack->collectedObjects.size(), 2u);
  EXPECT_FALSE(extra->isCollecting);
  EXPECT_TRUE(extra->gameObject().GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_EQ(extra->transform().parent(), nullptr);
  EXPECT_EQ(extra->transform().position(), engine::Vec3(5.0f, 0.0f, 5.0f));
}

TEST(CarriedStack, TouchingTwicePicksUpOnceAndTakesAwayItsCompanion) {
  EconomyWorld world;
  Colleactable* ore = world.MakeCollectable(ObjectType::RawIron);
  const engine::Ref<engine::GameObject> companion = world.scene.CreateObject("Companion");
  ore->ingot = companion;

  // The first call takes the ore; the second direct call and the contact after it must both leave
  // the list at one record.
  EXPECT_TRUE(ore->Collect(*world.stack));
  EXPECT_FALSE(ore->Collect(*world.stack));
  world.Touch(*ore);

  EXPECT_EQ(world.stack->collectedObjects.size(), 1u);
  EXPECT_FALSE(ore->gameObject().GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_EQ(ore->transform().parent(), &world.carrier->transform());
  world.Step();
  EXPECT_FALSE(companion);
}

// Heights count the index in the whole list, not the objects of one kind.
TEST(CarriedStack, HeightFollowsTheIndexInTheWholeList) {
  struct Case {
    std::vector<ObjectType> kinds;
    std::vector<float> heights;
  };
  // Each index adds 0.3. In the first case the second iron has index 2 and sits at 0.6, where
  // counting irons alone would give 0.3; in the second the only copper ingot is also at 0.6.
  const Case cases[] = {
      {{ObjectType::RawIron, ObjectType::RawCopper, ObjectType::RawIron}, {0.0f, 0.3f, 0.6f}},
      {{ObjectType::RawIron, ObjectType::RawIron, ObjectType::CopperIngot}, {0.0f, 0.3f, 0.6f}},
  };
  for (const Case& c : cases) {
    EconomyWorld world;
    // The contacts come with no frame between them, so the flights overlap and each must keep the
    // index it was given.
    for (ObjectType kind : c.kinds) world.Touch(*world.MakeCollectable(kind));
    world.Run(0.5f);
    ASSERT_EQ(world.stack->collectedObjects.size(), c.kinds.size());
    for (size_t i = 0; i < c.kinds.size(); ++i) {
      const CollectedObject& record = *world.stack->collectedObjects[i];
      EXPECT_EQ(record.objectType, c.kinds[i]);
      const engine::Vec3 at = record.collectedObject->transform().position();
      const engine::Vec3 anchor = world.Anchor(c.kinds[i]);
      EXPECT_NEAR(at.y - anchor.y, c.heights[i], kTolerance) << "object " << i;
      EXPECT_NEAR(at.x, anchor.x, kTolerance);
      EXPECT_NEAR(at.z, anchor.z, kTolerance);
    }
  }
}

TEST(CarriedStack, StandingStillTheFirstTweenLandsAndTheChainStops) {
  EconomyWorld world;
  Colleactable* ore = world.MakeCollectable(ObjectType::RawCopper);
  world.Touch(*ore);
  // The pick-up takes the anchor's scale and rotation at once.
  EXPECT_EQ(ore->transform().localScale(), world.stack->Anchor(ObjectType::RawCopper).localScale());

  // Five frames are 0.1 s, half of the 0.2 s tween, so the ore must still be on its way.
  world.Run(0.1f);
  EXPECT_GT(glm::distance(ore->transform().position(), world.Anchor(ObjectType::RawCopper)), 0.01f);
  // Seven more frames make 0.24 s, just past the landing.
  world.Run(0.14f);
  EXPECT_NEAR(glm::distance(ore->transform().position(), world.Anchor(ObjectType::RawCopper)), 0.0f, kTolerance);
  // One tween was started (0.2 s) and the next call found the slot reached.
  EXPECT_NEAR(ore->time, 0.2f - 0.075f, kTolerance);
  // Shows that the chain has ended: a follow-up tween would still be counted here.
  EXPECT_EQ(world.scene.GetSystem<engine::TweenManager>()->activeCount(), 0u);
}

TEST(CarriedStack, AMovingCarrierIsCaughtUpWith) {
  EconomyWorld world;
  Colleactable* ore = world.MakeCollectable(ObjectType::RawIron);
  world.Touch(*ore);
  // The carrier moves 3 units in 0.6 s, so a tween aimed at an earlier anchor position lands
  // behind it and has to be followed by another.
  for (int i = 0; i < 30; ++i) {
    world.carrier->transform().Translate({0.1f, 0.0f, 0.0f});
    world.Step();
  }
  // The durations have run out: from now on it snaps to the slot each frame.
  EXPECT_LE(ore->time, 0.0f);
  world.carrier->transform().Translate({0.1f, 0.0f, 0.0f});
  world.Run(0.1f);
  EXPECT_NEAR(glm::distance(ore->transform().position(), world.Anchor(ObjectType::RawIron)), 0.0f, kTolerance);
}

TEST(CarriedStack, DroppingTheMiddleOfThreeReLaysTheRestInTheSameStep) {
  EconomyWorld world;
  DropArea* copperBay = world.MakeInputArea(ObjectType::RawCopper, 10);
  world.Carry({ObjectType::RawIron, ObjectType::RawCopper, ObjectType::RawIron});

  // StandIn runs no frame, so the heights below show that the re-lay places objects at once. The
  // upper iron goes from index 2 to 1, from 0.6 down to 0.3.
  world.StandIn(*copperBay);

  ASSERT_EQ(world.stack->collectedObjects.size(), 2u);
  EXPECT_NEAR(world.HeightOnStack(*world.stack->collectedObjects[0]), 0.0f, kTolerance);
  EXPECT_NEAR(world.HeightOnStack(*world.stack->collectedObjects[1]), 0.3f, kTolerance);
}

TEST(CarriedStack, AFlightAimsAtItsOwnSlotUntilTheStackIsReLaid) {
  EconomyWorld world;
  DropArea* copperBay = world.MakeInputArea(ObjectType::RawCopper, 10);
  world.Carry({ObjectType::RawCopper});
  Colleactable* late = world.MakeCollectable(ObjectType::RawIron);
  world.Touch(*late);  // index 1: 0.3 above the iron anchor
  // Drop is called directly because the contact path also re-lays the stack. The iron now has
  // index 0 but its flight keeps the height for index 1.
  copperBay->Drop(*world.stack);  // the copper below leaves, no re-lay yet

  world.Run(0.3f);
  EXPECT_NEAR(late->transform().position().y - world.Anchor(ObjectType::RawIron).y, 0.3f, kTolerance);
  world.stack->EditStack();
  EXPECT_NEAR(late->transform().position().y - world.Anchor(ObjectType::RawIron).y, 0.0f, kTolerance);
}

std::string RowText(const InventoryObject& row) {
  return row.UiObject->GetComponentInChildren<engine::Text>()->text;
}

TEST(CarriedStack, InventoryKeepsOneRowPerCarriedKind) {
  EconomyWorld world;
  DropArea* ironBay = world.MakeInputArea(ObjectType::RawIron, 10);
  world.Carry({ObjectType::RawIron, ObjectType::RawCopper, ObjectType::RawIron});

  // A reference to the live list, so the later checks see rows being erased and added.
  auto& rows = world.stack->InventoryObjects;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].objectType, ObjectType::RawIron);
  EXPECT_EQ(rows[0].count, 2);
  EXPECT_EQ(RowText(rows[0]), "2");
  EXPECT_EQ(rows[1].count, 1);
  // Copied out because rows[0] is erased by the drop, while the row's object is checked a frame
  // after that.
  const engine::Ref<engine::GameObject> ironRow = rows[0].UiObject;

  world.StandIn(*ironBay);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].objectType, ObjectType::RawCopper);
  world.Step();
  EXPECT_FALSE(ironRow);

  // The returning kind gets a new row at the end with a count of 1; nothing is left of the earlier
  // count of 2.
  world.Carry({ObjectType::RawIron});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].objectType, ObjectType::RawIron);
  EXPECT_EQ(rows[1].count, 1);
  EXPECT_EQ(RowText(rows[1]), "1");
}

TEST(CarriedStack, ARowShowsTheKindsIconOnItsSecondImage) {
  EconomyWorld world;
  Colleactable* ore = world.MakeCollectable(ObjectType::RawIron);
  // Set before the contact, because the row is built during the pick-up.
  ore->uiImage = std::make_shared<engine::Sprite>("iron", nullptr);
  world.Touch(*ore);

  auto images = world.stack->InventoryObjects[0].UiObject->GetComponentsInChildren<engine::Image>();
  // RowTemplate puts the background image on the row itself and the icon on a child, so the
  // parent's image comes first.
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0]->sprite, nullptr);
  EXPECT_EQ(images[1]->sprite, ore->uiImage);
}

}  // namespace

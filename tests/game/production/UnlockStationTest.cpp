// The unlock station on a scene built in code. Frames of 1/80 s divide the
// bar's 0.05 s waits exactly, so every step ends on a known frame.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "game/production/OpenMachine.h"
#include "game/resources/PlayerController.h"

namespace {

constexpr float kFrame = 0.0125f;
constexpr int kFramesPerStep = 4;

struct UnlockStation : ::testing::Test {
  engine::Scene scene;
  engine::GameObject* stationObject = scene.CreateObject("Station");
  engine::BoxCollider* volume = stationObject->AddComponent<engine::BoxCollider>();
  OpenMachine* station = stationObject->AddComponent<OpenMachine>();
  engine::Image* bar = scene.CreateObject("Bar", &stationObject->transform())->AddComponent<engine::Image>();
  engine::GameObject* furnace = scene.CreateObject("Furnace");
  engine::GameObject* nextA = scene.CreateObject("NextA");
  engine::GameObject* nextB = scene.CreateObject("NextB");
  PlayerController* player = scene.CreateObject("Player")->AddComponent<PlayerController>();

  void SetUp() override {
    volume->isTrigger = true;
    bar->SetFillAmount(0.0f);
    furnace->transform().SetLocalScale({2.0f, 3.0f, 0.5f});
    for (engine::GameObject* o : {furnace, nextA, nextB}) o->SetActive(false);
    station->openObject = furnace;
    station->processBar = bar;
    station->canOppenObects = {nextA, nextB};
    Frames(1);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kFrame);
  }
  void Steps(int n) { Frames(n * kFramesPerStep); }
  void Enter() { player->OnTriggerEnter(*volume); }
  void Leave() { player->OnTriggerExit(*volume); }
  bool Unlocked() const { return furnace->activeSelf(); }
};

TEST_F(UnlockStation, StayingInsideUnlocksOnTheTwentiethStepAndTheStationIsGone) {
  Enter();  // the first step
  Steps(18);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.95f);
  Steps(1);  // the twentieth step fills it; the unlock waits for its wait
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
  Frames(kFramesPerStep - 1);
  EXPECT_FALSE(Unlocked());
  Frames(1);
  EXPECT_TRUE(Unlocked());
  EXPECT_TRUE(nextA->activeSelf());
  EXPECT_TRUE(nextB->activeSelf());
  Frames(1);
  EXPECT_EQ(scene.Find("Station"), nullptr);
  EXPECT_EQ(scene.Find("Bar"), nullptr);
}

TEST_F(UnlockStation, LeavingAfterTenStepsEmptiesTheBarAndTheNextEntryStartsFromZero) {
  Enter();
  Steps(10);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.55f);  // the eleventh step has begun
  Leave();
  Steps(1);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
  Steps(5);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
  Enter();
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.05f);
  Steps(20);
  EXPECT_TRUE(Unlocked());
}

TEST_F(UnlockStation, LeavingAndEnteringWithinOneWaitFillsTwiceAsFast) {
  Enter();
  Steps(2);
  Leave();
  Frames(1);
  Enter();  // the first chain is still waiting and will find the player back
  const float afterReentry = bar->fillAmount();
  Frames(kFramesPerStep - 1);
  EXPECT_FLOAT_EQ(bar->fillAmount(), afterReentry + 0.05f);  // the old chain's step
  Frames(1);
  EXPECT_FLOAT_EQ(bar->fillAmount(), afterReentry + 0.1f);  // and the new one's
  // From 0.3, two steps a wait: full after seven more waits, not fourteen.
  Steps(7);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
  EXPECT_FALSE(Unlocked());
  Frames(kFramesPerStep - 1);  // the older chain wakes first and unlocks
  EXPECT_TRUE(Unlocked());
}

TEST_F(UnlockStation, TheUnlockedObjectGrowsFromAHundredthToItsAuthoredScaleOverOneSecond) {
  Enter();
  Steps(20);
  ASSERT_TRUE(Unlocked());
  // One frame of the grow has run: just above a hundredth on every axis.
  const engine::Vec3 first = furnace->transform().localScale();
  EXPECT_GT(first.x, 0.01f);
  EXPECT_LT(first.x, 0.1f);
  EXPECT_LT(first.y, 0.15f);
  EXPECT_LT(first.z, 0.03f);
  Frames(40);
  const engine::Vec3 half = furnace->transform().localScale();
  EXPECT_GT(half.x, first.x);
  EXPECT_LT(half.x, 2.0f);
  EXPECT_LT(half.z, 0.5f);
  Frames(40);
  EXPECT_EQ(furnace->transform().localScale(), engine::Vec3(2.0f, 3.0f, 0.5f));
}

TEST_F(UnlockStation, AStationWithNothingAuthoredFillsNothingAndStays) {
  engine::GameObject* bare = scene.CreateObject("Bare");
  auto* empty = bare->AddComponent<OpenMachine>();
  empty->FillTheBar(*player, true);
  Steps(30);
  EXPECT_NE(scene.Find("Bare"), nullptr);
}

}  // namespace

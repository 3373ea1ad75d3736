/*
 * Plays the campaign's flow on scenes built in code: soldiers gather at posts, standing in a
 * station fills a bar that sends them to attack, a building without defenders is seized, and the
 * level's end loads the next one. Objects are created and their fields authored by name first; a
 * frame then starts the components, and later frames advance the timed routines. Most checks read
 * the state just before and just after a moment when it should change.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/level/SceneManager.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/campaign/SelectToAttackTheBuild.h"
#include "game/combat/CombatFixture.h"
#include "game/resources/AutoMiner.h"
#include "game/resources/CollectArea.h"
#include "game/resources/PlayerController.h"

using namespace combat_test;

TEST_F(CombatWorld, BuildingsAreFoughtNearestToTheOriginFirstTiesInLevelOrder) {
  // The distances are 10, 5, 7 and 7, and the creation order differs from the expected one. An
  // index that simply followed creation would fail.
  EnemyBuildManager* at10 = Building({0, 0, 10}, "At10");
  EnemyBuildManager* at5 = Building({3, 0, 4}, "At5");
  EnemyBuildManager* tieA = Building({0, 0, -7}, "TieA");
  EnemyBuildManager* tieB = Building({7, 0, 0}, "TieB");
  EnemyAIManager* first = Defender({0, 0, 11}, at10, "First");
  EnemyAIManager* second = Defender({1, 0, 11}, at10, "Second");
  Defender({3, 0, 5}, at5, "Near");
  BaseDefanceManager* army = Army(1);
  // The order is worked out when the army starts, so the buildings and defenders must exist before
  // this frame.
  Frame();
  EXPECT_EQ(at5->index, 0);
  EXPECT_EQ(tieA->index, 1);
  EXPECT_EQ(tieB->index, 2);
  EXPECT_EQ(at10->index, 3);
  ASSERT_EQ(army->builds.size(), 4u);
  // Group 3 belongs to At10, the farthest building: groups follow the sorted order of the
  // buildings, and the defenders within one keep the order they were created in.
  EXPECT_EQ(army->builds[3].enemies.size(), 2u);
  EXPECT_EQ(army->builds[3].enemies[0].Get(), first);
  EXPECT_EQ(army->builds[3].enemies[1].Get(), second);
  // Buildings with no defenders from the start have empty groups and are never seized.
  EXPECT_TRUE(army->builds[1].enemies.empty());
}

TEST_F(CombatWorld, TheCounterShowsTheWaitingArmyAndTheAttackOrderEmptiesIt) {
  BaseDefanceManager* army = Army(4);
  Defender({0, 0, 20}, Building({0, 0, 20}));
  auto* counter = Object("Counter")->AddComponent<engine::Text>();
  Author(*army, "soldierCountText", RefTo("Counter"));
  std::vector<SoldierAIManager*> soldiers;
  for (int i = 0; i < 3; ++i) soldiers.push_back(Soldier({float(i), 0, 0}, "Soldier" + std::to_string(i)));
  Frame();
  Frame();
  EXPECT_EQ(counter->GetText(), "3/12");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(soldiers[i]->basePosition.Get(), scene.Find("Post" + std::to_string(i)));
    // Having a post is not enough: the soldier's agent must also have been asked to walk to its
    // position.
    EXPECT_EQ(AgentOf(*soldiers[i]).asked, scene.Find("Post" + std::to_string(i))->transform().position());
  }
  army->AttackPosition();
  Frame();
  // The order hands the waiting soldiers over to the attack and clears the list, so the counter
  // drops to 0 although all three still exist.
  EXPECT_EQ(counter->GetText(), "0/12");
  for (SoldierAIManager* s : soldiers) EXPECT_TRUE(s->isAttackPosition);
  SoldierAIManager* fourth = Soldier({5, 0, 0}, "Fourth");
  Frame();
  Frame();
  // Clearing the list frees the posts, so the next soldier starts again from the first one.
  EXPECT_EQ(fourth->basePosition.Get(), scene.Find("Post0"));
  // An order covers the soldiers waiting when it is given; one made later waits for the next
  // order.
  EXPECT_FALSE(fourth->isAttackPosition);
  EXPECT_EQ(counter->GetText(), "1/12");
}

TEST_F(CombatWorld, ASoldierMadeWhenEveryPostIsTakenWaitsWhereItWasMadeAndIsCounted) {
  BaseDefanceManager* army = Army(2);
  Defender({0, 0, 20}, Building({0, 0, 20}));
  auto* counter = Object("Counter")->AddComponent<engine::Text>();
  Author(*army, "soldierCountText", RefTo("Counter"));
  for (int i = 0; i < 2; ++i) Soldier({float(i), 0, 0}, "Soldier" + std::to_string(i));
  // Two posts for three soldiers: the first two take them and this one is left without.
  SoldierAIManager* extra = Soldier({4, 0, -3}, "Extra");
  Run(1.0f);
  EXPECT_EQ(counter->GetText(), "3/12");
  ASSERT_FALSE(extra->gameObject().destroyed());
  EXPECT_FALSE(extra->basePosition) << "no post left to give";
  // No destination was ever set, which also rules out a walk to a default position such as the
  // origin.
  EXPECT_EQ(AgentOf(*extra).destinations, 0) << "it waits where it was made";
  army->AttackPosition();
  Run(0.5f);
  EXPECT_TRUE(extra->isAttackPosition) << "and goes with the army when ordered";
}

// An attack station with its bar, and a player to stand in it.
struct Station : CombatWorld {
  BaseDefanceManager* army = nullptr;
  SelectToAttackTheBuild* station = nullptr;
  engine::Image* bar = nullptr;
  PlayerController* player = nullptr;
  std::vector<SoldierAIManager*> soldiers;

  void SetUp() override {
    // The base fixture has to set up its world first, since the objects below are created in it.
    CombatWorld::SetUp();
    army = Army(3);
    EnemyBuildManager* building = Building({0, 0, 20});
    Defender({0, 0, 21}, building);
    bar = Object("Bar")->AddComponent<engine::Image>();
    // An image is full by default, so the bar has to be emptied before its first use.
    bar->SetFillAmount(0.0f);
    station = Object("Station", {0, 0, 15}, &building->gameObject())->AddComponent<SelectToAttackTheBuild>();
    Author(*station, "processBar", RefTo("Bar"));
    player = Object("Player")->AddComponent<PlayerController>();
    for (int i = 0; i < 2; ++i) soldiers.push_back(Soldier({float(i), 0, 0}, "Soldier" + std::to_string(i)));
    // Starts the components, so both soldiers are already waiting with the army when a test enters
    // the station.
    Frame();
  }
  bool Ordered() const { return soldiers[0]->isAttackPosition; }
};

TEST_F(Station, LeavingAfter095SecondsGivesNoOrderAndEmptiesTheBar) {
  station->FillTheBar(*player, true);
  // Out just before the 20th step would fill it (19 steps: 0.95).
  Run(0.93f);
  // The first step comes on entry and 18 more follow at 0.05 s intervals, the last at 0.90 s: 19 *
  // 0.05 = 0.95.
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.95f);
  station->FillTheBar(*player, false);
  // Long enough for a step that was already pending when the player left. It must neither refill
  // the bar nor give the order.
  Run(0.1f);
  EXPECT_FALSE(Ordered());
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
  EXPECT_EQ(army->soldierList.size(), 2u);
}

TEST_F(Station, StandingOneSecondGivesTheOrderOnceAndTheBarWaitsForTheNextEntry) {
  station->FillTheBar(*player, true);
  // The bar is filled by the step at 0.95 s, but the order comes one interval later, at 1 s. That
  // is why a run of 0.97 s still finds no order.
  Run(0.97f);
  EXPECT_FALSE(Ordered());
  Run(0.05f);
  EXPECT_TRUE(Ordered());
  EXPECT_TRUE(soldiers[1]->isAttackPosition);
  EXPECT_TRUE(army->soldierList.empty());
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
  Run(0.5f);  // still standing there: the routine does not restart itself
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
  // An ordinary station must not set off the level's end, unlike the tutorial station.
  EXPECT_FALSE(army->GameOverEffect);
}

TEST_F(Station, TheTutorialStationAlsoEndsTheLevel1point25SecondsAfterTheOrder) {
  GameObject* endScreen = Object("GameOver");
  endScreen->SetActive(false);
  Author(*army, "GameOverUI", RefTo("GameOver"));
  Author(*station, "tutorialMode", true);
  station->FillTheBar(*player, true);
  Run(1.02f);
  ASSERT_TRUE(Ordered());
  // The order came at about 1 s, so the end is due at about 2.25 s. This run stops at 2.22 s, and
  // the next one passes the mark at 2.32 s.
  Run(1.2f);
  EXPECT_FALSE(endScreen->activeSelf());
  Run(0.1f);
  EXPECT_TRUE(endScreen->activeSelf());
}

TEST_F(CombatWorld, ASeizedBuildingGreensItsTilesSwapsItsFlagRevealsTheChestAndStartsTheMiner) {
  EnemyBuildManager* building = Building({0, 0, 10});
  const char* tiles[] = {"Hex1", "Hex2", "Hex3"};
  // The three tiles and the flag share this one material, so a change written to the shared object
  // would show on all of them and be caught at the end.
  auto tileMaterial = std::make_shared<engine::Material>("Tile");
  tileMaterial->SetColor("_BaseColor", engine::Vec4(0.5f, 0.1f, 0.1f, 1));
  for (const char* t : tiles) {
    Object(t, {0, 0, 10}, &building->gameObject())->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({tileMaterial});
    Author(*building, t, RefTo(t));
  }
  GameObject* flag = Object("Flag", {0, 7, 10}, &building->gameObject());
  flag->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({tileMaterial});
  Author(*building, "flag", RefTo("Flag"));
  auto newFlag = std::make_shared<const engine::Texture>("Green", 2, 2);
  // The texture has to be in the name table before the field is authored, because reading the
  // field looks it up there.
  names.assets["Green"] = newFlag;
  Author(*building, "newFlagTex", "Green");
  GameObject* chest = Object("Chest");
  chest->SetActive(false);
  Author(*building, "chestPrefab", RefTo("Chest"));
  // Switched off so that a playing effect later can be put down to the seizure.
  Object("Win")->AddComponent<engine::ParticleSystem>()->playOnAwake = false;
  Author(*building, "WinPartical", RefTo("Win"));
  Object("Pile")->AddComponent<CollectArea>();
  GameObject* mine = Object("Miner");
  auto* miner = mine->AddComponent<AutoMiner>();
  Author(*miner, "collectArea", RefTo("Pile"));
  // The miner starts disabled, so finding it enabled later shows that the seizure switched it on.
  miner->SetEnabled(false);
  Author(*building, "openObject", RefTo("Miner"));
  EnemyAIManager* last = Defender({0, 0, 11}, building);
  // The building needs its defender in its group before the defender dies, or it would count as
  // one that had no defenders from the start.
  Frame();

  scene.Destroy(&last->gameObject());
  Frame();
  EXPECT_TRUE(chest->activeSelf());
  EXPECT_TRUE(miner->enabled());
  EXPECT_TRUE(scene.Find("Win")->GetComponent<engine::ParticleSystem>()->isPlaying());
  auto* hex = scene.Find("Hex2")->GetComponent<engine::MeshRenderer>();
  auto* flagRenderer = flag->GetComponent<engine::MeshRenderer>();
  // The flag takes about 3 s to come down from 7 to 2. Just before that it must still be above 2
  // and carry the old texture.
  Run(2.9f);
  EXPECT_GT(flag->transform().position().y, 2.0f);
  EXPECT_NE(flagRenderer->material().mainTexture(), newFlag);
  Run(0.2f);
  EXPECT_GE(flag->transform().position().y, 2.0f);  // down to 2, and rising again
  EXPECT_LT(flag->transform().position().y, 3.0f);
  // The texture changes at the lowest point, so the new one appears as the flag starts to rise.
  EXPECT_EQ(flagRenderer->material().mainTexture(), newFlag);
  // The tiles take longer than the flag: 3.1 s after the seizure this one has not reached its
  // final colour, and it is checked again at 10.1 s.
  EXPECT_NE(hex->material().GetColor("_BaseColor"), EnemyBuildManager::kSeizedColor);
  Run(3.0f);
  EXPECT_FLOAT_EQ(flag->transform().position().y, 7.0f);
  Run(4.0f);
  EXPECT_EQ(hex->material().GetColor("_BaseColor"), EnemyBuildManager::kSeizedColor);
  EXPECT_EQ(tileMaterial->GetColor("_BaseColor"), engine::Vec4(0.5f, 0.1f, 0.1f, 1));  // only the tiles' own copies
}

TEST_F(CombatWorld, TheLevelEndControlPressedTwiceLoadsTheNextLevelOnce) {
  std::ostringstream log;
  engine::SceneManager scenes(engine::ContentRoot::Default(), &log);
  BaseDefanceManager* army = Army(1);
  Frame();
  // Called by name, as a button's binding would call it.
  ASSERT_TRUE(engine::InvokeOperation(*army, "NextSceneBut"));
  EXPECT_TRUE(army->nextLevelStarted);
  EXPECT_TRUE(scenes.loading());
  // Finishes the first load, so a load in progress after the second press could have come from
  // nowhere but that press.
  scenes.Wait();
  // The operation is still found and run, which is what the result reports; it has to return
  // without starting another load.
  EXPECT_TRUE(engine::InvokeOperation(*army, "NextSceneBut"));
  EXPECT_FALSE(scenes.loading());
  EXPECT_EQ(log.str().find("already"), std::string::npos) << log.str();
}

TEST_F(CombatWorld, AfterTheLastLevelTheControlStartsTheCampaignOver) {
  // A campaign of two empty levels in a content folder of its own.
  const std::filesystem::path content = std::filesystem::path(testing::TempDir()) / "wrap-campaign" / "content";
  std::filesystem::create_directories(content / "levels");
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before the scene manager reads them.
  std::ofstream(content / "levels/build.json") << R"({"levels": ["levels/first.json", "levels/last.json"]})";
  std::ofstream(content / "levels/first.json") << R"({"name": "first"})";
  std::ofstream(content / "levels/last.json") << R"({"name": "last"})";
  std::ostringstream log;
  engine::SceneManager scenes(engine::ContentRoot(content), &log);
  ASSERT_EQ(scenes.sceneList().count(), 2);
  // Index 1 is the last of two levels. The next would be 2, which does not exist, so the control
  // has to go back to 0.
  scene.SetBuildIndex(1);
  BaseDefanceManager* army = Army(1);
  Frame();
  army->NextSceneBut();
  ASSERT_TRUE(scenes.loading());
  // Wait reports whether the load succeeded. Stopping here with the log shows the cause instead of
  // a failure on the missing scene below.
  ASSERT_TRUE(scenes.Wait()) << log.str();
  ASSERT_NE(scenes.scene(), nullptr);
  EXPECT_EQ(scenes.scene()->buildIndex(), 0);
  EXPECT_EQ(scenes.scene()->name(), "first");
}

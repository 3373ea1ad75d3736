/*
 * Tests digging by hand, the contact with a hold-to-fill station and the automatic cart, on two
 * worlds that extend EconomyWorld. In MiningWorld, Enter gives the player a rock and each call of
 * Mining is one strike: health drops, the rock shrinks, and an ore appears at a spawn point and
 * joins the carried stack if there is room. CartWorld needs no player, since its AutoMiner runs on
 * scene time, so its tests advance the clock and read the cart's x and the pile. Contacts and
 * strikes are direct calls, so each test sets their order.
 */
#include <gtest/gtest.h>

#include "engine/scene/CodeTemplate.h"
#include "engine/anim/Animator.h"
#include "engine/device/Vibration.h"
#include "engine/math/Random.h"
#include "game/core/ISellectable.h"
#include "game/resources/AutoMiner.h"
#include "game/resources/EconomyWorld.h"
#include "game/resources/Mine.h"
#include "game/shell/SettingsUI.h"

namespace {

using test::EconomyWorld;
constexpr float kTolerance = 1e-3f;

// The carrier as a miner, a settings menu, and a rock of iron.
struct MiningWorld : EconomyWorld {
  PlayerController* player = nullptr;
  engine::Animator* animator = nullptr;
  engine::GameObject* pickaxe = nullptr;
  SettingsUI* settings = nullptr;

  explicit MiningWorld(int stackLimit = 10) : EconomyWorld(stackLimit) {
    animator = carrier->AddComponent<engine::Animator>();
    pickaxe = scene.CreateObject("Pickaxe", &carrier->transform());
    pickaxe->SetActive(false);
    player = carrier->AddComponent<PlayerController>();
    player->pikAxe = pickaxe;
    settings = scene.CreateObject("Settings")->AddComponent<SettingsUI>();
    // The pulse count is static and outlives a world, so it is cleared here to let each test
    // expect exact numbers.
    engine::Vibration::ResetCount();
    Step();
  }

  // Built in one batch, as a level builds it: fields are set before the rock wakes.
  Mine* MakeMine(int health) {
    // The batch holds back waking until EndBatch. The rock must wake with its health already set,
    // because it returns to that value when it is switched on again.
    scene.BeginBatch();
    engine::GameObject* rock = scene.CreateObject("Rock");
    rock->transform().SetPosition({-5.0f, 0.0f, 0.0f});
    rock->AddComponent<engine::BoxCollider>()->isTrigger = true;
    engine::GameObject* body = scene.CreateObject("Body", &rock->transform());
    engine::GameObject* spawn = scene.CreateObject("Spawn", &rock->transform());
    // With the rock at (-5, 0, 0) this is (-5, 0.5, 1) in the world. Being the only spawn point,
    // it makes the ore's position predictable.
    spawn->transform().SetLocalPosition({0.0f, 0.5f, 1.0f});
    auto* mine = rock->AddComponent<Mine>();
    mine->health = health;
    mine->meshObject = body;
    mine->SpawnPoints = {spawn};
    mine->resourcesPrefav = std::make_shared<engine::CodeTemplate>("Ore", [](engine::Scene& s, engine::Transform* p) {
      engine::GameObject* ore = s.CreateObject("IronOre", p);
      ore->AddComponent<engine::BoxCollider>()->isTrigger = true;
      ore->AddComponent<Colleactable>()->objectType = ObjectType::RawIron;
      return ore;
    });
    mine->ParticleOne = scene.CreateObject("Dust", &rock->transform())->AddComponent<engine::ParticleSystem>();
    mine->ParticleTwo = scene.CreateObject("Chips", &rock->transform())->AddComponent<engine::ParticleSystem>();
    // Switched off before the rock wakes, so that an effect found playing was started by a dig.
    for (auto* effect : {mine->ParticleOne.Get(), mine->ParticleTwo.Get()}) effect->playOnAwake = false;
    mine->MineSource = rock->AddComponent<engine::AudioSource>();
    // The samples are all zero, as the tests look at the play count and the pitch and not at the
    // sound.
    mine->MineSource->clip = std::make_shared<engine::AudioClip>("dig", std::vector<int16_t>(4410, 0));
    scene.EndBatch();
    return mine;
  }

  void Enter(Mine& mine) { player->OnTriggerEnter(*mine.gameObject().GetComponent<engine::BoxCollider>()); }
  void Leave(Mine& mine) { player->OnTriggerExit(*mine.gameObject().GetComponent<engine::BoxCollider>()); }
};

TEST(Mining, AMineOfHealthOneGivesOneOreAndGoes) {
  MiningWorld world;
  Mine* mine = world.MakeMine(1);
  const engine::Ref<Mine> rock(mine);
  world.Enter(*mine);
  EXPECT_TRUE(world.animator->GetBool("isMining"));
  EXPECT_TRUE(world.pickaxe->activeSelf());

  // One strike uses up the health of 1, so the ore, the release of the player and the end of the
  // animation are all expected within this call. The rock itself goes a frame later.
  world.player->Mining();

  EXPECT_EQ(world.stack->collectedObjects.size(), 1u);
  EXPECT_FALSE(world.animator->GetBool("isMining"));
  EXPECT_FALSE(world.pickaxe->activeSelf());
  EXPECT_FALSE(world.player->_mine);
  world.Step();
  EXPECT_FALSE(rock);
  world.player->Mining();  // a late strike digs nothing
  EXPECT_EQ(world.stack->collectedObjects.size(), 1u);
}

TEST(Mining, EachDigShrinksTheRockAndPlaysItsEffects) {
  MiningWorld world;
  Mine* mine = world.MakeMine(5);
  world.Enter(*mine);
  engine::Transform& body = mine->meshObject->transform();

  world.player->Mining();
  // Lets the shrink finish before the next strike, so that the second one starts from the full
  // 0.825 and ends at 0.825 squared, about 0.681.
  world.Run(0.4f);
  EXPECT_NEAR(body.localScale().x, 0.825f, kTolerance);
  world.player->Mining();
  world.Run(0.4f);
  EXPECT_NEAR(body.localScale().y, 0.825f * 0.825f, kTolerance);
  EXPECT_EQ(mine->health, 3);
  EXPECT_TRUE(mine->ParticleOne->isPlaying());
  EXPECT_TRUE(mine->ParticleTwo->isPlaying());
  EXPECT_EQ(mine->MineSource->playCount(), 2);
  EXPECT_GE(mine->MineSource->pitch, 0.6f);
  EXPECT_LE(mine->MineSource->pitch, 1.1f);
}

TEST(Mining, TheSwitchesSilenceSoundAndVibrationButNotTheRest) {
  struct Case {
    bool sound, vibration;
  };
  // Both switches on is left out, as the tests around this one dig with the default settings and
  // expect sound and vibration.
  for (Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
    // A new world for each case also resets the pulse count, so one case cannot add to the next.
    MiningWorld world;
    Mine* mine = world.MakeMine(5);
    world.settings->isSoundOpen = c.sound;
    world.settings->isVibarationOpen = c.vibration;
    world.Enter(*mine);

    world.player->Mining();

    EXPECT_EQ(mine->MineSource->playCount(), c.sound ? 1 : 0);
    EXPECT_EQ(engine::Vibration::pulseCount(), c.vibration ? 1 : 0);
    // The dust and the ore do not depend on either switch.
    EXPECT_TRUE(mine->ParticleOne->isPlaying());
    EXPECT_EQ(world.stack->collectedObjects.size(), 1u);
  }
}

TEST(Mining, DigsCloseTogetherVibrateOnce) {
  MiningWorld world;
  // Health 10 outlasts the four strikes, so the rock is still there for the last one.
  Mine* mine = world.MakeMine(10);
  world.Enter(*mine);
  // The strikes fall at 0, 0.3 and 0.6 s and the loop ends at 0.9 s. One more second reaches 1.9
  // s, past the wait counted from the first strike but only 1.3 s after the third, so later
  // strikes must not extend it.
  for (int i = 0; i < 3; ++i) {
    world.player->Mining();
    world.Run(0.3f);
  }
  EXPECT_EQ(engine::Vibration::pulseCount(), 1);
  // The first run's 1.8 s wait clears the guard; the next dig vibrates again.
  world.Run(1.0f);
  world.player->Mining();
  EXPECT_EQ(engine::Vibration::pulseCount(), 2);
}

TEST(Mining, LeavingKeepsTheMineAndComingBackResumes) {
  MiningWorld world;
  Mine* mine = world.MakeMine(10);
  world.Enter(*mine);
  world.player->Mining();
  world.Leave(*mine);
  EXPECT_FALSE(world.animator->GetBool("isMining"));
  EXPECT_FALSE(world.pickaxe->activeSelf());
  // Leaving stops the animation and hides the pickaxe but keeps the mine, which is why the strike
  // below still counts.
  EXPECT_EQ(world.player->_mine.Get(), mine);
  world.player->Mining();  // a strike still on its way digs the same mine

  world.Enter(*mine);
  world.player->Mining();
  // One strike before leaving, one after it and one after coming back take 10 down to 7, each with
  // an ore.
  EXPECT_EQ(mine->health, 7);
  EXPECT_EQ(world.stack->collectedObjects.size(), 3u);
}

TEST(Mining, ARockSwitchedOffWhileDugReleasesThePlayerAndComesBackWhole) {
  MiningWorld world;
  Mine* pooled = world.MakeMine(8);
  Mine* other = world.MakeMine(8);
  world.Enter(*pooled);
  world.player->Mining();
  // Switching off does not destroy the rock, so pooled stays valid and its health can be read
  // below.
  pooled->gameObject().SetActive(false);
  EXPECT_FALSE(world.player->_mine);
  EXPECT_FALSE(world.animator->GetBool("isMining"));
  world.player->Mining();
  EXPECT_EQ(pooled->health, 7) << "nothing more is dug from a rock that is gone";

  // The wait matters because a shrink still running could write over the restored scale.
  world.Run(0.5f);  // the shrink has played
  pooled->gameObject().SetActive(true);
  EXPECT_EQ(pooled->health, 8) << "back out of the pool, whole";
  EXPECT_EQ(pooled->meshObject->transform().localScale(), engine::Vec3(1.0f));
  pooled->gameObject().SetActive(false);

  // The player now digs the other rock. Switching the first one on and off must not clear _mine,
  // so a rock has to check that it is the one being dug before it lets the player go.
  world.Enter(*other);
  pooled->gameObject().SetActive(true);
  pooled->gameObject().SetActive(false);
  EXPECT_EQ(world.player->_mine.Get(), other) << "only the rock being dug lets go";
  EXPECT_TRUE(world.animator->GetBool("isMining"));
}

TEST(Mining, AFullStackLeavesTheOreLyingAtTheSpawnPoint) {
  // A stack limit of 0 refuses even the first ore.
  MiningWorld world(0);
  Mine* mine = world.MakeMine(2);
  world.Enter(*mine);
  const engine::Vec3 spawn = mine->SpawnPoints[0]->transform().position();

  world.player->Mining();

  EXPECT_TRUE(world.stack->collectedObjects.empty());
  // The dig still counts when the ore cannot be carried: health goes from 2 to 1.
  EXPECT_EQ(mine->health, 1);
  auto lying = world.scene.FindObjectsOfType<Colleactable>();
  ASSERT_EQ(lying.size(), 1u);
  // The ore is not marked as collecting, so a later contact can still pick it up.
  EXPECT_FALSE(lying[0]->isCollecting);
  EXPECT_EQ(lying[0]->transform().position(), spawn);
}

TEST(Mining, ARockWithoutSpawnPointsStillDigsButYieldsNothing) {
  MiningWorld world;
  Mine* mine = world.MakeMine(3);
  mine->SpawnPoints.clear();
  world.Enter(*mine);

  world.player->Mining();

  EXPECT_EQ(mine->health, 2);
  EXPECT_TRUE(world.stack->collectedObjects.empty());
  // Searching the whole scene shows that no ore was made at all, where an empty stack alone could
  // mean one was left lying.
  EXPECT_TRUE(world.scene.FindObjectsOfType<Colleactable>().empty());
}

// A hold-to-fill station that records what the player tells it.
struct Station : engine::Component, ISellectable {
  // Keeps the flags in order of arrival, so both the number of calls and their sequence can be
  // compared.
  std::vector<bool> calls;
  void FillTheBar(PlayerController&, bool playerIsHere) override { calls.push_back(playerIsHere); }
};

TEST(HoldToFill, ThePlayerTellsAStationOnceOnEnteringAndOnceOnLeaving) {
  MiningWorld world;
  engine::GameObject* object = world.scene.CreateObject("Station");
  auto* volume = object->AddComponent<engine::BoxCollider>();
  auto* station = object->AddComponent<Station>();

  world.player->OnTriggerEnter(*volume);
  // Twenty-five frames pass inside the volume without another call, so a station has to keep its
  // own time between entering and leaving.
  world.Run(0.5f);
  world.player->OnTriggerExit(*volume);

  EXPECT_EQ(station->calls, (std::vector<bool>{true, false}));
  EXPECT_FALSE(world.animator->GetBool("isMining"));  // a station is no mine
}

// A cart between a stockpile at the origin and a rock 6 units away.
struct CartWorld : EconomyWorld {
  AutoMiner* miner = nullptr;
  CollectArea* pile = nullptr;

  explicit CartWorld(float timer, int maxCount = 10) {
    pile = MakeStockpile(ObjectType::RawCopper, true, maxCount, {0, 0, 0});
    engine::GameObject* site = scene.CreateObject("Miner");
    engine::GameObject* home = scene.CreateObject("Home", &site->transform());
    engine::GameObject* rock = scene.CreateObject("RockEnd", &site->transform());
    rock->transform().SetPosition({6.0f, 0.0f, 0.0f});
    engine::GameObject* cart = scene.CreateObject("Cart", &site->transform());
    // A child of the cart, so ore attached to it rides along.
    engine::GameObject* seat = scene.CreateObject("Seat", &cart->transform());
    miner = site->AddComponent<AutoMiner>();
    // The fields are set after AddComponent but before any frame, which is early enough because
    // the miner starts in the first frame. The constructor runs none, so a test's first Step or
    // Run starts the trip.
    miner->timer = timer;
    miner->mineCraft = cart;
    miner->mineCartStartPoint = home;
    miner->mineCartEndPoint = rock;
    miner->spawnPoint = seat;
    miner->collectArea = pile;
    miner->resaources = std::make_shared<engine::CodeTemplate>("Copper", [](engine::Scene& s, engine::Transform* p) {
      engine::GameObject* ore = s.CreateObject("CopperOre", p);
      ore->AddComponent<Colleactable>()->objectType = ObjectType::RawCopper;
      return ore;
    });
  }
  // Home is at x 0 and the rock at x 6 with the other coordinates equal, so x alone tells how far
  // the cart has come.
  float CartX() const { return miner->mineCraft->transform().position().x; }
};

TEST(AutoMining, ATimerOfTenGivesACycleOfSevenSeconds) {
  CartWorld world(10.0f);
  world.Step();  // the miner starts
  // The cycle is 3 s out, 1 s at the rock and 3 s back. This stops just after the arrival, the
  // next run just before the departure at 4 s, and the one after that just before 7 s.
  world.Run(3.02f);
  EXPECT_NEAR(world.CartX(), 6.0f, kTolerance);
  ASSERT_TRUE(world.miner->_newMine);
  EXPECT_EQ(world.miner->_newMine->transform().parent(), &world.miner->spawnPoint->transform());
  world.Run(0.96f);
  EXPECT_NEAR(world.CartX(), 6.0f, kTolerance);  // resting at the rock
  world.Run(2.96f);
  EXPECT_LT(world.CartX(), 0.01f);  // nearly home at 7 s
  EXPECT_TRUE(world.pile->collectableObjects.empty());
  world.Run(0.2f);
  EXPECT_GT(world.CartX(), 0.1f);  // the next trip began at once
  world.Run(0.9f);
  ASSERT_EQ(world.pile->collectableObjects.size(), 1u);  // landed a second after the cart came home
  EXPECT_NEAR(glm::distance(world.pile->collectableObjects[0]->transform().position(),
                            world.pile->dropPoint->transform().position()),
              0.0f, kTolerance);
  // The ore has left the cart and become a sibling of the pile, so the next trip does not carry it
  // away.
  EXPECT_EQ(world.pile->collectableObjects[0]->transform().parent(), world.pile->transform().parent());
  // The first ore lands at about 8 s and the second is due 7 s later, at about 15 s. This run ends
  // shortly before that and the next one shortly after.
  world.Run(6.8f);
  EXPECT_EQ(world.pile->collectableObjects.size(), 1u);
  world.Run(0.4f);
  EXPECT_EQ(world.pile->collectableObjects.size(), 2u);  // about every 7 s
}

TEST(AutoMining, AFullStockpilePausesTheCartUntilOreIsTaken) {
  CartWorld world(10.0f, 1);
  // The second trip began before the first ore had landed: the limit is
  // looked at when a trip begins.
  world.Run(16.5f);
  // The trip at 7 s found the pile empty because the first ore landed at 8 s. At 14 s the pile
  // held one, the limit, so no third trip began, while the second ore still landed at 15 s.
  ASSERT_EQ(world.pile->collectableObjects.size(), 2u);
  // Eight seconds are longer than a whole cycle, so a cart that had not paused would have been
  // seen away or delivered again.
  world.Run(8.0f);
  EXPECT_LT(world.CartX(), 0.01f);  // waiting at home
  EXPECT_EQ(world.pile->collectableObjects.size(), 2u);

  // Two contacts with a frame between them clear both ores and bring the pile below its limit.
  world.StandIn(*world.pile);
  world.Step();
  world.StandIn(*world.pile);
  EXPECT_TRUE(world.pile->collectableObjects.empty());
  world.Run(1.5f);
  EXPECT_GT(world.CartX(), 0.5f);  // out again
  // Together with the 1.5 s above this makes 8.5 s, enough for one 7 s trip and the second its ore
  // needs to land.
  world.Run(7.0f);
  EXPECT_EQ(world.pile->collectableObjects.size(), 1u);
}

}  // namespace

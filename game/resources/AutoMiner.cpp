#include "game/resources/AutoMiner.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tweens.h"
#include "game/resources/CollectArea.h"

BOTFORGE_REGISTER_COMPONENT(AutoMiner, engine::Field("resaources", &AutoMiner::resaources),
                            engine::Field("spawnPoint", &AutoMiner::spawnPoint),
                            engine::Field("mineCraft", &AutoMiner::mineCraft),
                            engine::Field("mineCartStartPoint", &AutoMiner::mineCartStartPoint),
                            engine::Field("mineCartEndPoint", &AutoMiner::mineCartEndPoint),
                            engine::Field("collectArea", &AutoMiner::collectArea),
                            engine::Field("timer", &AutoMiner::timer), engine::Field("_newMine", &AutoMiner::_newMine));

namespace {
constexpr float kRestBeforeReturn = 6.0f;  // the return starts timer - 6 s after the outward trip
}

void AutoMiner::Start() { engine::StartRoutine(*this, Mine()); }

engine::Routine AutoMiner::Mine() {
  // A miner missing its cart, its track or its stockpile waits for them.
  while (!collectArea || !mineCraft || !mineCartStartPoint || !mineCartEndPoint) co_await engine::Wait(kFullPileRecheck);
  // A full stockpile pauses the miner until the player has taken some away
  // (the stockpile calls no producer back, so the miner looks again).
  while (collectArea && static_cast<int>(collectArea->collectableObjects.size()) >= collectArea->maxCount)
    co_await engine::Wait(kFullPileRecheck);
  // The cart or its track may have been destroyed during the waits.
  if (!collectArea || !mineCraft || !mineCartEndPoint) co_return;

  engine::Ref<AutoMiner> self(this);
  engine::Tweens::MoveTo(mineCraft->transform(), mineCartEndPoint->transform().position(), kTripSeconds)
      .OnComplete([self] {
        if (AutoMiner* miner = self.Get()) miner->LoadCart();
      });
  co_await engine::Wait(timer - kRestBeforeReturn);
  if (!mineCraft || !mineCartStartPoint) co_return;
  engine::Tweens::MoveTo(mineCraft->transform(), mineCartStartPoint->transform().position(), kTripSeconds)
      .OnComplete([self] {
        if (AutoMiner* miner = self.Get()) miner->Unload();
      });
}

void AutoMiner::LoadCart() {
  if (!spawnPoint || !resaources) return;
  engine::Transform& seat = spawnPoint->transform();
  engine::GameObject* ore = scene().Instantiate(*resaources, seat.position(), seat.rotation(), &seat);
  ore->transform().SetLocalScale(engine::Vec3(1.0f));
  _newMine = ore;
}

void AutoMiner::Unload() {
  // Only a cart that reached the rock carries ore back (a timer under 6 s
  // turns it around before it got there).
  engine::GameObject* ore = _newMine.Get();
  if (ore && collectArea) {
    CollectArea& stockpile = *collectArea;
    const engine::Vec3 drop = stockpile.dropPoint ? stockpile.dropPoint->transform().position() : stockpile.transform().position();
    stockpile.AddObjectstoList(*ore, drop);
    ore->transform().SetParent(stockpile.transform().parent());
    _newMine = nullptr;
  }
  engine::StartRoutine(*this, Mine());
}

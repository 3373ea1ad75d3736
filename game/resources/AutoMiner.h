// A mine cart that works for the player: out to the rock in 3 s, back after
// timer - 6 s, one ore object per trip onto its stockpile, over and over.
#pragma once
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/Assets.h"

class CollectArea;

class AutoMiner : public engine::Component {
 public:
  TemplateAsset resaources;
  engine::Ref<engine::GameObject> spawnPoint;  // on the cart; the ore rides there
  engine::Ref<engine::GameObject> mineCraft;
  engine::Ref<engine::GameObject> mineCartStartPoint;
  engine::Ref<engine::GameObject> mineCartEndPoint;
  engine::Ref<CollectArea> collectArea;
  float timer = 0.0f;  // the return trip starts timer - 6 s after the outward one
  engine::Ref<engine::GameObject> _newMine;

  void Start() override;

  static constexpr float kTripSeconds = 3.0f;
  static constexpr float kFullPileRecheck = 0.5f;

 private:
  engine::Routine Mine();
  void LoadCart();
  void Unload();
};

// Something the player can carry. Picked up once; it then flies to its slot on
// the carried stack in a chain of ever shorter tweens, because the slot moves
// with the character.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/Assets.h"
#include "game/core/ICollactable.h"
#include "game/core/ObjectType.h"

class Colleactable : public engine::Component, public ICollactable {
 public:
  ObjectType objectType = ObjectType::RawIron;
  SpriteAsset uiImage;
  float time = 0.2f;  // duration of the next flight tween
  bool isCollecting = false;
  engine::Ref<engine::GameObject> ingot;  // destroyed on pick-up
  int collectObjeIndex = 0;

  bool Collect(CollectManager& collectManager) override;

 private:
  void MovePlayer(CollectManager& collectManager);
};

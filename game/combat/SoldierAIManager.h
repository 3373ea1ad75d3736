// SoldierAIManager: the player's robot soldier. It registers with the army
// command, waits at its post, and once ordered to attack fights the enemy
// buildings in the army command's order. Damage knocks off limbs at every
// quarter of its starting health.
#pragma once
#include "engine/scene/Ref.h"
#include "game/combat/AIManager.h"

class BodyPartManager;

class SoldierAIManager : public AIManager {
 public:
  int index = 0;
  engine::Ref<engine::GameObject> player;
  engine::Ref<engine::GameObject> gun;
  bool isAttackPosition = false;
  engine::Ref<engine::GameObject> basePosition;

  // What the test key costs every soldier.
  static constexpr int kTestKeyDamage = 8;

  void TakeHit(engine::Transform& point, int damage);
  void ChangeGunPosition(engine::Transform& point);

  void Start() override;
  void Update() override;

 private:
  friend struct SoldierAIManagerFields;
  void SelectRandomPart(int shouldDestroyPart);
  bool MayFire() const;

  int _destroyedPart = 0;
  float startHealth = 0.0f;
  engine::Ref<BodyPartManager> _bodyPartManager;
};

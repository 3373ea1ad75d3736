// A rock of ore. Each strike of the player's pickaxe digs it once: one ore
// object goes straight onto the carried stack while the rock shakes and
// shrinks; after health digs the rock is gone.
#pragma once
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/Assets.h"

class PlayerController;

class Mine : public engine::Component {
 public:
  TemplateAsset resourcesPrefav;
  std::vector<engine::Ref<engine::GameObject>> SpawnPoints;
  engine::Ref<PlayerController> playerController;  // set by the player on entering
  engine::Ref<engine::ParticleSystem> ParticleOne;
  engine::Ref<engine::ParticleSystem> ParticleTwo;
  engine::Ref<engine::AudioSource> MineSource;
  int health = 0;  // digs left
  engine::Ref<engine::GameObject> meshObject;

  void Dig();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static constexpr float kShrinkFraction = 0.175f;

 private:
  engine::Routine Vibrate();
  void ShakeAndShrink();

  bool _isVibrating = false;
  // As authored, for a rock that comes back out of a pool.
  int authoredHealth = 0;
  engine::Vec3 authoredMeshScale{1.0f};
};

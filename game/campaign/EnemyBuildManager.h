// EnemyBuildManager: an enemy building, the goal of the fight. When its last
// defender dies it is seized: its tiles turn green, its flag sinks, changes
// picture and rises, its reward chest appears, a celebration plays and its
// automatic miner starts working for the player.
#pragma once
#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/IEnemyBuilding.h"

class EnemyAIManager;
class GyroPoolManager;

class EnemyBuildManager : public IEnemyBuilding {
 public:
  std::vector<engine::Ref<EnemyAIManager>> enemyAIManagers;
  int index = 0;
  bool isFight = false;
  engine::Ref<engine::GameObject> targetPoint;
  float health = 0.0f;

  // The seized tiles' colour: (35, 230, 60) of 255.
  static constexpr engine::Vec4 kSeizedColor{35.0f / 255.0f, 230.0f / 255.0f, 60.0f / 255.0f, 1.0f};

  void SeizeBulding();
  void GainArea();
  void ChangeFlag();
  void SelectBuilt();
  engine::Transform* TargetPoint();
  int GroupIndex() const override { return index; }
  // Gives a downed defender back to pool 0 if this building pulled it from there.
  bool TakeBack(EnemyAIManager& defender) override;
  void DefenderLeft(EnemyAIManager& defender) override;
  bool seized() const { return isSeized; }

  void Start() override;

 private:
  friend struct EnemyBuildManagerFields;

  // Reinforcements: while the building stands, every spawnInterval seconds
  // it pulls a defender from pool 0 at spawnPoint if it holds fewer than
  // maxLiveEnemyCount. Levels switch it on per building with `reinforce`.
  engine::Routine SpawnEnemy(std::string poolName, int _spawnInterval);
  void Reinforce();
  void ReturnReinforcements();
  engine::Ref<GyroPoolManager> poolManager;
  bool reinforce = false;
  bool isSeized = false;
  std::vector<engine::Ref<engine::GameObject>> reinforcements;  // pulled and not given back
  int maxLiveEnemyCount = 0;
  engine::Ref<engine::GameObject> spawnPoint;
  int spawnInterval = 0;
  engine::Ref<engine::GameObject> attackBar;
  engine::Ref<engine::GameObject> hpCanvas;
  engine::Ref<engine::GameObject> openObject;
  engine::Ref<engine::GameObject> Hex1, Hex2, Hex3;
  engine::Ref<engine::MeshRenderer> _renderHex, _renderHex2, _renderHex3;
  engine::Ref<engine::MeshRenderer> _Flag;
  engine::Ref<engine::GameObject> flag;
  engine::TexturePtr newFlagTex;
  engine::Ref<engine::GameObject> chestPosition;
  engine::Ref<engine::GameObject> chestPrefab;
  engine::Ref<engine::ParticleSystem> WinPartical;
};

// GyroPoolManager: the level's named pools of reusable scene objects. Every
// pool is filled with inactive copies of its template when the manager is
// created; game code takes objects out (Pull) instead of creating them and
// gives them back (Push) instead of destroying them. A pool may grow on
// demand, may cap how many handed-out objects stay alive, may retire them on
// timers, and may place its objects at spawn points on its own.
//
// Handed-out objects stay children of the manager's object. The diagnostic
// lines go to the game's log (standard output).
#pragma once
#include <string>
#include <vector>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/math/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/Assets.h"
#include "game/pool/ObjectPools.h"

class GyroPoolManager : public engine::Component {
 public:
  static inline engine::Ref<GyroPoolManager> poolManager;

  // The authoring fields of CreatePool.
  std::string poolName;
  TemplateAsset objectPrefab;
  int prespawnAmount = 0;
  // State of the level-authoring view; not used while playing.
  bool isPoolEmpty = false, wrongID = false, wrongName = false;
  std::vector<bool> autoSpawnActivated;
  std::string currentTab;
  int toolbarTab = 0;
  // A pool's id is its index here.
  std::vector<ObjectPools> objectPools;

  engine::GameObject* Pull(int poolID);
  engine::GameObject* Pull(const std::string& poolName);
  engine::GameObject* Pull(int poolID, const engine::Vec3& position, const engine::Quat& rotation);
  engine::GameObject* Pull(const std::string& poolName, const engine::Vec3& position, const engine::Quat& rotation);
  void Push(int poolID, engine::GameObject* object);
  void Push(const std::string& poolName, engine::GameObject* object);

  void CreatePool();
  void FillPool();

  void StartAutoSpawner(int _poolID);
  void StopAutoSpawner(int _poolID);
  void AutoSpawn(int _poolID);
  engine::Routine AutoSpawnRoutine(float time, int _poolID, int point);
  engine::Routine LifetimeAmount(float time, int _poolID, engine::Ref<engine::GameObject> object);
  engine::Routine DespawnInterval(float time, int _poolID);

  void Awake() override;
  void Start() override;

 private:
  bool IsPoolID(int poolID) const { return poolID >= 0 && poolID < static_cast<int>(objectPools.size()); }
  // The id of the first pool of that name, or -1 after saying there is none.
  int PoolNamed(const std::string& name) const;
  engine::GameObject* PullFrom(int poolID, const engine::Vec3* position, const engine::Quat* rotation);
  engine::GameObject* TakeFree(ObjectPools& pool);
  engine::GameObject* MakeCopy(const ObjectPools& pool);
  void HandOut(int poolID, engine::GameObject& object);
  void DeSpawn(int poolID, engine::GameObject& object);
  void FixedSize(int poolID);
  // Pushes the record's oldest entry back (one no longer out is only dropped).
  void RetireOldest(int poolID);
  void CleanRecord(ObjectPools& pool);
  void SpawnSingle(int poolID, int point);
  void SpawnMultiple(int poolID);
  int NextPoint(int poolID, int point) const;
  void Place(engine::GameObject& object, engine::Transform& spawnPoint, const AutoSpawner& spawner, bool withScale);
  static void Log(const std::string& line);
};

/*
 * Runs the cycle of pooled objects between the free list and the scene. The Pull overloads meet in
 * PullFrom, which takes or makes an object, places it and passes it to HandOut; Push returns it to
 * the free list. HandOut also enters the object in autoSpawnedObjects, whether game code or a
 * spawner asked for it, and the despawn options retire from the front of that record. Repeating
 * timers and spawners are routines that start their own successor. They carry a pool id across a
 * wait and look the pool up again afterwards, because objectPools may have grown and moved its
 * elements.
 */
#include "game/pool/GyroPoolManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/level/LevelCheck.h"
#include "engine/math/Euler.h"
#include "engine/math/Random.h"
#include "engine/scene/Scene.h"
#include "engine/trace/Trace.h"

using engine::GameObject;
using engine::Quat;
using engine::Ref;
using engine::Vec3;

void GyroPoolManager::Log(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  // Flushed per line, so the text is out even if the process ends abruptly afterwards.
  std::fflush(stdout);
}

void GyroPoolManager::Awake() {
  // The static reference follows the manager that woke last. Filling the pools here, and not in
  // Start, gives the spawners begun in Start copies to take.
  poolManager = this;
  FillPool();
}

void GyroPoolManager::Start() {
  // Both flags are fields that a level can store as true. Either one left set would make
  // StartAutoSpawner or AutoSpawn return early, and no routine would begin.
  std::fill(autoSpawnActivated.begin(), autoSpawnActivated.end(), false);
  for (int id = 0; id < static_cast<int>(objectPools.size()); ++id) {
    AutoSpawner& spawner = objectPools[static_cast<size_t>(id)].autoSpawner;
    if (!spawner.startAutoSpawnButton) continue;
    spawner.autoSpawnActive = false;
    StartAutoSpawner(id);
  }
}

// Adds the pool at the end, so existing ids stay valid, though references into objectPools may
// not. No copies are made until FillPool runs.
void GyroPoolManager::CreatePool() { objectPools.emplace_back(poolName, prespawnAmount, objectPrefab); }

// Appends poolSize copies to each free list whatever it already holds, so a second call adds a
// second set. A size of zero or less adds none.
void GyroPoolManager::FillPool() {
  for (ObjectPools& pool : objectPools) {
    if (!pool.objectPrefab) continue;  // nothing to copy: the pool stays empty
    for (int i = 0; i < pool.poolSize; ++i) {
      GameObject* copy = scene().Instantiate(*pool.objectPrefab);
      // A failed copy ends the filling of this pool only; it keeps the copies made so far.
      if (!copy) break;
      copy->SetActive(false);
      copy->transform().SetParent(&transform(), true);
      pool.pooledObjects.push_back(copy);
    }
  }
}

// --- pull and push ---

int GyroPoolManager::PoolNamed(const std::string& name) const {
  for (size_t i = 0; i < objectPools.size(); ++i)
    if (objectPools[i].poolName == name) return static_cast<int>(i);
  Log("There are no pool named " + name + " here");
  return -1;
}

GameObject* GyroPoolManager::Pull(int poolID) { return PullFrom(poolID, nullptr, nullptr); }

GameObject* GyroPoolManager::Pull(const std::string& name) {
  const int id = PoolNamed(name);
  return id < 0 ? nullptr : PullFrom(id, nullptr, nullptr);
}

GameObject* GyroPoolManager::Pull(int poolID, const Vec3& position, const Quat& rotation) {
  return PullFrom(poolID, &position, &rotation);
}

GameObject* GyroPoolManager::Pull(const std::string& name, const Vec3& position, const Quat& rotation) {
  const int id = PoolNamed(name);
  return id < 0 ? nullptr : PullFrom(id, &position, &rotation);
}

// Null position or rotation leaves that part of the transform as it is, so a reused object keeps
// what it last had. The result is null for an unknown id, for an empty FixedSize pool and when no
// copy can be made, so callers must check it.
GameObject* GyroPoolManager::PullFrom(int poolID, const Vec3* position, const Quat* rotation) {
  if (!IsPoolID(poolID)) {
    Log("There are no " + std::to_string(poolID) + "pools here");
    return nullptr;
  }
  ObjectPools& pool = objectPools[static_cast<size_t>(poolID)];
  GameObject* object = TakeFree(pool);
  if (!object) {
    if (pool.poolSizeOptions == PoolSizeOptions::FixedSize) {
      if (pool.debugWarnings)
        Log("The pool " + pool.poolName + " is empty and no new object will be instantiate.");
      return nullptr;
    }
    if (pool.debugWarnings) Log("Instantiated because pool is empty");
    // The new copy joins the pool for good once it is pushed back. A FlexibleSize pool of 2 that
    // is pulled three times has extraInstantiate at 1 and, after three pushes, 3 objects on its
    // free list.
    object = MakeCopy(pool);
    if (!object) return nullptr;  // a pool with no template makes nothing
    ++pool.extraInstantiate;
  }
  if (position) object->transform().SetPosition(*position);
  if (rotation) object->transform().SetRotation(*rotation);
  HandOut(poolID, *object);
  engine::Trace::Event("pool_pull", {{"pool", pool.poolName}, {"object", object->IdInScene()}});
  return object;
}

// The front of the free list, activated. Copies destroyed while they waited
// are dropped on the way: there is nothing left to hand out.
GameObject* GyroPoolManager::TakeFree(ObjectPools& pool) {
  auto& free = pool.pooledObjects;
  // Counts the dead entries at the front. For a list of two destroyed copies, then A and B, it
  // ends at 2: A is handed out and the first three entries are erased, leaving B.
  size_t skipped = 0;
  GameObject* object = nullptr;
  while (skipped < free.size() && !(object = free[skipped].Get())) ++skipped;
  if (!object) {
    free.clear();
    return nullptr;
  }
  object->SetActive(true);
  free.erase(free.begin(), free.begin() + static_cast<long>(skipped) + 1);
  return object;
}

// Unlike the copies of FillPool, this one is not deactivated, since PullFrom hands it out at once.
GameObject* GyroPoolManager::MakeCopy(const ObjectPools& pool) {
  if (!pool.objectPrefab) return nullptr;
  GameObject* copy = scene().Instantiate(*pool.objectPrefab);
  if (copy) copy->transform().SetParent(&transform(), true);
  return copy;
}

// The order matters: FixedSize makes room before the new object enters the record, so the object
// being handed out is not counted against the limit and cannot be retired by its own pull.
void GyroPoolManager::HandOut(int poolID, GameObject& object) {
  DeSpawn(poolID, object);
  FixedSize(poolID);
  ObjectPools& pool = objectPools[static_cast<size_t>(poolID)];
  pool.autoSpawner.autoSpawnedObjects.push_back(&object);
  CleanRecord(pool);
  ++pool.activeInsances;
}

void GyroPoolManager::CleanRecord(ObjectPools& pool) {
  // Push does not touch the record, so entries for objects given back or destroyed stay in it
  // until this sweep or RetireOldest drops them.
  std::erase_if(pool.autoSpawner.autoSpawnedObjects, [](const Ref<GameObject>& entry) {
    GameObject* object = entry.Get();
    return !object || !object->activeSelf();
  });
}

// The id must be that of the pool the object was pulled from, because the object joins that pool's
// free list. A null object is ignored. Deactivating the object is also what marks its record entry
// as no longer out.
void GyroPoolManager::Push(int poolID, GameObject* object) {
  if (!IsPoolID(poolID)) {
    Log("There are no " + std::to_string(poolID) + "pools here");
    return;
  }
  if (!object) return;
  ObjectPools& pool = objectPools[static_cast<size_t>(poolID)];
  object->SetActive(false);
  pool.pooledObjects.push_back(object);
  --pool.activeInsances;
  engine::Trace::Event("pool_push", {{"pool", pool.poolName}, {"object", object->IdInScene()}});
}

void GyroPoolManager::Push(const std::string& name, GameObject* object) {
  const int id = PoolNamed(name);
  if (id >= 0) Push(id, object);
}

// --- despawn options ---

void GyroPoolManager::DeSpawn(int poolID, GameObject& object) {
  ObjectPools& pool = objectPools[static_cast<size_t>(poolID)];
  DeSpawner& timers = pool.autoSpawner.deSpawning;
  switch (pool.deSpawnOptions) {
    case DeSpawnOptions::lifetime:
      // One timer per handed-out object. It holds a Ref and not a pointer, as the object may be
      // destroyed during the wait.
      engine::StartRoutine(*this, LifetimeAmount(timers.lifetimeAmount, poolID, &object));
      break;
    case DeSpawnOptions::DespawnInterval:
      // One timer serves the whole pool, so later pulls leave the running one alone.
      if (timers.despawnIntervalActive) break;
      timers.despawnIntervalActive = true;
      engine::StartRoutine(*this, DespawnInterval(timers.despawnInterval, poolID));
      break;
    case DeSpawnOptions::none:
    case DeSpawnOptions::fixedAmount:
      break;
  }
}

// Retires until the record is one short of the limit, leaving room for the object about to be
// added. With fixedAmount 3 and three entries, the oldest goes, two remain, and the new object
// makes three. The empty test ends the loop when fixedAmount is zero or negative.
void GyroPoolManager::FixedSize(int poolID) {
  ObjectPools& pool = objectPools[static_cast<size_t>(poolID)];
  if (pool.deSpawnOptions != DeSpawnOptions::fixedAmount) return;
  auto& record = pool.autoSpawner.autoSpawnedObjects;
  while (!record.empty() && static_cast<int>(record.size()) >= pool.autoSpawner.deSpawning.fixedAmount)
    RetireOldest(poolID);
}

// An entry already given back (inactive) is only dropped: pushing it again
// would put one object on the free list twice and hand it out twice.
void GyroPoolManager::RetireOldest(int poolID) {
  auto& record = objectPools[static_cast<size_t>(poolID)].autoSpawner.autoSpawnedObjects;
  GameObject* oldest = record.front().Get();
  record.erase(record.begin());
  if (oldest && oldest->activeSelf()) Push(poolID, oldest);
}

engine::Routine GyroPoolManager::LifetimeAmount(float time, int _poolID, Ref<GameObject> object) {
  co_await engine::Wait(time);
  GameObject* alive = object.Get();
  // An object waiting on the free list is inactive, and this test keeps it from being pushed a
  // second time.
  if (alive && alive->activeSelf()) Push(_poolID, alive);
}

// Retires one entry per interval and then starts its successor with the interval as it is set by
// then. An oldest entry that is already inactive uses up its turn without a push.
engine::Routine GyroPoolManager::DespawnInterval(float time, int _poolID) {
  co_await engine::Wait(time);
  ObjectPools& pool = objectPools[static_cast<size_t>(_poolID)];
  DeSpawner& timers = pool.autoSpawner.deSpawning;
  if (pool.autoSpawner.autoSpawnedObjects.empty()) {
    // Clearing the flag lets the next hand-out start a new timer; with the flag left set, DeSpawn
    // would start none and the pool would stop retiring.
    timers.despawnIntervalActive = false;
    co_return;
  }
  RetireOldest(_poolID);
  if (pool.deSpawnOptions == DeSpawnOptions::DespawnInterval)
    engine::StartRoutine(*this, DespawnInterval(timers.despawnInterval, _poolID));
  else
    timers.despawnIntervalActive = false;
}

// --- the auto-spawner ---

void GyroPoolManager::StartAutoSpawner(int _poolID) {
  if (!IsPoolID(_poolID)) return;
  AutoSpawner& spawner = objectPools[static_cast<size_t>(_poolID)].autoSpawner;
  if (spawner.autoSpawnActive) return;
  // Set before AutoSpawn, because the routine ends at once when it finds this flag false.
  spawner.autoSpawnActive = true;
  AutoSpawn(_poolID);
}

// Does not cancel the waiting routine. After its wait it starts one more step, which places
// nothing if autoSpawnActive is still false.
void GyroPoolManager::StopAutoSpawner(int _poolID) {
  if (IsPoolID(_poolID)) objectPools[static_cast<size_t>(_poolID)].autoSpawner.autoSpawnActive = false;
  if (_poolID >= 0 && _poolID < static_cast<int>(autoSpawnActivated.size()))
    autoSpawnActivated[static_cast<size_t>(_poolID)] = false;
}

void GyroPoolManager::AutoSpawn(int _poolID) {
  if (!IsPoolID(_poolID)) return;
  const auto id = static_cast<size_t>(_poolID);
  // Grown on demand to cover the id: for id 3 and a list of one, it becomes four long, the new
  // entries false.
  if (autoSpawnActivated.size() < id + 1) autoSpawnActivated.resize(id + 1, false);
  if (autoSpawnActivated[id]) return;
  autoSpawnActivated[id] = true;
  engine::StartRoutine(*this, AutoSpawnRoutine(objectPools[id].autoSpawner.spawnInterval, _poolID, 0));
}

// One step of the spawner: place, wait, start the next step. Placing comes first, so the first
// object does not wait for an interval. The switches are read at the start of a step, so turning
// autoSpawn off during a wait stops the next placing.
engine::Routine GyroPoolManager::AutoSpawnRoutine(float time, int _poolID, int point) {
  if (!IsPoolID(_poolID)) co_return;
  const auto id = static_cast<size_t>(_poolID);
  const AutoSpawner* spawner = &objectPools[id].autoSpawner;
  if (!spawner->autoSpawnActive || !spawner->autoSpawn) co_return;
  const bool single = spawner->spawnMethod == SpawnMethods::Single;
  if (single)
    SpawnSingle(_poolID, point);
  else
    SpawnMultiple(_poolID);
  co_await engine::Wait(time);
  // Fetched again because the earlier pointer may dangle if a pool was added during the wait. The
  // next step also gets the current spawnInterval this way.
  spawner = &objectPools[id].autoSpawner;
  const int next = single ? NextPoint(_poolID, point) : 0;
  engine::StartRoutine(*this, AutoSpawnRoutine(spawner->spawnInterval, _poolID, next));
}

// With no spawn point there is nowhere to place an object, so none is taken.
void GyroPoolManager::SpawnSingle(int poolID, int point) {
  const auto& points = objectPools[static_cast<size_t>(poolID)].autoSpawner.SpawnPoints;
  if (points.empty()) return;
  // The remainder keeps the index in range if points were removed since it was chosen: point 4 of
  // a list now 3 long is index 1. A destroyed point skips this step before anything is pulled.
  GameObject* at = points[static_cast<size_t>(point) % points.size()].Get();
  if (!at) return;
  GameObject* object = Pull(poolID);
  if (object) Place(*object, at->transform(), objectPools[static_cast<size_t>(poolID)].autoSpawner, true);
}

// Each living point makes its own Pull, in list order. When a FixedSize pool runs out partway, the
// later points get nothing in this step.
void GyroPoolManager::SpawnMultiple(int poolID) {
  for (size_t i = 0; i < objectPools[static_cast<size_t>(poolID)].autoSpawner.SpawnPoints.size(); ++i) {
    GameObject* at = objectPools[static_cast<size_t>(poolID)].autoSpawner.SpawnPoints[i].Get();
    if (!at) continue;
    GameObject* object = Pull(poolID);
    if (object) Place(*object, at->transform(), objectPools[static_cast<size_t>(poolID)].autoSpawner, false);
  }
}

// In order, the index wraps: with 3 points, 2 is followed by 0. Random applies from the second
// step on, since AutoSpawn starts the chain at point 0.
int GyroPoolManager::NextPoint(int poolID, int point) const {
  const int count = static_cast<int>(objectPools[static_cast<size_t>(poolID)].autoSpawner.SpawnPoints.size());
  if (count == 0) return 0;
  if (objectPools[static_cast<size_t>(poolID)].autoSpawner.spawnPosition == SpawnPosition::Random)
    return engine::Random::Range(0, count);
  return (point + 1) % count;
}

namespace {
// Each component drawn from 0 to the given one, x then y then z.
Vec3 Draw(const Vec3& most) {
  const float x = engine::Random::Range(0.0f, most.x);
  const float y = engine::Random::Range(0.0f, most.y);
  const float z = engine::Random::Range(0.0f, most.z);
  return {x, y, z};
}
}  // namespace

// Overwrites whatever transform the object kept from its last use. withScale counts only without
// deviation; with it, the scale is set in either case.
void GyroPoolManager::Place(GameObject& object, engine::Transform& spawnPoint, const AutoSpawner& spawner,
                            bool withScale) {
  engine::Transform& placed = object.transform();
  if (!spawner.deviation) {
    placed.SetPosition(spawnPoint.position());
    placed.SetRotation(spawnPoint.rotation());
    if (withScale) placed.SetLocalScale(spawnPoint.localScale());
    return;
  }
  // The offset goes one way from the point: a deviation of 2 on x adds between 0 and 2, so the
  // spread is not centred on it.
  const Vec3 position = spawnPoint.position() + Draw(spawner.deviationPositionVector);
  placed.SetPosition(position);
  const Vec3 angles = spawnPoint.eulerAngles() + Draw(spawner.deviationRotationVector);
  placed.SetRotation(engine::EulerToQuat(angles));
  const Vec3 scale = spawnPoint.localScale() + Draw(spawner.deviationScaleVector);
  placed.SetLocalScale(scale);
}

// The strings are the keys of the stored fields. CheckPools reads "objectPools" by the same name,
// so the two must change together.
struct GyroPoolManagerFields {
  using G = GyroPoolManager;
  static bool Register() {
    return engine::RegisterComponent<G>(
        "GyroPoolManager", engine::Field("poolName", &G::poolName), engine::Field("objectPrefab", &G::objectPrefab),
        engine::Field("prespawnAmount", &G::prespawnAmount), engine::Field("isPoolEmpty", &G::isPoolEmpty),
        engine::Field("wrongID", &G::wrongID), engine::Field("wrongName", &G::wrongName),
        engine::Field("autoSpawnActivated", &G::autoSpawnActivated), engine::Field("currentTab", &G::currentTab),
        engine::Field("toolbarTab", &G::toolbarTab), engine::Field("objectPools", &G::objectPools),
        engine::Operation("CreatePool", &G::CreatePool));
  }
};
// The value itself is not used; initialising it is what runs the registration.
[[maybe_unused]] static const bool botforge_registered_GyroPoolManager = GyroPoolManagerFields::Register();

namespace {

// A pool cannot hold fewer than no objects, and a spawner that places one
// object at one point per step needs a point to place it at.
void CheckPool(const engine::CheckedComponent& manager, engine::LevelCheckContext& level, size_t id,
               engine::JsonView pool) {
  const std::string at = "[" + std::to_string(id) + "]: ";
  const engine::JsonView size = pool["poolSize"];
  // A size that does not read as an integer gives no value here and is passed over by this check.
  if (const std::optional<long long> n = size.Integer(0); n && *n < 0)
    level.Error(manager, "objectPools", at + "poolSize: a pool cannot have a negative size (" + size.Dump() + ")");
  const engine::JsonView spawner = pool["autoSpawner"];
  // The fallbacks match the defaults in AutoSpawner, so a level that leaves out spawnMethod is
  // checked as Single. Multiple may have no points, as its loop then simply places nothing.
  const bool spawns = spawner["autoSpawn"].Bool(false);
  const bool single = spawner["spawnMethod"].String("Single") == "Single";
  const bool noPoints = spawner["SpawnPoints"].empty();
  if (spawns && single && noPoints)
    level.Error(manager, "objectPools",
                at + "autoSpawner: SpawnPoints: a Single spawner needs at least one spawn point to place objects at");
}

void CheckPools(const engine::CheckedComponent& manager, engine::LevelCheckContext& level) {
  const engine::JsonView pools = manager.fields()["objectPools"];
  for (size_t id = 0; id < pools.size(); ++id) CheckPool(manager, level, id, pools[id]);
}

}  // namespace
BOTFORGE_REGISTER_LEVEL_CHECK(GyroPoolManager, CheckPools);

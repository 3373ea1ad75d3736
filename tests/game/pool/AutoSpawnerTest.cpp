/*
 * Drives a pool's automatic spawning and its timed despawning over simulated seconds. For
 * spawning, the fixture describes a pool with its points, starts the chain after one frame, and
 * looks at the pool's record of handed-out objects after each further frame, noting when and where
 * each new object appeared. The tests then compare those notes with the order, spacing and offsets
 * expected. The despawn tests at the end skip this bookkeeping: they pull objects by hand and
 * watch when they turn inactive.
 */
#include <cmath>

#include "PoolWorld.h"

using namespace pool_test;

namespace {

// One object placed by the spawner: when, where and which spawn point.
struct Placed {
  GameObject* object;
  // Seconds after the StartAutoSpawner call in Start, not scene time.
  double at;
  Vec3 position;
};

}  // namespace

// Call order matters: Spawning describes the pool, Manager builds it, Start begins the chain, and
// RunNoting moves time on. PointOf then turns a noted position back into a point index.
struct Spawner : PoolWorld {
  std::vector<engine::Ref<GameObject>> points;
  std::vector<Placed> placed;
  double started = 0.0;

  // Also replaces the fixture's points, which PointOf searches. With two calls in one test,
  // PointOf would know the points of the later call.
  ObjectPools Spawning(int size, int pointCount, SpawnMethods method, float interval) {
    points = Points(pointCount);
    ObjectPools pool = Pool("Rocks", size);
    pool.autoSpawner.autoSpawn = true;
    pool.autoSpawner.spawnMethod = method;
    pool.autoSpawner.spawnInterval = interval;
    pool.autoSpawner.SpawnPoints = points;
    return pool;
  }
  // The start time is read just before the chain begins, so the first spawn is expected at 0. The
  // Note at the end catches objects placed inside the StartAutoSpawner call, before another frame
  // can run.
  void Start() {
    Frame();
    started = scene.clock().time();
    manager->StartAutoSpawner(0);
    Note();
  }
  // Records every object handed out since the last look.
  void Note() {
    // An object is known by its address, so one that is pushed back and spawned again gets no
    // second entry. Counts in placed are therefore distinct objects, and each position is the one
    // first seen.
    auto& record = PoolOf(0).autoSpawner.autoSpawnedObjects;
    for (auto& entry : record) {
      GameObject* o = entry.Get();
      bool known = false;
      for (auto& p : placed) known = known || p.object == o;
      if (o && !known) placed.push_back({o, scene.clock().time() - started, o->transform().position()});
    }
  }
  void RunNoting(float seconds) {
    // The small slack keeps rounding in the summed frame times from adding a frame when the clock
    // lands a hair short of the end.
    const double end = scene.clock().time() + seconds - 1e-6;
    while (scene.clock().time() < end) {
      Frame();
      Note();
    }
  }
  // Points stand 10 apart, so the tiny tolerance cannot match two of them. The result is -1 when
  // the object lies at none.
  int PointOf(const Vec3& position) const {
    for (size_t i = 0; i < points.size(); ++i)
      if (glm::distance(points[i]->transform().position(), position) < 1e-4f) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(Spawner, SingleInOrderWalksThePointsOncePerInterval) {
  Manager({Spawning(8, 3, SpawnMethods::Single, 2.0f)});
  Start();
  // With an interval of 2 s, spawns fall at 0, 2, 4 and 6 s. The fourth wraps round to point 0.
  RunNoting(6.5f);
  ASSERT_EQ(placed.size(), 4u);
  const int expectedPoint[] = {0, 1, 2, 0};
  for (size_t i = 0; i < placed.size(); ++i) {
    EXPECT_EQ(PointOf(placed[i].position), expectedPoint[i]) << "spawn " << i;
    // A step can happen no finer than a frame, so a spawn may be noted up to one frame off its
    // nominal time.
    EXPECT_NEAR(placed[i].at, 2.0 * double(i), kFrame * 1.01) << "spawn " << i;
  }
  // Single copies the point's scale too.
  EXPECT_NEAR(placed[1].object->transform().localScale().x, 1.5f, 1e-6f);
  // Point 1 is built with scale 1 + 0.5 = 1.5 and a turn of 30 * 2 = 60 degrees, so neither check
  // could pass on an object left at its defaults.
  EXPECT_NEAR(engine::Angle(placed[1].object->transform().rotation(), points[1]->transform().rotation()), 0.0f, 0.01f);
}

TEST_F(Spawner, RandomStartsAtPointZeroAndDrawsTheRest) {
  // 15 s at one spawn per 0.5 s needs about 31 objects. A pool of 40 does not run dry, so nothing
  // cuts the draws short.
  ObjectPools pool = Spawning(40, 4, SpawnMethods::Single, 0.5f);
  pool.autoSpawner.spawnPosition = SpawnPosition::Random;
  Manager({pool});
  Start();
  RunNoting(15.0f);
  ASSERT_GE(placed.size(), 30u);
  EXPECT_EQ(PointOf(placed[0].position), 0);
  std::vector<int> seen(4, 0);
  for (auto& p : placed) ++seen[static_cast<size_t>(PointOf(p.position))];
  for (int count : seen) EXPECT_GT(count, 0) << "every point is drawn sometimes";
}

TEST_F(Spawner, MultipleFillsThePointsInOrderWhileObjectsLast) {
  // Two objects for four points: the first round fills points 0 and 1 and then has nothing left
  // for 2 and 3.
  Manager({Spawning(2, 4, SpawnMethods::Multiple, 1.0f)});
  Start();
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(PointOf(placed[0].position), 0);
  EXPECT_EQ(PointOf(placed[1].position), 1);
  EXPECT_NEAR(placed[1].object->transform().localScale().x, 1.0f, 1e-6f) << "Multiple leaves the scale";
  RunNoting(1.5f);
  EXPECT_EQ(PoolOf(0).activeInsances, 2) << "an exhausted pool places nothing";
  // The freed object is already in placed, so its second spawn adds no entry there. The active
  // count and the object's present position show it instead.
  manager->Push(0, placed[0].object);
  RunNoting(1.0f);
  EXPECT_EQ(PoolOf(0).activeInsances, 2) << "the chain goes on: the returned object is placed again";
  EXPECT_EQ(PointOf(placed[0].object->transform().position()), 0);
}

TEST_F(Spawner, ZeroDeviationPlacesExactlyAtThePoint) {
  ObjectPools pool = Spawning(2, 2, SpawnMethods::Single, 1.0f);
  // The deviation vectors keep their defaults, so the switch alone must not move, turn or scale
  // anything.
  pool.autoSpawner.deviation = true;
  Manager({pool});
  Start();
  RunNoting(1.0f);
  ASSERT_EQ(placed.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    engine::Transform& t = placed[i].object->transform();
    engine::Transform& p = points[i]->transform();
    EXPECT_NEAR(glm::distance(t.position(), p.position()), 0.0f, 1e-5f);
    EXPECT_NEAR(engine::Angle(t.rotation(), p.rotation()), 0.0f, 0.05f);
    EXPECT_NEAR(glm::distance(t.localScale(), p.localScale()), 0.0f, 1e-6f);
  }
}

TEST_F(Spawner, DeviationAddsUpToTheVectorsOnEveryAxis) {
  // With a single point, every spawn shares one base position and any difference from it is the
  // deviation. About 20 objects are placed in 2 s, within the pool's 30.
  ObjectPools pool = Spawning(30, 1, SpawnMethods::Single, 0.1f);
  pool.autoSpawner.deviation = true;
  pool.autoSpawner.deviationPositionVector = {2, 0, 1};
  pool.autoSpawner.deviationScaleVector = {0, 0.5f, 0};
  Manager({pool});
  Start();
  RunNoting(2.0f);
  ASSERT_GE(placed.size(), 15u);
  const Vec3 base = points[0]->transform().position();
  bool spread = false;
  for (auto& p : placed) {
    const Vec3 off = p.position - base;
    EXPECT_GE(off.x, -1e-5f);
    EXPECT_LE(off.x, 2.0f + 1e-5f);
    EXPECT_NEAR(off.y, 0.0f, 1e-5f);
    EXPECT_GE(off.z, -1e-5f);
    EXPECT_LE(off.z, 1.0f + 1e-5f);
    const Vec3 scale = p.object->transform().localScale();
    EXPECT_NEAR(scale.x, 1.0f, 1e-6f);
    EXPECT_GE(scale.y, 1.0f - 1e-6f);
    EXPECT_LE(scale.y, 1.5f + 1e-6f);
    // The range checks would also pass if nothing were ever offset. One x offset above 0.5 shows
    // that the deviation is really applied.
    spread = spread || off.x > 0.5f;
  }
  EXPECT_TRUE(spread);
}

TEST_F(Spawner, StartTwiceIsOneChainAndStopEndsItAtItsNextStep) {
  Manager({Spawning(20, 2, SpawnMethods::Single, 1.0f)});
  Start();
  manager->StartAutoSpawner(0);  // already on: nothing
  // One chain spawns at 0, 1 and 2 s, making three. A second chain running beside it would have
  // placed more.
  RunNoting(2.5f);
  EXPECT_EQ(placed.size(), 3u);
  manager->StopAutoSpawner(0);
  RunNoting(3.0f);
  EXPECT_EQ(placed.size(), 3u);
  EXPECT_FALSE(PoolOf(0).autoSpawner.autoSpawnActive);
}

TEST_F(Spawner, WithAutoSpawnOffAStartedChainEndsAtOnceAndFurtherStartsDoNothing) {
  ObjectPools pool = Spawning(5, 2, SpawnMethods::Single, 1.0f);
  // The chain starts with autoSpawn off, so it places nothing, yet autoSpawnActive stays set. That
  // leftover mark makes the next start do nothing, even with autoSpawn back on, until
  // StopAutoSpawner clears it.
  pool.autoSpawner.autoSpawn = false;
  Manager({pool});
  Start();
  EXPECT_TRUE(PoolOf(0).autoSpawner.autoSpawnActive);
  PoolOf(0).autoSpawner.autoSpawn = true;
  manager->StartAutoSpawner(0);
  RunNoting(2.0f);
  EXPECT_TRUE(placed.empty()) << "still marked until StopAutoSpawner";
  manager->StopAutoSpawner(0);
  manager->StartAutoSpawner(0);
  Note();
  EXPECT_EQ(placed.size(), 1u);
}

TEST_F(Spawner, ThePoolsFlaggedToStartBeginWhenTheManagerStarts) {
  ObjectPools flagged = Spawning(5, 1, SpawnMethods::Single, 1.0f);
  flagged.autoSpawner.startAutoSpawnButton = true;
  flagged.autoSpawner.autoSpawnActive = true;  // as saved: cleared before the start
  ObjectPools idle = Pool("Idle", 2);
  idle.autoSpawner.autoSpawn = true;
  idle.autoSpawner.SpawnPoints = points;
  Manager({flagged, idle});
  // Both entries are preset to true. Starting the manager keeps the one for the flagged pool and
  // clears the one for the idle pool.
  manager->autoSpawnActivated = {true, true};
  Frame();
  EXPECT_EQ(PoolOf(0).activeInsances, 1);
  EXPECT_EQ(PoolOf(1).activeInsances, 0);
  EXPECT_EQ(manager->autoSpawnActivated, (std::vector<bool>{true, false}));
}

TEST_F(Spawner, ASingleSpawnerWithNoPointsTakesNothingAndKeepsWaiting) {
  ObjectPools pool = Spawning(3, 0, SpawnMethods::Single, 1.0f);
  Manager({pool});
  Start();
  RunNoting(2.5f);
  EXPECT_TRUE(placed.empty());
  EXPECT_EQ(PoolOf(0).pooledObjects.size(), 3u);
  // The chain has been finding no point for 2.5 s without taking an object or ending, so its next
  // step within the following second can use this one.
  PoolOf(0).autoSpawner.SpawnPoints = Points(1);
  points = PoolOf(0).autoSpawner.SpawnPoints;
  RunNoting(1.0f);
  EXPECT_EQ(placed.size(), 1u) << "a point added later is used";
}

// --- despawn timers ---

TEST_F(PoolWorld, LifetimeReturnsEachObjectItsLifetimeAfterItWasHandedOut) {
  ObjectPools timed = Pool("Rocks", 3, PoolSizeOptions::FixedSize, DeSpawnOptions::lifetime);
  timed.autoSpawner.deSpawning.lifetimeAmount = 3.0f;
  GyroPoolManager& pools = Manager({timed});
  Frame();
  GameObject* first = pools.Pull(0);
  Run(1.0f);
  GameObject* second = pools.Pull(0);
  // Brings the time since the first pull to one frame under 3 s. The two frames after it cross the
  // limit, while the second object, pulled 1 s later, has about a second left.
  Run(2.0f - kFrame);
  EXPECT_TRUE(first->activeSelf());
  Run(2 * kFrame);
  EXPECT_FALSE(first->activeSelf()) << "3 s after its pull";
  EXPECT_TRUE(second->activeSelf());
  EXPECT_EQ(PoolOf(0).pooledObjects.back().Get(), first);
  Run(1.0f);
  EXPECT_FALSE(second->activeSelf());
  EXPECT_EQ(PoolOf(0).activeInsances, 0);
}

TEST_F(PoolWorld, ALifetimeTimerDoesNotPushAnObjectAlreadyGivenBack) {
  ObjectPools timed = Pool("Rocks", 2, PoolSizeOptions::FixedSize, DeSpawnOptions::lifetime);
  timed.autoSpawner.deSpawning.lifetimeAmount = 1.0f;
  GyroPoolManager& pools = Manager({timed});
  Frame();
  GameObject* a = pools.Pull(0);
  // The object goes back while its 1 s timer is still pending. If the timer pushed it again, the
  // free list would hold three entries and the active count would drop to -1.
  pools.Push(0, a);
  Run(1.5f);
  EXPECT_EQ(PoolOf(0).pooledObjects.size(), 2u) << "no object twice on the free list";
  EXPECT_EQ(PoolOf(0).activeInsances, 0);
}

TEST_F(PoolWorld, DespawnIntervalRetiresTheOldestOncePerIntervalThenStops) {
  ObjectPools paced = Pool("Rocks", 5, PoolSizeOptions::FixedSize, DeSpawnOptions::DespawnInterval);
  paced.autoSpawner.deSpawning.despawnInterval = 1.0f;
  GyroPoolManager& pools = Manager({paced});
  Frame();
  std::vector<GameObject*> out;
  for (int i = 0; i < 5; ++i) out.push_back(pools.Pull(0));
  EXPECT_TRUE(PoolOf(0).autoSpawner.deSpawning.despawnIntervalActive);
  for (int second = 1; second <= 5; ++second) {
    Run(1.0f);
    // After n seconds the n oldest are inactive: at 2 s, out[0] and out[1] are off and out[2] to
    // out[4] still on.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[static_cast<size_t>(i)]->activeSelf(), i >= second) << second << " s";
  }
  EXPECT_TRUE(PoolOf(0).autoSpawner.deSpawning.despawnIntervalActive) << "finds the record empty one interval later";
  Run(1.0f);
  EXPECT_FALSE(PoolOf(0).autoSpawner.deSpawning.despawnIntervalActive);
  EXPECT_EQ(PoolOf(0).pooledObjects.size(), 5u);
  // Retired objects join the free list oldest first, and all five had been pulled, so out[0] is at
  // its front.
  EXPECT_EQ(PoolOf(0).pooledObjects.front().Get(), out[0]);
  pools.Pull(0);  // the next pull starts retiring again
  EXPECT_TRUE(PoolOf(0).autoSpawner.deSpawning.despawnIntervalActive);
}

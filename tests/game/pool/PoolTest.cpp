/*
 * Checks the pool's bookkeeping when objects are pulled and pushed by hand. Pulls take from the
 * front of a free list and pushes add to its back, while an active count and a record of
 * handed-out objects change alongside. Most tests build the manager from described pools, make a
 * few calls and compare these with the objects' own active state. Others cover the sizing rules,
 * lookup by id and name, the log lines, and a pool made from the manager's own fields.
 */
#include <algorithm>

#include "PoolWorld.h"

using namespace pool_test;

// Both pools share one template and so one counter: the first pool gets Rock0 to Rock2, the second
// takes the next two numbers, and made ends at 5.
TEST_F(PoolWorld, PreFillMakesInactiveChildrenOfTheManagerInOrder) {
  GyroPoolManager& pools = Manager({Pool("Rocks", 3), Pool("Others", 2)});
  EXPECT_EQ(GyroPoolManager::poolManager.Get(), &pools);
  ASSERT_EQ(PoolOf(0).pooledObjects.size(), 3u);
  ASSERT_EQ(PoolOf(1).pooledObjects.size(), 2u);
  for (int i = 0; i < 3; ++i) {
    GameObject* copy = PoolOf(0).pooledObjects[static_cast<size_t>(i)].Get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Rock" + std::to_string(i));
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->transform().parent(), &pools.transform());
  }
  EXPECT_EQ(made, 5);
}

// The sizing rule under test and the state expected after four pulls. The made field counts every
// copy the template produced, including those made while filling the pool.
struct SizingCase {
  PoolSizeOptions sizing;
  int returned, activeInsances, extraInstantiate, made;
};

class Sizing : public PoolWorld, public ::testing::WithParamInterface<SizingCase> {};

TEST_P(Sizing, FourPullsFromAPoolOfThree) {
  const SizingCase c = GetParam();
  GyroPoolManager& pools = Manager({Pool("Rocks", 3, c.sizing)});
  std::vector<GameObject*> got;
  // A fixed pool answers the fourth pull with null. Leaving nulls out makes the size of got the
  // number of objects really handed out.
  for (int i = 0; i < 4; ++i)
    if (GameObject* o = pools.Pull(0)) got.push_back(o);
  EXPECT_EQ(static_cast<int>(got.size()), c.returned);
  EXPECT_EQ(PoolOf(0).activeInsances, c.activeInsances);
  EXPECT_EQ(PoolOf(0).extraInstantiate, c.extraInstantiate);
  EXPECT_EQ(made, c.made);
  for (GameObject* o : got) {
    EXPECT_TRUE(o->activeSelf());
    EXPECT_EQ(o->transform().parent(), &pools.transform()) << "handed-out objects stay under the manager";
  }
  EXPECT_EQ(PoolOf(0).autoSpawner.autoSpawnedObjects.size(), got.size());
}

// Fixed: three copies, all handed out, and no more made. Flexible: the fourth pull finds the list
// empty and makes one extra, so four are returned and four made.
INSTANTIATE_TEST_SUITE_P(PoolWorld, Sizing,
                         ::testing::Values(SizingCase{PoolSizeOptions::FixedSize, 3, 3, 0, 3},
                                           SizingCase{PoolSizeOptions::FlexibleSize, 4, 4, 1, 4}));

TEST_F(PoolWorld, TheFreeListIsFirstInFirstOut) {
  GyroPoolManager& pools = Manager({Pool("Rocks", 2)});
  GameObject* a = pools.Pull(0);
  GameObject* b = pools.Pull(0);
  pools.Push(0, a);
  pools.Push(0, b);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(PoolOf(0).activeInsances, 0);
  EXPECT_EQ(pools.Pull(0), a) << "first pushed back, first handed out";
  EXPECT_EQ(pools.Pull(0), b);
}

TEST_F(PoolWorld, PrefilledObjectsComeBeforeOnesPushedBack) {
  GyroPoolManager& pools = Manager({Pool("Rocks", 3)});
  GameObject* a = pools.Pull(0);
  // The free list is now Rock1, Rock2, Rock0, which is the order the next three pulls must follow.
  pools.Push(0, a);
  EXPECT_EQ(pools.Pull(0)->name(), "Rock1");
  EXPECT_EQ(pools.Pull(0)->name(), "Rock2");
  EXPECT_EQ(pools.Pull(0), a);
}

TEST_F(PoolWorld, PullWithPlacementPutsTheObjectThereAndPullWithoutKeepsWhereItWas) {
  GyroPoolManager& pools = Manager({Pool("Rocks", 1, PoolSizeOptions::FlexibleSize)});
  const engine::Quat turn = engine::EulerToQuat({0, 90, 0});
  // The manager stands at z 50 and is the object's parent. A placement taken as relative to the
  // parent would end at z 54 rather than 4.
  GameObject* a = pools.Pull("Rocks", {3, 0, 4}, turn);
  EXPECT_NEAR(glm::distance(a->transform().position(), Vec3(3, 0, 4)), 0.0f, 1e-5f);
  EXPECT_NEAR(engine::Angle(a->transform().rotation(), turn), 0.0f, 0.01f);
  pools.Push("Rocks", a);
  EXPECT_EQ(pools.Pull(0), a);
  EXPECT_NEAR(glm::distance(a->transform().position(), Vec3(3, 0, 4)), 0.0f, 1e-5f);
  // The pool's one object is still out, so this pull has to make a copy. It must be placed just
  // like a pooled one.
  GameObject* fresh = pools.Pull(0, {-2, 1, 0}, turn);  // the pool is empty: a new copy, placed
  EXPECT_EQ(PoolOf(0).extraInstantiate, 1);
  EXPECT_EQ(fresh->transform().parent(), &pools.transform());
  EXPECT_NEAR(glm::distance(fresh->transform().position(), Vec3(-2, 1, 0)), 0.0f, 1e-5f);
}

TEST_F(PoolWorld, PushingAnObjectNeverPulledGrowsTheFreeListAndCountsBelowZero) {
  GyroPoolManager& pools = Manager({Pool("Rocks", 1)});
  GameObject* stranger = scene.CreateObject("Stranger");
  // Push does not check that the object came from this pool: the count goes from 0 to -1 and the
  // free list from 1 to 2.
  pools.Push(0, stranger);
  EXPECT_EQ(PoolOf(0).activeInsances, -1);
  EXPECT_EQ(PoolOf(0).pooledObjects.size(), 2u);
  EXPECT_FALSE(stranger->activeSelf());
}

TEST_F(PoolWorld, FixedAmountRetiresTheOldestOnTheThirdPull) {
  ObjectPools limited = Pool("Rocks", 4, PoolSizeOptions::FixedSize, DeSpawnOptions::fixedAmount);
  limited.autoSpawner.deSpawning.fixedAmount = 2;
  GyroPoolManager& pools = Manager({limited});
  GameObject* first = pools.Pull(0);
  GameObject* second = pools.Pull(0);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_TRUE(second->activeSelf());
  // The limit is 2, so the third pull pushes the oldest back. One of the four prefilled objects is
  // still free, and the retired one queues behind it.
  GameObject* third = pools.Pull(0);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_TRUE(second->activeSelf());
  EXPECT_TRUE(third->activeSelf());
  EXPECT_EQ(PoolOf(0).pooledObjects.back().Get(), first) << "back to the end of the free list";
  EXPECT_EQ(PoolOf(0).activeInsances, 2);
  auto& record = PoolOf(0).autoSpawner.autoSpawnedObjects;
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record[0].Get(), second);
  EXPECT_EQ(record[1].Get(), third);
}

TEST_F(PoolWorld, ADestroyedPooledObjectLeavesTheRecordAndIsNeverPushed) {
  ObjectPools limited = Pool("Rocks", 3, PoolSizeOptions::FixedSize, DeSpawnOptions::fixedAmount);
  limited.autoSpawner.deSpawning.fixedAmount = 1;
  GyroPoolManager& pools = Manager({limited});
  GameObject* doomed = pools.Pull(0);
  // The raw pointer must not be used once the object is destroyed. The Ref turns empty instead,
  // which shows that the destruction has taken place.
  engine::Ref<GameObject> handle = doomed;
  scene.Destroy(doomed);
  Frame();
  ASSERT_FALSE(handle);
  // The record still begins with the destroyed object, which must be dropped rather than retired.
  GameObject* next = pools.Pull(0);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(PoolOf(0).pooledObjects.size(), 1u) << "nothing was pushed back";
  // The destroyed object was never pushed, so it still counts as active beside the new one. One
  // free copy remains of three: 3 - 2 = 1.
  EXPECT_EQ(PoolOf(0).activeInsances, 2);
  ASSERT_EQ(PoolOf(0).autoSpawner.autoSpawnedObjects.size(), 1u);
  EXPECT_EQ(PoolOf(0).autoSpawner.autoSpawnedObjects[0].Get(), next);
}

TEST_F(PoolWorld, ACopyDestroyedWhileFreeIsSkipped) {
  GyroPoolManager& pools = Manager({Pool("Rocks", 2)});
  // Destroys the front entry of the free list. The pull must pass over it to Rock1, which leaves
  // the list empty for the pull after that.
  scene.Destroy(PoolOf(0).pooledObjects[0].Get());
  Frame();
  GameObject* got = pools.Pull(0);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->name(), "Rock1");
  EXPECT_EQ(pools.Pull(0), nullptr);
}

TEST_F(PoolWorld, ANameTwoPoolsShareSelectsTheLowerId) {
  // An unrelated pool comes first, so the match has to be found by name at id 1 and not merely by
  // taking the first pool.
  GyroPoolManager& pools = Manager({Pool("Other", 1), Pool("Rocks", 1), Pool("Rocks", 1)});
  EXPECT_NE(pools.Pull("Rocks"), nullptr);
  EXPECT_EQ(PoolOf(1).activeInsances, 1);
  EXPECT_EQ(PoolOf(2).activeInsances, 0);
  EXPECT_EQ(pools.Pull("rocks"), nullptr) << "names match exactly";
}

// One call on the manager and the exact text it must print, line end included.
struct LogCase {
  const char* what;
  std::function<void(GyroPoolManager&)> act;
  std::string line;
};

TEST_F(PoolWorld, DiagnosticLinesGoToTheGameLogAsWorded) {
  // Both pools start with no objects, so a pull by a valid id goes straight to the empty-pool case
  // of its sizing rule.
  GyroPoolManager& pools = Manager({Pool("Rocks", 0), Pool("Sand", 0, PoolSizeOptions::FlexibleSize)});
  PoolOf(0).debugWarnings = true;
  PoolOf(1).debugWarnings = true;
  GameObject* stray = scene.CreateObject("Stray");
  const std::vector<LogCase> cases{
      {"pull, id too high", [](GyroPoolManager& m) { m.Pull(5); }, "There are no 5pools here\n"},
      {"pull, negative id", [](GyroPoolManager& m) { m.Pull(-1, Vec3(0), engine::kIdentityRotation); },
       "There are no -1pools here\n"},
      {"push, bad id", [stray](GyroPoolManager& m) { m.Push(2, stray); }, "There are no 2pools here\n"},
      {"unknown name", [](GyroPoolManager& m) { m.Pull("Gold"); }, "There are no pool named Gold here\n"},
      {"push, unknown name", [stray](GyroPoolManager& m) { m.Push("Gold", stray); },
       "There are no pool named Gold here\n"},
      {"empty fixed pool", [](GyroPoolManager& m) { m.Pull(0); },
       "The pool Rocks is empty and no new object will be instantiate.\n"},
      {"empty flexible pool", [](GyroPoolManager& m) { m.Pull(1); }, "Instantiated because pool is empty\n"},
  };
  // Output is captured separately for each case, so a call that prints a second line, or none,
  // fails under its own label.
  for (const LogCase& c : cases) {
    ::testing::internal::CaptureStdout();
    c.act(pools);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.line) << c.what;
  }
  EXPECT_TRUE(stray->activeSelf()) << "a push to no pool leaves the object as it is";
  PoolOf(0).debugWarnings = false;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(pools.Pull(0), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "the empty-pool lines need debugWarnings";
  // The failed pulls handed out nothing, so they must not have raised the count.
  EXPECT_EQ(PoolOf(0).activeInsances, 0);
}

TEST_F(PoolWorld, CreatePoolAddsAPoolFromTheAuthoringFields) {
  // The manager wakes with no pools, so whatever is in the list afterwards came from CreatePool.
  GyroPoolManager& pools = Manager({});
  pools.poolName = "Made";
  pools.prespawnAmount = 2;
  pools.objectPrefab = rock;
  pools.CreatePool();
  ASSERT_EQ(pools.objectPools.size(), 1u);
  EXPECT_EQ(PoolOf(0).poolName, "Made");
  EXPECT_EQ(PoolOf(0).poolSize, 2);
  EXPECT_EQ(PoolOf(0).objectPrefab, rock);
  // Filling happens as the manager wakes, which is already past here. The new pool therefore has
  // its size set to 2 but no objects yet.
  EXPECT_TRUE(PoolOf(0).pooledObjects.empty()) << "filled only when the manager is created";
}

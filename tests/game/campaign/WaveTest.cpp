/*
 * Checks the wave timer from its formula up to its place in a scene. WaveInterval turns a day
 * number into a wait, and a timer in the scene takes the day from the GameManager and counts that
 * wait down once. Timers and game values find each other through static references, so the order
 * in which components are added and started decides which one is current.
 */
#include <cmath>

#include "game/campaign/EnemyManager.h"
#include "game/campaign/GameManager.h"
#include "game/combat/CombatFixture.h"

using namespace combat_test;

struct DayCase {
  int day;
  float rounded;  // to a tenth of a second
};

class WaveInterval : public ::testing::TestWithParam<DayCase> {};

TEST_P(WaveInterval, FallsTowardFifteenSecondsAsTheDaysGoBy) {
  const DayCase c = GetParam();
  const float interval = EnemyManager::WaveInterval(c.day);
  // Rounds to a tenth before comparing: day 1 gives about 17.03, which becomes 17.0.
  EXPECT_FLOAT_EQ(std::round(interval * 10.0f) / 10.0f, c.rounded) << "day " << c.day << ": " << interval;
}

INSTANTIATE_TEST_SUITE_P(Days, WaveInterval,
                         ::testing::Values(DayCase{1, 17.0f}, DayCase{2, 15.9f}, DayCase{3, 15.5f}, DayCase{5, 15.3f},
                                           DayCase{10, 15.1f}));

TEST(WaveIntervalEdges, DayOneIsTheSumInSinglePrecisionAndDayZeroOrBelowIsEndless) {
  // The sum is about 0.028 + 7 + 10 = 17.028. The comparison is exact, so the float types and the
  // grouping of the additions matter.
  EXPECT_EQ(EnemyManager::WaveInterval(1), std::sin(1.0f) / 30.0f + (2.0f / std::pow(1.0f, 1.2f) + 5.0f) + 10.0f);
  EXPECT_TRUE(std::isinf(EnemyManager::WaveInterval(0)));
  // A negative number raised to 1.2 is not a number, so days below zero cannot simply go through
  // the same sum.
  EXPECT_TRUE(std::isinf(EnemyManager::WaveInterval(-3))) << "never a wait of no number";
}

struct Waves : CombatWorld {
  // The day is set before the batch ends and before any frame runs, so the timer's first frame
  // finds it.
  EnemyManager* Timer(int day) {
    scene.BeginBatch();
    Object("Values")->AddComponent<GameManager>()->day = day;
    EnemyManager* timer = Object("Waves")->AddComponent<EnemyManager>();
    scene.EndBatch();
    return timer;
  }
};

TEST_F(Waves, TheTimerWaitsTheIntervalOfTheDayOnce) {
  EnemyManager* timer = Timer(2);
  EXPECT_EQ(EnemyManager::enemyManager.Get(), timer);
  Frame();
  EXPECT_FLOAT_EQ(timer->CurrentInterval(), EnemyManager::WaveInterval(2));
  // Day 2 waits about 15.9 seconds, so the checks at 15.8 and 16.0 fall on either side of the end.
  Run(15.8f);
  EXPECT_FALSE(timer->waveEnded());
  Run(0.2f);
  EXPECT_TRUE(timer->waveEnded());
}

TEST_F(Waves, DayZeroWaitsForeverWithoutHarm) {
  EnemyManager* timer = Timer(0);
  Run(120.0f);
  EXPECT_TRUE(std::isinf(timer->CurrentInterval()));
  EXPECT_FALSE(timer->waveEnded());
}

TEST_F(Waves, WithoutGameValuesThereIsNoWave) {
  // The reference is static, so it is cleared by hand. The interval then stays 0, and that must
  // not count as a wait already over.
  GameManager::gameManager = nullptr;
  EnemyManager* timer = Object("Waves")->AddComponent<EnemyManager>();
  Run(20.0f);
  EXPECT_FALSE(timer->waveEnded());
  EXPECT_EQ(timer->CurrentInterval(), 0.0f);
}

TEST_F(Waves, TheArmyCommandRepublishesItsOwnReferenceWhenItStarts) {
  EnemyManager* timer = Timer(1);
  EnemyManager* other = Object("Other")->AddComponent<EnemyManager>();
  // The timer added last holds the shared reference, until the army command starts and puts its
  // own authored one back.
  EXPECT_EQ(EnemyManager::enemyManager.Get(), other);
  BaseDefanceManager* army = Army(1);
  Author(*army, "_enemyManager", RefTo("Waves"));
  Frame();
  EXPECT_EQ(EnemyManager::enemyManager.Get(), timer);

  BaseDefanceManager* unset = Object("Army2")->AddComponent<BaseDefanceManager>();
  (void)unset;
  Frame();
  EXPECT_EQ(EnemyManager::enemyManager.Get(), nullptr) << "an unset reference publishes nothing";
}

#include "game/campaign/GameManager.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/level/LevelCheck.h"

void GameManager::Awake() { gameManager = this; }

BOTFORGE_REGISTER_COMPONENT(GameManager, engine::Field("day", &GameManager::day),
                            engine::Field("money", &GameManager::money),
                            engine::Field("startWave", &GameManager::startWave));

// The wave interval divides by a power of the day: day 0 makes it endless and
// a negative day leaves it no number at all. The level still plays.
static void CheckDay(const engine::CheckedComponent& manager, engine::LevelCheckContext& level) {
  const std::optional<long long> day = manager.fields()["day"].Integer(0);
  if (!day || *day > 0) return;
  level.Warning(manager, "day",
                *day == 0 ? "day 0 makes the wave interval endless: the wave timer never ends"
                                          : "a negative day gives the wave interval no value: the wave timer never ends");
}
BOTFORGE_REGISTER_LEVEL_CHECK(GameManager, CheckDay);

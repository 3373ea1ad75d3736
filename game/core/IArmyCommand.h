// The army command as the fighters see it: soldiers report to it, it keeps
// one group of defenders per enemy building in the order they are fought, and
// the soldier that finds no defender left tells it the level is won. Lives
// here so that the fighters need not know the campaign.
#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/BuildClass.h"

class SoldierAIManager;

class IArmyCommand : public engine::Component {
 public:
  // The level's army command, set as it wakes; empty in a level without one.
  static inline engine::Ref<IArmyCommand> armyCommand;

  virtual void AddSoldier(SoldierAIManager* soldier) = 0;
  // The defender groups, one per enemy building, in the order they are fought.
  virtual std::vector<BuildClass>& Builds() = 0;
  // Shows the level-end screen, once however often it is told.
  virtual void LevelWon() = 0;
};

// An enemy building as its defenders see it. Lives here so that the
// defenders need not know the campaign.
#pragma once
#include "engine/scene/Component.h"

class EnemyAIManager;

class IEnemyBuilding : public engine::Component {
 public:
  // The army command's group that holds this building's defenders.
  virtual int GroupIndex() const = 0;
  // Gives a downed defender back to the pool it was pulled from; false for
  // a defender placed in the level.
  virtual bool TakeBack(EnemyAIManager& defender) = 0;
  // A defender is gone (downed or disabled): it leaves the building's list,
  // and a building left with none is seized.
  virtual void DefenderLeft(EnemyAIManager& defender) = 0;
};

// SelectToAttackTheBuild: a building's attack station, a hold-to-fill bar.
// One second of standing in it sends every waiting soldier to attack.
#pragma once
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "game/core/ISellectable.h"

class EnemyBuildManager;

class SelectToAttackTheBuild : public engine::Component, public ISellectable {
 public:
  void FillTheBar(PlayerController& playerController, bool playerIsHere) override;

  void Start() override;

 private:
  friend struct SelectToAttackTheBuildFields;
  engine::Routine Fill();

  engine::Ref<engine::Image> processBar;
  bool _playerIsHere = false;
  engine::Ref<EnemyBuildManager> enemyBuild;
  bool tutorialMode = false;
};

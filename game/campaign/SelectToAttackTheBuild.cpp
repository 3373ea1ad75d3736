/*
 * Turns a player's stay at the station into one attack order. FillTheBar records whether the
 * player is there and starts Fill, which advances the bar by one StepTheBar and then restarts
 * itself, fires the order or empties the bar. _playerIsHere is how a running Fill learns that the
 * player has left.
 */
#include "game/campaign/SelectToAttackTheBuild.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "game/campaign/BaseDefanceManager.h"
#include "game/campaign/EnemyBuildManager.h"

void SelectToAttackTheBuild::Start() { enemyBuild = gameObject().GetComponentInParent<EnemyBuildManager>(); }

void SelectToAttackTheBuild::FillTheBar(PlayerController& /*playerController*/, bool playerIsHere) {
  _playerIsHere = playerIsHere;
  if (playerIsHere) engine::StartRoutine(*this, Fill());
}

engine::Routine SelectToAttackTheBuild::Fill() {
  co_await StepTheBar(processBar);
  // Looked up after the wait, during which the image may have gone.
  engine::Image* bar = processBar.Get();
  if (!bar) co_return;
  if (bar->fillAmount() >= 1.0f) {
    // Emptied even when no army command exists. Fill does not restart after a full bar, so another
    // order needs a new FillTheBar call.
    bar->SetFillAmount(0.0f);
    BaseDefanceManager* army = BaseDefanceManager::baseDefanceManager.Get();
    if (!army) co_return;
    if (tutorialMode) engine::StartRoutine(*this, army->GoNextScene());
    army->AttackPosition();
  } else if (_playerIsHere) {
    engine::StartRoutine(*this, Fill());
  } else {
    bar->SetFillAmount(0.0f);
  }
}

struct SelectToAttackTheBuildFields {
  using S = SelectToAttackTheBuild;
  static bool Register() {
    return engine::RegisterComponent<S>("SelectToAttackTheBuild", engine::Field("processBar", &S::processBar),
                                        engine::Field("_playerIsHere", &S::_playerIsHere),
                                        engine::Field("enemyBuild", &S::enemyBuild),
                                        engine::Field("tutorialMode", &S::tutorialMode));
  }
};
[[maybe_unused]] static const bool botforge_registered_SelectToAttackTheBuild = SelectToAttackTheBuildFields::Register();

/*
 * Publishes itself as the army command, then turns the enemy buildings found in the scene into a
 * sorted list of defender groups. The list of waiting soldiers is the shared state: adding a
 * soldier hands out the next post, target and movement orders go through the same list, and the
 * attack order empties it. Winning runs a delayed routine that shows the end screen, whose control
 * loads the next scene.
 */
#include "game/campaign/BaseDefanceManager.h"

#include <algorithm>
#include <string>

#include "engine/level/SceneManager.h"
#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/trace/Trace.h"
#include "game/campaign/EnemyBuildManager.h"
#include "game/campaign/EnemyManager.h"
#include "game/combat/EnemyAIManager.h"
#include "game/combat/SoldierAIManager.h"

void BaseDefanceManager::Awake() {
  baseDefanceManager = this;
  armyCommand = this;
}

void BaseDefanceManager::Start() {
  EnemyManager::enemyManager = _enemyManager;
  // Overwrites whatever value the registered field held, so the counter's right-hand number is
  // this constant.
  soldierCount = kShownSoldierLimit;
  FindEnemyBuild();
}

void BaseDefanceManager::FindEnemyBuild() {
  std::vector<EnemyBuildManager*> found = scene().FindObjectsOfType<EnemyBuildManager>();
  // Squared distance sorts the same as distance: (3,0,4) gives 25 and comes before (0,0,6) with
  // 36. Buildings at equal distance keep the order they were found in.
  std::stable_sort(found.begin(), found.end(), [](EnemyBuildManager* a, EnemyBuildManager* b) {
    const engine::Vec3 pa = a->transform().position(), pb = b->transform().position();
    return glm::dot(pa, pa) < glm::dot(pb, pb);
  });
  for (size_t i = 0; i < found.size(); ++i) {
    builds.emplace_back();
    // A building's index must equal the slot of its group in builds. Entries are appended but
    // addressed by i, so this relies on builds being empty beforehand.
    found[i]->index = static_cast<int>(i);
    for (auto& defender : found[i]->enemyAIManagers) builds[i].enemies.push_back(engine::Ref<AIManager>(defender.Get()));
  }
}

void BaseDefanceManager::Update() {
  if (soldierCountText)
    soldierCountText->SetText(std::to_string(soldierList.size()) + "/" + std::to_string(soldierCount));
}

void BaseDefanceManager::AddSoldier(SoldierAIManager* aIManager) {
  soldierList.push_back(aIManager);
  // The post follows from the list size: the first soldier gets 0, and after an attack order has
  // cleared the list, numbering starts at 0 again. A soldier without a post still stays listed and
  // receives orders.
  const size_t post = soldierList.size() - 1;
  // More soldiers than posts: the extra ones wait where they were made.
  if (post >= soldierPositions.size() || !soldierPositions[post]) return;
  aIManager->basePosition = soldierPositions[post];
  if (aIManager->agent) aIManager->agent->SetDestination(soldierPositions[post]->transform().position());
}

void BaseDefanceManager::AttackPosition() {
  for (auto& soldier : soldierList)
    if (soldier) soldier->isAttackPosition = true;
  // Soldiers sent off no longer count as waiting. AddTarget and GoToTarget walk this same list, so
  // they reach these soldiers only if called before this.
  soldierList.clear();
}

void BaseDefanceManager::AddTarget(engine::GameObject* target) {
  for (auto& soldier : soldierList)
    if (soldier) soldier->enemiesInRange.push_back(target);
}

void BaseDefanceManager::GoToTarget(engine::Transform& target) {
  for (auto& soldier : soldierList)
    if (soldier && soldier->agent) soldier->agent->SetDestination(target.position());
}

engine::Routine BaseDefanceManager::GoNextScene() {
  co_await engine::Wait(kLevelEndDelay);
  // Checked after the wait because several wins may be reported during the delay, each with its
  // own routine. The first to wake sets the flag and the others end here.
  if (GameOverEffect) co_return;
  if (GameOverUI) GameOverUI->SetActive(true);
  if (VictorySound) VictorySound->Play();
  if (KonfetiFX) KonfetiFX->Play();
  if (FireWorksFX) FireWorksFX->Play();
  GameOverEffect = true;
  engine::Trace::Event("level_won", {{"level", scene().name()}, {"buildIndex", scene().buildIndex()}});
}

void BaseDefanceManager::NextSceneBut() {
  if (nextLevelStarted) return;
  // Set before loading, so a second tap while the scene loads does nothing.
  nextLevelStarted = true;
  engine::SceneManager* scenes = engine::SceneManager::Current();
  if (!scenes) return;
  // With five scenes, index 4 gives 5, which wraps to 0.
  int next = scene().buildIndex() + 1;
  // After the last level the campaign starts over from the first.
  if (next >= scenes->sceneList().count()) next = 0;
  scenes->LoadSceneAsync(next);
}

struct BaseDefanceManagerFields {
  using B = BaseDefanceManager;
  static bool Register() {
    return engine::RegisterComponent<B>(
        "BaseDefanceManager", engine::Field("processBar", &B::processBar),
        engine::Field("_playerIsHere", &B::_playerIsHere), engine::Field("soldierList", &B::soldierList),
        engine::Field("attackPoint", &B::attackPoint), engine::Field("soldiersParent", &B::soldiersParent),
        engine::Field("_enemyManager", &B::_enemyManager),
        engine::Field("nextLevel", &B::nextLevel), engine::Field("soldierPositions", &B::soldierPositions),
        engine::Field("soldierCountText", &B::soldierCountText), engine::Field("soldierCount", &B::soldierCount),
        engine::Field("builds", &B::builds), engine::Field("nextLevelStarted", &B::nextLevelStarted),
        engine::Field("GameOverEffect", &B::GameOverEffect), engine::Field("GameOverUI", &B::GameOverUI),
        engine::Field("KonfetiFX", &B::KonfetiFX), engine::Field("FireWorksFX", &B::FireWorksFX),
        engine::Field("VictorySound", &B::VictorySound), engine::Operation("NextSceneBut", &B::NextSceneBut));
  }
};
// The initializer performs the registration during static initialization, so no code has to call
// Register.
[[maybe_unused]] static const bool botforge_registered_BaseDefanceManager = BaseDefanceManagerFields::Register();

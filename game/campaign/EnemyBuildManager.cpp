#include "game/campaign/EnemyBuildManager.h"

#include "engine/level/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/campaign/BaseDefanceManager.h"
#include "game/combat/EnemyAIManager.h"
#include "game/resources/AutoMiner.h"

namespace {

engine::MeshRenderer* RendererOf(const engine::Ref<engine::GameObject>& object) {
  return object ? object->GetComponent<engine::MeshRenderer>() : nullptr;
}

constexpr float kTileSeconds = 10.0f;
constexpr float kFlagSeconds = 3.0f;
constexpr float kFlagLowHeight = 2.0f;
constexpr float kFlagHighHeight = 7.0f;

}  // namespace

void EnemyBuildManager::Start() {
  _renderHex = RendererOf(Hex1);
  _renderHex2 = RendererOf(Hex2);
  _renderHex3 = RendererOf(Hex3);
  _Flag = RendererOf(flag);
}

void EnemyBuildManager::SeizeBulding() {
  if (openObject)
    if (auto* miner = openObject->GetComponent<AutoMiner>()) miner->SetEnabled(true);
  GainArea();
  if (chestPrefab) chestPrefab->SetActive(true);
  if (WinPartical) WinPartical->Play();
}

void EnemyBuildManager::GainArea() {
  for (engine::MeshRenderer* tile : {_renderHex.Get(), _renderHex2.Get(), _renderHex3.Get()}) {
    if (!tile) continue;
    engine::Tweens::Color(
        *tile, [tile] { return tile->material().GetColor("_BaseColor"); },
        [tile](const engine::Vec4& c) { tile->material().SetColor("_BaseColor", c); }, kSeizedColor, kTileSeconds);
  }
  engine::GameObject* pole = flag.Get();
  if (!pole) return;
  engine::Tweens::MoveY(pole->transform(), kFlagLowHeight, kFlagSeconds).OnComplete([this] {
    ChangeFlag();
    if (flag) engine::Tweens::MoveY(flag->transform(), kFlagHighHeight, kFlagSeconds);
  });
}

void EnemyBuildManager::ChangeFlag() {
  if (_Flag) _Flag->material().SetTexture("_MainTex", newFlagTex);
}

void EnemyBuildManager::SelectBuilt() {
  BaseDefanceManager* army = BaseDefanceManager::baseDefanceManager.Get();
  if (!army) return;
  for (auto& defender : enemyAIManagers)
    if (defender) army->AddTarget(&defender->gameObject());
}

engine::Transform* EnemyBuildManager::TargetPoint() { return targetPoint ? &targetPoint->transform() : nullptr; }

struct EnemyBuildManagerFields {
  using B = EnemyBuildManager;
  static bool Register() {
    return engine::RegisterComponent<B>(
        "EnemyBuildManager", engine::Field("enemyAIManagers", &B::enemyAIManagers), engine::Field("index", &B::index),
        engine::Field("maxLiveEnemyCount", &B::maxLiveEnemyCount), engine::Field("spawnPoint", &B::spawnPoint),
        engine::Field("spawnInterval", &B::spawnInterval), engine::Field("isFight", &B::isFight),
        engine::Field("targetPoint", &B::targetPoint), engine::Field("attackBar", &B::attackBar),
        engine::Field("hpCanvas", &B::hpCanvas), engine::Field("health", &B::health),
        engine::Field("openObject", &B::openObject), engine::Field("Hex1", &B::Hex1), engine::Field("Hex2", &B::Hex2),
        engine::Field("Hex3", &B::Hex3), engine::Field("_renderHex", &B::_renderHex),
        engine::Field("_renderHex2", &B::_renderHex2), engine::Field("_renderHex3", &B::_renderHex3),
        engine::Field("_Flag", &B::_Flag), engine::Field("flag", &B::flag), engine::Field("newFlagTex", &B::newFlagTex),
        engine::Field("chestPosition", &B::chestPosition), engine::Field("chestPrefab", &B::chestPrefab),
        engine::Field("WinPartical", &B::WinPartical));
  }
};
[[maybe_unused]] static const bool botforge_registered_EnemyBuildManager = EnemyBuildManagerFields::Register();

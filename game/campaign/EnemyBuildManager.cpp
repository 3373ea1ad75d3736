/*
 * Runs an enemy building from its first reinforcement to its seizure. Start caches the renderers
 * and, when reinforce is set, begins a routine that restarts itself and tops up the defenders from
 * pool 0. enemyAIManagers holds the authored and the pulled defenders, while reinforcements holds
 * just the pulled ones, which have to go back to the pool. Departures come in through
 * DefenderLeft, and an empty list leads to SeizeBulding, which returns the pulled defenders before
 * it starts the tiles, flag, chest and miner.
 */
#include "game/campaign/EnemyBuildManager.h"

#include <algorithm>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/level/LevelCheck.h"
#include "engine/scene/Scene.h"
#include "engine/trace/Trace.h"
#include "engine/tween/Tweens.h"
#include "game/campaign/BaseDefanceManager.h"
#include "game/combat/EnemyAIManager.h"
#include "game/pool/GyroPoolManager.h"
#include "game/resources/AutoMiner.h"

namespace {

// Null for an unset object, so GainArea and ChangeFlag test what Start stored before using it.
engine::MeshRenderer* RendererOf(const engine::Ref<engine::GameObject>& object) {
  return object ? object->GetComponent<engine::MeshRenderer>() : nullptr;
}

// The flag takes 3 s down and 3 s up, so it is done 4 s before the tiles finish their 10 s fade.
constexpr float kTileSeconds = 10.0f;
constexpr float kFlagSeconds = 3.0f;
constexpr float kFlagLowHeight = 2.0f;
constexpr float kFlagHighHeight = 7.0f;

}  // namespace

void EnemyBuildManager::Start() {
  // Read just once: if no pool manager has set itself by now, Reinforce and TakeBack do nothing
  // for the rest of the level.
  poolManager = GyroPoolManager::poolManager;
  _renderHex = RendererOf(Hex1);
  _renderHex2 = RendererOf(Hex2);
  _renderHex3 = RendererOf(Hex3);
  _Flag = RendererOf(flag);
  if (reinforce) engine::StartRoutine(*this, SpawnEnemy("EnemyType1", spawnInterval));
}

engine::Routine EnemyBuildManager::SpawnEnemy(std::string poolName, int _spawnInterval) {
  co_await engine::Wait(static_cast<float>(_spawnInterval));
  // Tested after the wait, so a building seized meanwhile gets no late defender and the chain of
  // routines ends here.
  if (isSeized) co_return;
  // Counts authored and pulled defenders together and adds at most one per interval. With a limit
  // of 3 and 1 defender left, it takes two intervals to fill up.
  if (static_cast<int>(enemyAIManagers.size()) < maxLiveEnemyCount) Reinforce();
  // Restarts even at the limit, so that a defender lost later is replaced. The next wait uses the
  // spawnInterval field as it is now, not the value passed in.
  engine::StartRoutine(*this, SpawnEnemy(std::move(poolName), spawnInterval));
}

// The new defender joins the building's list and, once the army command has
// made its groups, the building's group, so that soldiers fight it too.
void EnemyBuildManager::Reinforce() {
  GyroPoolManager* pools = poolManager.Get();
  if (!pools || !spawnPoint) return;
  engine::Transform& at = spawnPoint->transform();
  engine::GameObject* pulled = pools->Pull(0, at.position(), at.rotation());
  if (!pulled) return;
  EnemyAIManager* defender = pulled->GetComponent<EnemyAIManager>();
  if (!defender) {
    // An object that cannot defend goes straight back, so the pool does not lose it.
    pools->Push(0, pulled);
    return;
  }
  defender->JoinAsReinforcement(*this);
  engine::Trace::Event("reinforcement_arrived", {{"object", pulled->IdInScene()}, {"building", gameObject().IdInScene()}});
  enemyAIManagers.push_back(defender);
  // This entry is what lets TakeBack and ReturnReinforcements tell a pulled defender from an
  // authored one.
  reinforcements.push_back(pulled);
  BaseDefanceManager* army = BaseDefanceManager::baseDefanceManager.Get();
  // An index outside the army's builds leaves the defender out of the group, but it still counts
  // for this building.
  if (army && index >= 0 && static_cast<size_t>(index) < army->builds.size())
    army->builds[static_cast<size_t>(index)].enemies.push_back(engine::Ref<AIManager>(defender));
}

// False means nothing was changed: the defender was not pulled by this building, was already given
// back, or there is no pool manager.
bool EnemyBuildManager::TakeBack(EnemyAIManager& defender) {
  auto it = std::find(reinforcements.begin(), reinforcements.end(), &defender.gameObject());
  GyroPoolManager* pools = poolManager.Get();
  if (it == reinforcements.end() || !pools) return false;
  // Must come before the push: switching the object off can empty the defender list and seize the
  // building, and ReturnReinforcements would then work on this same list.
  reinforcements.erase(it);
  pools->Push(0, &defender.gameObject());  // switching it off takes it off the lists
  return true;
}

// A defender that is not listed removes nothing, but the test for an empty list still runs.
void EnemyBuildManager::DefenderLeft(EnemyAIManager& defender) {
  auto it = std::find(enemyAIManagers.begin(), enemyAIManagers.end(), &defender);
  if (it != enemyAIManagers.end()) enemyAIManagers.erase(it);
  // Runs on every disable: an empty list seizes the building (again).
  if (enemyAIManagers.empty()) SeizeBulding();
}

// Once seized, the building's pulled defenders still standing go back too.
void EnemyBuildManager::ReturnReinforcements() {
  std::vector<engine::Ref<engine::GameObject>> standing;
  // Emptying the member first keeps the loop on a list of its own, whatever the pushes set off,
  // and a repeated seizure finds nothing left to return.
  standing.swap(reinforcements);
  GyroPoolManager* pools = poolManager.Get();
  for (auto& object : standing) {
    engine::GameObject* o = object.Get();
    // Objects that are gone or already switched off are passed over, so none is pushed a second
    // time.
    if (!o || !pools || !o->activeSelf()) continue;
    // Off this building first, so that leaving does not seize it again.
    if (auto* defender = o->GetComponent<EnemyAIManager>()) defender->buildManager = nullptr;
    pools->Push(0, o);
  }
}

void EnemyBuildManager::SeizeBulding() {
  // A level being unloaded switches its defenders off: that is no conquest.
  if (scene().unloading()) return;
  engine::Trace::Event("building_seized", {{"object", gameObject().IdInScene()}});
  // A reinforcement routine still waiting sees this when its wait ends and stops.
  isSeized = true;
  ReturnReinforcements();
  if (openObject)
    if (auto* miner = openObject->GetComponent<AutoMiner>()) miner->SetEnabled(true);
  GainArea();
  if (chestPrefab) chestPrefab->SetActive(true);
  if (WinPartical) WinPartical->Play();
}

// Starts the tile fades and the flag's move and returns at once; the tweens play on by themselves.
// A missing tile is skipped, and a missing flag leaves just the fades.
void EnemyBuildManager::GainArea() {
  for (engine::MeshRenderer* tile : {_renderHex.Get(), _renderHex2.Get(), _renderHex3.Get()}) {
    if (!tile) continue;
    // The fade starts from the tile's present colour, so a second seizure of a green tile shows no
    // change.
    engine::Tweens::Color(
        *tile, [tile] { return tile->material().GetColor("_BaseColor"); },
        [tile](const engine::Vec4& c) { tile->material().SetColor("_BaseColor", c); }, kSeizedColor, kTileSeconds);
  }
  engine::GameObject* pole = flag.Get();
  if (!pole) return;
  // The picture changes between the two moves, with the flag at its lowest. The flag is looked up
  // again there, since it may have gone during the 3 s descent.
  engine::Tweens::MoveY(pole->transform(), kFlagLowHeight, kFlagSeconds).OnComplete([this] {
    ChangeFlag();
    if (flag) engine::Tweens::MoveY(flag->transform(), kFlagHighHeight, kFlagSeconds);
  });
}

void EnemyBuildManager::ChangeFlag() {
  if (_Flag) _Flag->material().SetTexture("_MainTex", newFlagTex);
}

// Hands each defender that still exists to the army command as a target; without an army command
// nothing is selected.
void EnemyBuildManager::SelectBuilt() {
  BaseDefanceManager* army = BaseDefanceManager::baseDefanceManager.Get();
  if (!army) return;
  for (auto& defender : enemyAIManagers)
    if (defender) army->AddTarget(&defender->gameObject());
}

engine::Transform* EnemyBuildManager::TargetPoint() { return targetPoint ? &targetPoint->transform() : nullptr; }

// A friend of the class, because most of the registered fields are private.
struct EnemyBuildManagerFields {
  using B = EnemyBuildManager;
  // poolManager is not registered, as Start looks it up at run time.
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
        engine::Field("WinPartical", &B::WinPartical), engine::Field("reinforce", &B::reinforce),
        engine::Field("isSeized", &B::isSeized), engine::Field("reinforcements", &B::reinforcements));
  }
};
// Initialized for the side effect of registering; nothing reads the value, hence maybe_unused.
[[maybe_unused]] static const bool botforge_registered_EnemyBuildManager = EnemyBuildManagerFields::Register();

// A reinforcing building takes its defenders from pool 0, so the level's
// pool manager must hold a defender template there, and they need a place.
static void CheckReinforcements(const engine::CheckedComponent& building, engine::LevelCheckContext& level) {
  const engine::JsonView fields = building.fields();
  if (!fields["reinforce"].Bool(false)) return;
  if (fields["spawnPoint"].IsNull())
    level.Error(building, "spawnPoint", "a reinforcing building needs a spawn point for its new defenders");
  // A missing interval reads as 0 and is reported too.
  if (fields["spawnInterval"].Number(0) <= 0)
    level.Error(building, "spawnInterval", "a reinforcing building needs a spawn interval of at least 1 second");
  // Built on the first call and shared by the checks of all buildings.
  static const engine::ComponentQuery defender = engine::QueryFor<EnemyAIManager>();
  for (const engine::CheckedComponent* pools : level.Components("GyroPoolManager")) {
    const engine::JsonView list = pools->fields()["objectPools"];
    if (list.empty()) continue;
    const engine::LevelDocument* tmpl = level.Template(list[0]["objectPrefab"].json());
    // One fitting pool manager is enough. The error below is reached when none fits, which
    // includes a level without any.
    if (tmpl && level.TemplateHas(*tmpl, defender)) return;
  }
  level.Error(building, "reinforce",
              "reinforcements come from pool 0 of a GyroPoolManager, and the level has no pool 0 holding a "
              "defender (EnemyAIManager) template");
}
BOTFORGE_REGISTER_LEVEL_CHECK(EnemyBuildManager, CheckReinforcements);

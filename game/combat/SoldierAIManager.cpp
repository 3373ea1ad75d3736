/*
 * Drives a soldier through waiting, attacking and losing limbs. Start saves the starting health
 * and joins the army command; Update takes a target from the army's buildings, closes in and fires
 * once ordered to attack. TakeHit turns lost health into a number of limbs and has
 * SelectRandomPart choose them, or starts the loss of every remaining part at zero health.
 * BodyPartManager carries out each loss, and its noLeg and isHandDestroyed flags feed back into
 * when the soldier may fire and which limb goes next.
 */
#include "game/combat/SoldierAIManager.h"

#include "engine/input/Input.h"
#include "engine/reflect/ComponentRegistry.h"
#include "engine/math/Random.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/combat/BodyPartManager.h"
#include "game/core/IArmyCommand.h"

namespace {
// Soldiers of a level without an army command have no buildings to fight.
std::vector<BuildClass> noBuilds;
}  // namespace

void SoldierAIManager::Start() {
  // Must be saved before the first hit, because TakeHit measures quarters of this value.
  startHealth = health;
  _bodyPartManager = gameObject().GetComponent<BodyPartManager>();
  animator = gameObject().GetComponentInChildren<engine::Animator>();
  agent = gameObject().GetComponent<engine::NavMeshAgent>();
  if (IArmyCommand* army = IArmyCommand::armyCommand.Get()) army->AddSoldier(this);
}

void SoldierAIManager::Update() {
  IArmyCommand* army = IArmyCommand::armyCommand.Get();
  const bool hasTarget = SelectTarget(army ? &army->Builds() : &noBuilds);
  if (hasTarget && isAttackPosition) {
    GotoTarget(_targetEnemy->transform().position());
    // Within range the soldier turns and fires; isActiceFire keeps one Fire routine from being
    // started over another.
    if (CheckArrive(range)) {
      TurnToward(_targetEnemy->transform().position());
      if (!isActiceFire && MayFire()) engine::StartRoutine(*this, Fire(fireRate, _targetEnemy));
    }
  } else if (_targetEnemy) {
    CheckArrive();  // walking to the post
  } else if (army) {
    // No defender left anywhere: the level is won; the routine shows it once.
    army->LevelWon();
  }
  if (engine::Input::GetKeyDown(engine::Key::K)) TakeHit(transform(), kTestKeyDamage);
}

bool SoldierAIManager::MayFire() const {
  const BodyPartManager* parts = _bodyPartManager.Get();
  // A legless robot fires only while it is not running.
  return !parts || !parts->noLeg || !animator || !animator->GetBool("isRun");
}

void SoldierAIManager::TakeHit(engine::Transform& /*point*/, int hitDamage) {
  engine::Tweens::ShakeScale(transform(), 0.2f, 0.125f, 1, 1.0f, true);
  health -= static_cast<float>(hitDamage);
  BodyPartManager* parts = _bodyPartManager.Get();
  if (!parts) return;
  if (health > 0.0f) {
    // Counts the whole quarters lost so far, not those of this hit. From 100, three hits of 8 give
    // 24 / 25 = 0 limbs, and the fourth gives 32 / 25 = 1. The test above it prevents a division
    // by zero.
    if (startHealth > 0.0f) SelectRandomPart(static_cast<int>((startHealth - health) / (startHealth * 0.25f)));
    return;
  }
  // Exactly 0 counts as dead here. Skipping parts whose loss has begun lets further hits arrive
  // without starting a loss twice.
  for (size_t i = 0; i < parts->bodyTypeHealths.size(); ++i)
    if (!parts->bodyTypeHealths[i].isDestroyed) parts->DestrotBodyPart(static_cast<int>(i));
}

// Takes the total that should be gone and knocks off only the difference: a total of 2 with 1
// already lost costs one more limb. Needs a BodyPartManager, which TakeHit has checked.
void SoldierAIManager::SelectRandomPart(int shouldDestroyPart) {
  BodyPartManager& parts = *_bodyPartManager;
  auto destroyed = [&](int i) {
    return static_cast<size_t>(i) >= parts.bodyTypeHealths.size() ||
           parts.bodyTypeHealths[static_cast<size_t>(i)].isDestroyed;
  };
  auto isLeg = [](int i) { return i == static_cast<int>(BodyParts::LeftLeg) || i == static_cast<int>(BodyParts::RightLeg); };
  for (int k = 0; k < shouldDestroyPart - _destroyedPart; ++k) {
    // Read afresh for each limb, since the loss just started may have changed it; once set, only
    // legs qualify.
    const bool legsOnly = parts.isHandDestroyed;
    auto acceptable = [&](int i) { return !destroyed(i) && (!legsOnly || isLeg(i)); };
    bool any = false;
    for (int i = 2; i <= 5; ++i) any = any || acceptable(i);
    if (!any) break;  // nothing left to knock off (not reachable with 3 limbs lost at most)
    // Redraws until the pick is acceptable. The scan above proved that one exists, without which
    // this loop would not end.
    int i = engine::Random::Range(2, 6);
    while (!acceptable(i)) i = engine::Random::Range(2, 6);
    parts.DestrotBodyPart(i);
  }
  _destroyedPart = shouldDestroyPart;
}

void SoldierAIManager::ChangeGunPosition(engine::Transform& point) {
  engine::GameObject* g = gun.Get();
  if (!g) return;
  g->transform().SetParent(&point, true);
  // Parenting keeps the gun where it was, so it is then snapped to the mount's position and
  // rotation.
  g->transform().SetPositionAndRotation(point.position(), point.rotation());
}

struct SoldierAIManagerFields {
  static bool Register() {
    return engine::RegisterComponent<SoldierAIManager>(
        "SoldierAIManager", BOTFORGE_AIMANAGER_FIELDS,
        engine::Field("_destroyedPart", &SoldierAIManager::_destroyedPart),
        engine::Field("index", &SoldierAIManager::index),
        engine::Field("startHealth", &SoldierAIManager::startHealth),
        engine::Field("_bodyPartManager", &SoldierAIManager::_bodyPartManager),
        engine::Field("player", &SoldierAIManager::player), engine::Field("gun", &SoldierAIManager::gun),
        engine::Field("isAttackPosition", &SoldierAIManager::isAttackPosition),
        engine::Field("basePosition", &SoldierAIManager::basePosition));
  }
};
[[maybe_unused]] static const bool botforge_registered_SoldierAIManager = SoldierAIManagerFields::Register();

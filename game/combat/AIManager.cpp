/*
 * Moves a unit, picks its target and fires at it. SelectTarget keeps a target that is still active
 * and otherwise draws one at random into _targetEnemy, from the building groups or from
 * enemiesInRange. Fire is a routine that restarts itself with the target it was given, so a later
 * change of _targetEnemy does not redirect it. isActiceFire stays true for as long as that chain
 * runs.
 */
#include "game/combat/AIManager.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/math/Random.h"
#include "engine/math/Rotation.h"
#include "engine/scene/Scene.h"
#include "game/combat/ParticleCollisionInstance.h"

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

void AIManager::GotoTarget(const Vec3& point) {
  if (agent) agent->SetDestination(point);
}

// A unit made without a nav agent never arrives; one without an animator
// simply shows no run.
void AIManager::SetRun(bool running) {
  if (animator) animator->SetBool("isRun", running);
}

// True just when there is a path with less than arriveRange left. The path is kept, so a unit
// whose target moves off can resume; at exactly arriveRange nothing changes.
bool AIManager::CheckArrive(float arriveRange) {
  engine::NavMeshAgent* a = agent.Get();
  if (!a) return false;
  const float d = a->remainingDistance();
  if (a->hasPath() && d < arriveRange) {
    SetRun(false);
    a->Stop();
    return true;
  }
  if (a->hasPath() && d > arriveRange) {
    a->Resume();
    SetRun(true);
  }
  return false;
}

void AIManager::CheckArrive() {
  engine::NavMeshAgent* a = agent.Get();
  if (!a) return;
  const float d = a->remainingDistance();
  if (a->hasPath() && d < 0.5f) {
    SetRun(false);
    a->Stop();
    // Unlike the ranged version, this one gives up the path, as the destination itself has been
    // reached.
    a->ResetPath();
  } else if (a->hasPath() && d > 0.25f) {
    a->Resume();
    SetRun(true);
  }
}

// A target switched off (a defender given back to its pool) is gone for the fight.
static bool InFight(const GameObject* unit) { return unit && unit->activeInHierarchy(); }

bool AIManager::SelectTarget(std::vector<BuildClass>* builds) {
  if (InFight(_targetEnemy.Get())) return true;
  return builds ? SelectFromBuilds(*builds) : SelectFromRange();
}

// Groups are tried in order, so a later one is reached when the earlier ones are empty or gave no
// unit. Dead references stay listed and make a draw miss; the limit on draws ends the search in a
// group that holds nothing else.
bool AIManager::SelectFromBuilds(std::vector<BuildClass>& builds) {
  for (BuildClass& group : builds) {
    for (int tries = 0; tries < kMaxDrawsPerGroup && !group.enemies.empty(); ++tries) {
      const int i = engine::Random::Range(0, static_cast<int>(group.enemies.size()));
      if (AIManager* unit = group.enemies[static_cast<size_t>(i)].Get()) {
        _targetEnemy = &unit->gameObject();
        return true;
      }
    }
  }
  _targetEnemy = nullptr;
  return false;
}

bool AIManager::SelectFromRange() {
  if (enemiesInRange.empty()) {
    _targetEnemy = nullptr;
    return false;
  }
  const int i = engine::Random::Range(0, static_cast<int>(enemiesInRange.size()));
  GameObject* entry = enemiesInRange[static_cast<size_t>(i)].Get();
  if (!entry) {
    // A dead entry is dropped and the call fails, even if others remain; the next call draws again
    // from the shorter list.
    enemiesInRange.erase(enemiesInRange.begin() + i);
    return false;
  }
  _targetEnemy = entry;
  return true;
}

engine::Routine AIManager::Fire(float _fireRate, Ref<GameObject> target) {
  isActiceFire = true;
  // The wait comes first, so _fireRate is the seconds before each shot, the first included: 0.5
  // gives about two shots a second.
  co_await engine::Wait(_fireRate);
  GameObject* targetObject = target.Get();
  ITargetable* targetable = InFight(targetObject) ? targetObject->GetComponentInParent<ITargetable>() : nullptr;
  engine::Transform* aimPoint = targetable ? targetable->TargetPoint() : nullptr;
  if (!aimPoint) {
    // The one place where the chain ends, when the target is gone, inactive or without an aim
    // point.
    isActiceFire = false;
    co_return;
  }
  // For a soldier CheckArrive also steers: out of range it runs on, and this round passes without
  // a shot.
  if (!isSoldier || CheckArrive(range)) Shoot(*aimPoint);
  engine::StartRoutine(*this, Fire(_fireRate, target));
}

void AIManager::Shoot(engine::Transform& aimPoint) {
  if (!bullet || !firePoint) return;
  const Vec3 from = firePoint->transform().position();
  // Shots are made and destroyed many times a second: their copies are reused.
  GameObject* shot = scene().InstantiateRecycled(bullet, from, engine::kIdentityRotation);
  auto* projectile = shot ? shot->GetComponent<ParticleCollisionInstance>() : nullptr;
  if (!projectile) return;
  projectile->Setup(engine::Normalized(aimPoint.position() - from), aimPoint);
  projectile->damage = damage;
}

engine::Transform* AIManager::TargetPoint() { return hitPoint ? &hitPoint->transform() : nullptr; }

void AIManager::TurnToward(const Vec3& targetPosition) {
  Vec3 flat = targetPosition - transform().position();
  flat.y = 0.0f;
  if (engine::IsZero(flat)) return;  // no direction to face
  const engine::Quat current = transform().rotation();
  const engine::Quat look = engine::LookRotation(flat);
  // A quaternion and its negative are the same rotation, hence the absolute value.
  if (std::abs(glm::dot(current, look)) > 1.0f - 1e-7f) return;  // already facing it
  // At 60 frames a second this is about 0.033 of the remaining turn per frame; the cap stops a
  // frame longer than 0.5 s from turning past the target.
  const float t = std::min(2.0f * scene().clock().deltaTime(), 1.0f);
  transform().SetRotation(engine::Slerp(current, look, t));
}

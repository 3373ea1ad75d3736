/*
 * Turns particle collisions into damage and impact effects, and sees to the projectile's own
 * removal. Setup aims it, and OnParticleCollision hurts the unit touched, then has PlaceEffect put
 * a copy of each effect at each collision point. The hit_ flag decides which way the projectile
 * goes: by Update when its particles die without a hit, or by a timer after a collision.
 */
#include "game/combat/ParticleCollisionInstance.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/math/Euler.h"
#include "engine/scene/Scene.h"
#include "game/combat/EnemyAIManager.h"
#include "game/combat/SoldierAIManager.h"

using engine::Vec3;

void ParticleCollisionInstance::Start() { part = gameObject().GetComponent<engine::ParticleSystem>(); }

void ParticleCollisionInstance::Update() {
  // A shot that never hit anything goes once its particles are gone, so that
  // misses do not pile up in a long battle.
  const engine::ParticleSystem* effect = part.Get();
  if (!hit_ && effect && !effect->IsAlive()) scene().Destroy(&gameObject());
}

void ParticleCollisionInstance::Setup(const Vec3& shootDirection, engine::Transform& target) {
  shootDir = shootDirection;
  transform().LookAt(target.position(), Vec3(0, 1, 0));
}

void ParticleCollisionInstance::OnParticleCollision(engine::GameObject& other) {
  // Set first, so that Update leaves the projectile to the timed removal below even if its
  // particles die sooner.
  hit_ = true;
  // The projectile does not know its shooter: it hurts any unit it touches.
  if (auto* enemy = other.GetComponentInParent<EnemyAIManager>()) enemy->TakeHit(transform(), damage);
  if (auto* soldier = other.GetComponentInParent<SoldierAIManager>()) soldier->TakeHit(transform(), damage);

  // Damage is dealt once per callback, but effects once per event and template: 3 events with 2
  // templates hurt the unit once and place 6 effects. Clearing the list keeps points from an
  // earlier collision out of this one.
  collisionEvents.clear();
  if (engine::ParticleSystem* effect = part.Get()) effect->GetCollisionEvents(other, collisionEvents);
  for (const engine::ParticleCollisionEvent& hit : collisionEvents)
    for (const TemplateAsset& effectTemplate : EffectsOnCollision)
      if (effectTemplate) PlaceEffect(effectTemplate, hit);
  // The extra half second lets the effects go first, after 5 s against 5.5 s by default; those
  // parented to this object would otherwise go with it.
  if (DestoyMainEffect) scene().Destroy(&gameObject(), DestroyTimeDelay + 0.5f);
}

void ParticleCollisionInstance::PlaceEffect(const TemplateAsset& effect, const engine::ParticleCollisionEvent& hit) {
  // Sparks come and go many times a second in a battle: their copies are reused.
  engine::GameObject* instance =
      scene().InstantiateRecycled(effect, hit.intersection + hit.normal * Offset, engine::kIdentityRotation);
  if (!instance) return;
  engine::Transform& t = instance->transform();
  // Parenting keeps the world pose, so the effect stays at the collision point and then follows
  // the projectile.
  if (!UseWorldSpacePosition) t.SetParent(&transform(), true);
  if (UseFirePointRotation) {
    // Faces the effect back toward the projectile; rotationOffset is ignored in this case.
    t.LookAt(transform().position(), Vec3(0, 1, 0));
  } else if (!engine::IsZero(rotationOffset) && useOnlyRotationOffset) {
    // A non-zero offset replaces the facing altogether. A zero offset falls to the last case even
    // when useOnlyRotationOffset is set.
    t.SetRotation(engine::EulerToQuat(rotationOffset));
  } else {
    // Faces out along the surface normal while Offset is below 1, since the effect sits Offset
    // along the normal and looks at a point 1 along it. The offset rotation is then applied in the
    // effect's own axes.
    t.LookAt(hit.intersection + hit.normal, Vec3(0, 1, 0));
    t.SetRotation(t.rotation() * engine::EulerToQuat(rotationOffset));
  }
  scene().Destroy(instance, DestroyTimeDelay);
}

BOTFORGE_REGISTER_COMPONENT(ParticleCollisionInstance,
                            engine::Field("EffectsOnCollision", &ParticleCollisionInstance::EffectsOnCollision),
                            engine::Field("DestroyTimeDelay", &ParticleCollisionInstance::DestroyTimeDelay),
                            engine::Field("UseWorldSpacePosition", &ParticleCollisionInstance::UseWorldSpacePosition),
                            engine::Field("Offset", &ParticleCollisionInstance::Offset),
                            engine::Field("rotationOffset", &ParticleCollisionInstance::rotationOffset),
                            engine::Field("useOnlyRotationOffset", &ParticleCollisionInstance::useOnlyRotationOffset),
                            engine::Field("UseFirePointRotation", &ParticleCollisionInstance::UseFirePointRotation),
                            engine::Field("DestoyMainEffect", &ParticleCollisionInstance::DestoyMainEffect),
                            engine::Field("part", &ParticleCollisionInstance::part),
                            engine::Field("ps", &ParticleCollisionInstance::ps),
                            engine::Field("damage", &ParticleCollisionInstance::damage),
                            engine::Field("shootDir", &ParticleCollisionInstance::shootDir),
                            engine::Field("moveSpeed", &ParticleCollisionInstance::moveSpeed));
